// vantaro-graphs NAME --save FILE and --pages NAME FILTER against a graph this
// process registers as the player does: the owner (this process) does the work
// on its GUI thread, so the tool runs on a thread of its own while the event
// loop turns here.
#include "tests/support/RunProgram.h"

#include "media/GraphRegistration.h"
#include "platform/com/CoCreateInstance.h"
#include "platform/dshow/MediaClasses.h"
#include "platform/dshow/graph/GraphFile.h"
#include "platform/dshow/interfaces/GraphInterfaces.h"
#include "platform/dshow/interfaces/Uuids.h"
#include "platform/win/loop/Gui.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <unistd.h>

namespace vantaro::test {
namespace {

// The test program's main sets the variable before the tests start, so getenv does not return null
// here. The tool gets the same directory as this process and so looks where the graph was
// published.
std::string RotDir() { return std::getenv("VANTARO_ROT_DIR"); }

// Builds a graph of two unconnected filters and registers it for the length of one test. The tests
// start the tool through Run, which keeps this thread answering meanwhile.
class GraphCommands : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureGui();
        RegisterMediaClasses();
        ASSERT_EQ(CoCreateInstanceAs(CLSID_FilterGraph, graph.Put()), S_OK);
        AddFilter(CLSID_FFmpegVideoDecoder, u"Video Decoder");
        AddFilter(CLSID_NullRenderer, u"Null Renderer");
        ASSERT_EQ(AddGraphToRot(graph.Get(), cookie), S_OK);
        char text[64];
        // Must match the registered name character for character, since the tool is given it to
        // find the graph. The address is upper-case hex padded to at least eight digits and the
        // process id is plain hex: address 0x7F3A10 in process 4660 gives "FilterGraph 007F3A10
        // pid 1234".
        std::snprintf(text, sizeof text, "FilterGraph %08" PRIXPTR " pid %lX",
                      reinterpret_cast<std::uintptr_t>(graph.Get()), static_cast<unsigned long>(::getpid()));
        name = text;
    }
    void TearDown() override {
        // The cookie is still zero when SetUp ended before the registration, and then there is
        // nothing to remove.
        if (cookie) {
            EXPECT_EQ(RemoveGraphFromRot(cookie), S_OK);
        }
    }
    void AddFilter(const CLSID& clsid, const char16_t* filterName) {
        ComPtr<IBaseFilter> filter;
        ASSERT_EQ(CoCreateInstanceAs(clsid, filter.Put()), S_OK);
        ASSERT_EQ(graph->AddFilter(filter.Get(), filterName), S_OK);
    }
    // Runs the tool while this thread's event loop turns (the owner answers from it).
    ProgramResult Run(const std::vector<std::string>& args) {
        // The lambda holds args by reference. That works because get() below waits for the thread
        // before this method returns.
        auto run = std::async(std::launch::async, [&] { return RunGraphsTool(args, RotDir()); });
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Waits in slices of 5 ms and handles messages between them. Blocking here instead would
        // leave the tool waiting for an owner that cannot answer. The deadline bounds the message
        // handling; get() still waits for the tool's result.
        while (run.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready &&
               std::chrono::steady_clock::now() < deadline)
            ProcessMessages();
        return run.get();
    }

    ComPtr<IGraphBuilder> graph;
    DWORD cookie = 0;
    std::string name;
};

TEST_F(GraphCommands, SavesTheRunningGraphSoThatItLoadsIntoANewOne) {
    // The process id in the name keeps test runs going on at the same time from writing the same
    // file.
    std::string path = std::filesystem::temp_directory_path() / ("vantaro-saved-" + std::to_string(::getpid()) + ".grf");
    ProgramResult run = Run({name, "--save", path});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find(path), std::string::npos) << run.out;

    // A fresh graph has none of the filters, so finding both names in it shows that they came from
    // the file.
    ComPtr<IGraphBuilder> loaded;
    ASSERT_EQ(CoCreateInstanceAs(CLSID_FilterGraph, loaded.Put()), S_OK);
    std::string reason;
    ASSERT_EQ(LoadGraphFile(loaded.Get(), path, &reason), S_OK) << reason;
    for (const char16_t* filterName : {u"Video Decoder", u"Null Renderer"}) {
        ComPtr<IBaseFilter> filter;
        EXPECT_EQ(loaded->FindFilterByName(filterName, filter.Put()), S_OK);
    }
    std::filesystem::remove(path);
}

TEST_F(GraphCommands, SaveRefusals) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        const char* said;
    };
    // Exit code 1 stands for a well-formed request that could not be carried out, 2 for arguments
    // that do not make a request.
    const Case cases[] = {
        {{name, "--save", "/nonexistent-folder/graph.grf"}, 1, "cannot save the graph"},
        {{"No such graph", "--save", "/tmp/never.grf"}, 1, "no running graph is registered"},
        {{name, "--save"}, 2, "--save takes a file name"},
        {{"--save", "/tmp/never.grf"}, 2, "needs the name of a graph"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        ProgramResult run = Run(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    }
    // Two of the refused cases name this file, and neither may have created it.
    EXPECT_FALSE(std::filesystem::exists("/tmp/never.grf"));
}

TEST_F(GraphCommands, PagesOpenTheFiltersFrameInTheOwningProgram) {
    bool seen = false;
    QTimer look;
    // The timer fires on this thread whenever messages are handled, in Run or in the loop further
    // down. It looks for the dialog by title and rejects it, so that the page does not stay open
    // after the test.
    QObject::connect(&look, &QTimer::timeout, [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* frame = qobject_cast<QDialog*>(window);
            if (frame && frame->isVisible() && frame->windowTitle() == "Video Decoder") {
                seen = true;
                frame->reject();
            }
        }
    });
    look.start(20);
    ProgramResult run = Run({"--pages", name, "Video Decoder"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The tool may return before the dialog is on screen, so messages are handled for up to ten
    // more seconds until the timer has seen it.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!seen && std::chrono::steady_clock::now() < deadline) ProcessMessages();
    EXPECT_TRUE(seen);
}

TEST_F(GraphCommands, PagesRefusals) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        const char* said;
    };
    // "Video" is the start of a filter's name and must not match "Video Decoder". "Null Renderer"
    // is found, but fails a step later for having no pages.
    const Case cases[] = {
        {{"--pages", name, "Video"}, 1, "has no filter \"Video\""},
        {{"--pages", name, "Null Renderer"}, 1, "has no property pages"},
        {{"--pages", "No such graph", "Video Decoder"}, 1, "no running graph is registered"},
        {{"--pages", name}, 2, "takes a graph name and a filter name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        ProgramResult run = Run(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

}  // namespace
}  // namespace vantaro::test
