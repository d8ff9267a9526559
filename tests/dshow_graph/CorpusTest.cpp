// Every fixture file, and seeded byte-level mutants of a few of them, taken
// through what a user does: render, play, seek, pause, play again, stop. Each
// either fails with a sentence of our own that is not about permission or
// memory, or plays and answers every step; nothing hangs or trips a sanitizer.
#include "platform/com/CoCreateInstance.h"
#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/interfaces/GraphInterfaces.h"
#include "platform/dshow/MediaClasses.h"
#include "platform/dshow/interfaces/Uuids.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>
#include <unistd.h>

namespace vantaro::test {
namespace {

namespace fs = std::filesystem;

std::vector<char> ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

// Copies of `name` with a few bytes changed after the first 64, or cut short.
std::vector<fs::path> Mutants(const fs::path& dir, const char* name, int count, unsigned seed) {
    const std::vector<char> original = ReadAll(fs::path(VANTARO_FIXTURE_DIR) / name);
    std::vector<fs::path> made;
    if (original.size() < 256) return made;
    std::mt19937 random(seed);
    for (int i = 0; i < count; ++i) {
        std::vector<char> bytes = original;
        if (i % 4 == 3) {
            bytes.resize(64 + random() % (bytes.size() - 64));
        } else {
            for (int n = 1 + static_cast<int>(random() % 16); n > 0; --n)
                bytes[64 + random() % (bytes.size() - 64)] = static_cast<char>(random());
        }
        fs::path path = dir / (std::to_string(i) + "_" + name);
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        made.push_back(path);
    }
    return made;
}

TEST(Corpus, EveryFileFailsCleanlyOrPlaysSeeksPausesAndStops) {
    RegisterMediaClasses();
    const fs::path dir = fs::temp_directory_path() / ("vantaro_corpus_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(VANTARO_FIXTURE_DIR))
        if (entry.path().filename() != "fidelity") files.push_back(entry.path());
    unsigned seed = 1;
    for (const char* name : {"av.mp4", "video_odd.mkv", "dmg_base.ogg", "audio.mp3", "size_change.ts"})
        for (auto& mutant : Mutants(dir, name, 8, seed++)) files.push_back(mutant);

    int played = 0;
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        ComPtr<IGraphBuilder> graph;
        ASSERT_EQ(CoCreateInstanceAs(CLSID_FilterGraph, graph.Put()), S_OK);
        const std::string name = file.string();
        HRESULT hr = graph->RenderFile(std::u16string(name.begin(), name.end()).c_str(), nullptr);
        if (FAILED(hr)) {
            EXPECT_NE(std::string(KnownErrorText(hr)), "") << std::hex << hr;
            EXPECT_NE(hr, E_ACCESSDENIED);
            EXPECT_NE(hr, E_OUTOFMEMORY);
            continue;
        }
        ++played;
        auto control = graph.As<IMediaControl>();
        auto seeking = graph.As<IMediaSeeking>();
        graph.As<IMediaFilter>()->SetSyncSource(nullptr);  // as fast as it decodes
        EXPECT_TRUE(SUCCEEDED(control->Run()));
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        LONGLONG duration = 0;
        if (SUCCEEDED(seeking->GetDuration(&duration)) && duration > 0) {
            LONGLONG middle = duration / 2;
            seeking->SetPositions(&middle, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
        }
        EXPECT_TRUE(SUCCEEDED(control->Pause()));
        EXPECT_TRUE(SUCCEEDED(control->Run()));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(control->Stop(), S_OK);
    }
    EXPECT_GT(played, 10);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace vantaro::test
