// Starts the GUI and registers the library's classes, then runs the tests. Run
// with --restore-bookmark <bookmark> <volume>, it is instead the second program
// of the bookmark test: it renders the volume in a DVD-mode component, plays,
// restores the bookmark and prints where playback then is.
#include "media/MediaRegistration.h"
#include "media/Vantaro.h"
#include "platform/dshow/MediaClasses.h"
#include "platform/win/loop/Gui.h"

#include "DvdTestSupport.h"
#include "../support/ScreenTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <iostream>

namespace {

int RestoreBookmark(const char* bookmark, const char* volume) {
    using namespace vantaro;
    TFilterGraph graph(nullptr);
    graph.SetGraphMode(gmDVD);
    graph.SetActive(true);
    AM_DVD_RENDERSTATUS status;
    try {
        graph.RenderDVD(status, test::Utf16(volume), 0);
        graph.Play();
        // As a player would: the message loop runs while the DVD starts.
        test::Settle(1000);
        graph.DVDRestoreBookmark(test::Utf16(bookmark));
    } catch (const std::exception& e) {
        std::cout << "error " << e.what() << "\n";
        return 1;
    }
    ComPtr<IDvdInfo2> info;
    graph.QueryInterface(IDvdInfo2::iid, info.PutVoid());
    DVD_PLAYBACK_LOCATION2 location;
    if (!info || FAILED(info->GetCurrentLocation(&location))) return 2;
    std::cout << "title " << location.TitleNum << " chapter " << location.ChapterNum << " seconds "
              << test::DvdGraph::Seconds(location.TimeCode) + location.TimeCode.bFrames / 25.0 << "\n";
    graph.SetActive(false);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("VANTARO_AUDIO_DEVICE", "null", 1);  // sound goes to the clock-paced null output
    const bool restore = argc == 4 && std::strcmp(argv[1], "--restore-bookmark") == 0;
    if (!restore) ::testing::InitGoogleTest(&argc, argv);
    vantaro::InitGui(argc, argv);
    vantaro::RegisterMediaClasses();
    vantaro::RegisterMediaComponents();
    if (restore) return RestoreBookmark(argv[2], argv[3]);
    return RUN_ALL_TESTS();
}
