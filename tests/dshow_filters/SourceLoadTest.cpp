// Opening files: good ones give pins and a duration, bad ones a failure code
// with a readable text, never a crash or a hang.
#include "ChainHelpers.h"
#include "TestSink.h"
#include "platform/com/TaskMem.h"
#include "platform/dshow/base/MakeFilter.h"
#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/base/MediaType.h"
#include "platform/dshow/filters/source/FFmpegSource.h"
#include "platform/dshow/filters/decoders/FFmpegVideoDecoder.h"

#include "tests/support/Unprivileged.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

namespace vantaro::test {
namespace {

using namespace std::chrono_literals;

// The buffer starts zeroed, so if no text is written the result is an empty string, which the
// tests below treat as a missing message.
std::string ErrorText(HRESULT hr) {
    char text[256] = {};
    AMGetErrorTextA(hr, text, sizeof(text));
    return text;
}

TEST(SourceLoad, GoodFileHasNamedPinsCarryingCodecParameters) {
    auto source = MakeFilter<FFmpegSource>();
    std::u16string path = WidePath(FixturePath("av.mp4"));
    ASSERT_EQ(S_OK, source->Load(path.c_str(), nullptr));
    ComPtr<IPin> video = PinNamed(source.Get(), u"Video");
    ComPtr<IPin> audio = PinNamed(source.Get(), u"Audio");
    ASSERT_TRUE(video && audio);

    ComPtr<IEnumMediaTypes> types;
    ASSERT_EQ(S_OK, video->EnumMediaTypes(types.Put()));
    AM_MEDIA_TYPE* mt = nullptr;
    ASSERT_EQ(S_OK, types->Next(1, &mt, nullptr));
    EXPECT_EQ(MEDIATYPE_Video, mt->majortype);
    EXPECT_EQ(MEDIASUBTYPE_CodecPacket, mt->subtype);
    // This must hold before the cast: a shorter format block would be read past its end.
    ASSERT_GE(mt->cbFormat, sizeof(CODEC_FORMAT));
    auto* f = reinterpret_cast<CODEC_FORMAT*>(mt->pbFormat);
    EXPECT_EQ(640, f->width);
    EXPECT_EQ(480, f->height);
    // The codec's extra bytes follow the structure in the same block, so the block's length must
    // be exactly the sum of the two.
    EXPECT_EQ(mt->cbFormat, sizeof(CODEC_FORMAT) + f->cbExtradata);
    EXPECT_GT(f->cbExtradata, 0u);  // H.264 in MP4 carries its parameter sets there
    // Frees the format block along with the type, so f must not be used after this.
    DeleteMediaType(mt);

    LONGLONG duration = 0;
    ASSERT_EQ(S_OK, source->GetDuration(&duration));
    EXPECT_NEAR(3.0, duration / 1e7, 0.1);

    LPWSTR name = nullptr;
    // The name comes back in memory that the caller owns and has to release with CoTaskMemFree.
    ASSERT_EQ(S_OK, source->GetCurFile(&name, nullptr));
    EXPECT_EQ(path, std::u16string(name));
    CoTaskMemFree(name);
    EXPECT_EQ(VFW_E_WRONG_STATE, source->Load(path.c_str(), nullptr));  // one file per source
}

// One row of the table below: a fixture name or an absolute path, and the code that Load must
// return for it.
struct BadFile {
    const char* name;
    HRESULT expected;
    // Zero means that there is no second accepted code. It is also the value of S_OK, so the test
    // checks that it is nonzero before comparing; otherwise a load that succeeded would pass.
    HRESULT alternative = 0;  // random bytes may also pass as a format with nothing to play
};

// A name longer than the system allows (NAME_MAX is 255).
const std::string kLongNameText = std::string(300, 'n') + ".mp4";
// Points into kLongNameText, which has to stay defined above it: objects in one file are
// initialised from top to bottom, and this needs the finished string. The name is 304 characters
// long.
const char* const kLongName = kLongNameText.c_str();

class SourceLoadBad : public testing::TestWithParam<BadFile> {};

TEST_P(SourceLoadBad, FailsWithReadableText) {
    auto source = MakeFilter<FFmpegSource>();
    std::string name = GetParam().name;
    // A name with a leading slash is used as it stands, which lets the table name devices; the
    // others are looked up among the fixtures.
    HRESULT hr = source->Load(WidePath(name[0] == '/' ? name : FixturePath(name)).c_str(), nullptr);
    EXPECT_TRUE(hr == GetParam().expected || (GetParam().alternative && hr == GetParam().alternative))
        << GetParam().name << ": " << std::hex << hr << " " << ErrorText(hr);
    EXPECT_FALSE(ErrorText(hr).empty());
    ComPtr<IEnumPins> pins;
    // Listing the pins must still succeed after a failed load; the list is just empty, so Next
    // returns S_FALSE.
    ASSERT_EQ(S_OK, source->EnumPins(pins.Put()));
    ComPtr<IPin> pin;
    EXPECT_EQ(S_FALSE, pins->Next(1, pin.Put(), nullptr)) << "no pins after a failed load";
    // Without a file there is nothing to stream, so the filter must refuse to leave the stopped
    // state.
    EXPECT_TRUE(FAILED(source->Pause()));
}

// Each row pins down a specific code, so that different causes stay apart for the user. For
// example, a missing file is "file not found", but a path that goes through a regular file as if
// it were a directory is "path not found".
INSTANTIATE_TEST_SUITE_P(
    Files, SourceLoadBad,
    testing::Values(BadFile{"missing.mp4", HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)},
                    BadFile{"av.mp4/inside", HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND)},
                    BadFile{"a_directory.mp4", HRESULT_FROM_WIN32(ERROR_DIRECTORY)},
                    BadFile{"empty.mp4", VFW_E_UNKNOWN_FILE_TYPE},
                    BadFile{"random.mp4", VFW_E_INVALID_FILE_FORMAT, VFW_E_UNKNOWN_FILE_TYPE},
                    BadFile{"truncated.mp4", VFW_E_INVALID_FILE_FORMAT},
                    // Not files: each has its own sentence, and none blocks the caller.
                    BadFile{"a_fifo.mp4", HRESULT_FROM_WIN32(ERROR_BAD_FILE_TYPE)},
                    BadFile{"/dev/zero", HRESULT_FROM_WIN32(ERROR_BAD_FILE_TYPE)},
                    BadFile{"loop_a.mp4", HRESULT_FROM_WIN32(ERROR_CANT_RESOLVE_FILENAME)},
                    BadFile{kLongName, HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE)},
                    // Readable but damaged files are never reported as a lack of memory or permission.
                    BadFile{"dmg_stts.mp4", VFW_E_INVALID_FILE_FORMAT},
                    BadFile{"no_streams.mp4", HRESULT_FROM_WIN32(ERROR_NO_DATA)},
                    // A picture over the decoding limit is refused, not decoded.
                    BadFile{"big_picture.png", HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE)}),
    [](const testing::TestParamInfo<BadFile>& param) {
        // gtest accepts only letters, digits and underscores in these names and needs them to be
        // unique: "/dev/zero" becomes "_dev_zero". The cut at 40 keeps the 304-character name
        // manageable, so new rows must differ within their first 40 characters after the
        // replacement.
        std::string n = std::string(param.param.name).substr(0, 40);
        for (auto& c : n)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return n;
    });

TEST(SourceLoad, NameIsAPathNeverAUrlOrProtocol) {
    // Names the library would otherwise read as network addresses or special
    // protocols are looked up as local files only.
    for (const char* name : {"http://127.0.0.1:9/a.mp4", "pipe:0", "concat:x.mp4|y.mp4", "subfile:,start,0,end,1,:x"}) {
        auto source = MakeFilter<FFmpegSource>();
        HRESULT hr = source->Load(WidePath(name).c_str(), nullptr);
        EXPECT_TRUE(FAILED(hr)) << name;
        // Either code shows that the name was treated as a path. Which one fits depends on the
        // name: some contain slashes and so name directories that do not exist, others are a
        // single file name.
        EXPECT_TRUE(hr == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) || hr == HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND))
            << name << ": " << ErrorText(hr);
    }
}

TEST(SourceLoad, UnreadableFileIsAccessDenied) {
    auto dir = std::filesystem::temp_directory_path() / ("vantaro_perm_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    auto file = dir / "locked.mp4";
    std::filesystem::copy_file(FixturePath("video.mp4"), file, std::filesystem::copy_options::overwrite_existing);
    // Removes all permission bits. The superuser can read such a file anyway, which is why the
    // load below has to run as an ordinary user.
    chmod(file.c_str(), 0);
    HRESULT hr = S_OK;
    auto result = test::RunUnprivileged([&] {
        // The source is created and loaded inside the callback, so the file is opened with the
        // reduced rights.
        auto source = MakeFilter<FFmpegSource>();
        hr = source->Load(WidePath(file.string()).c_str(), nullptr);
        return hr == E_ACCESSDENIED;
    });
    // Cleans up before the checks, because GTEST_SKIP returns from the test at once.
    std::filesystem::remove_all(dir);
    if (result == test::UnprivilegedResult::Unavailable) GTEST_SKIP() << "cannot drop to an ordinary user here";
    EXPECT_EQ(test::UnprivilegedResult::Passed, result) << ErrorText(hr);
}

TEST(SourceLoad, CorruptMiddleStillPlaysToTheEndOrFailsCleanly) {
    auto graph = MakeCom<TestGraph>();
    auto source = MakeFilter<FFmpegSource>();
    HRESULT hr = source->Load(WidePath(FixturePath("corrupt.mp4")).c_str(), nullptr);
    // Refusing the damaged file is an accepted outcome as long as the code has a text. If the load
    // succeeds, the rest of the test requires playback to work.
    if (FAILED(hr)) {
        EXPECT_FALSE(ErrorText(hr).empty());
        return;
    }
    auto decoder = MakeFilter<FFmpegVideoDecoder>();
    auto sink = MakeFilter<TestSink>(std::vector<GUID>{MEDIASUBTYPE_I420});
    // The graph is handed to the chain here; it was created first, so its pointer outlives the
    // chain and the filters.
    Chain chain(graph.Get());
    chain.Add(source.Get());
    chain.Add(decoder.Get());
    chain.Add(sink.Get());
    ASSERT_EQ(S_OK, chain.Connect(PinNamed(source.Get(), u"Video").Get(), PinNamed(decoder.Get(), u"Input").Get()));
    ASSERT_EQ(S_OK, chain.Connect(PinNamed(decoder.Get(), u"Output").Get(), sink->Input()));
    ASSERT_EQ(S_OK, chain.Run());
    // Damage in the middle must not stall the stream: the end has to arrive within the time limit,
    // and more than 10 pictures must have come through.
    EXPECT_TRUE(sink->WaitForEndOfStream(60s));
    EXPECT_GT(sink->Samples().size(), 10u);
}

}  // namespace
}  // namespace vantaro::test
