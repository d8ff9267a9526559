// vantaro-thumbnails: writes a contact sheet of a video file as a PNG picture, with
// no window at all: a sample grabber in front of a null renderer, the graph paused,
// sought to each point in turn, and the frame there taken from the grabber.
//   vantaro-thumbnails FILE SHEET.png [FRAMES [WIDTH]]
// FRAMES pictures (16 unless told) of WIDTH pixels (320 unless told), in rows of
// the square root of FRAMES, rounded up.
#include "media/Vantaro.h"
#include "platform/com/Utf16.h"
#include "platform/dshow/interfaces/GraphInterfaces.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Exception.h"

#include "PngFile.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

using namespace vantaro;

namespace {

// Pauses the graph at `position` (100-ns units) and waits until the frame there has come.
void PauseAt(IMediaSeeking* seeking, IMediaControl* control, LONGLONG position) {
    CheckDSError(seeking->SetPositions(&position, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning));
    OAFilterState state{};
    if (control->GetState(10000, &state) != S_OK) throw Exception("The file did not show a picture in time.");
}

void Copy(const TBitmap& From, TBitmap& Into, int Left, int Top) {
    for (int y = 0; y < From.Height(); ++y) {
        const std::uint32_t* row = From.ScanLine(y);
        std::copy(row, row + From.Width(), Into.ScanLine(Top + y) + Left);
    }
}

int MakeSheet(const std::string& FileName, const std::string& SheetName, int Frames, int Width) {
    std::optional<std::u16string> name = Utf8ToUtf16(FileName);
    if (!name) throw Exception("The file name is not valid UTF-8.");

    TFilterGraph graph(nullptr);
    TSampleGrabber grabber(nullptr);
    grabber.SetName("Grabber");
    grabber.SetNullRenderer(true);  // nothing shows; the graph still pauses and seeks
    grabber.SetFilterGraph(&graph);
    graph.SetActive(true);
    graph.RenderFile(*name);

    ComPtr<IMediaSeeking> seeking;
    ComPtr<IMediaControl> control;
    CheckDSError(graph.QueryInterface(IMediaSeeking::iid, seeking.PutVoid()));
    CheckDSError(graph.QueryInterface(IMediaControl::iid, control.PutVoid()));
    LONGLONG duration = 0;
    CheckDSError(seeking->GetDuration(&duration));
    int videoWidth = 0, videoHeight = 0;
    graph.Pause();
    PauseAt(seeking.Get(), control.Get(), 0);
    if (!grabber.GetFrameSize(videoWidth, videoHeight)) throw Exception("The file has no pictures.");

    const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(Frames))));
    const int rows = (Frames + columns - 1) / columns;
    const int height = std::max(1, static_cast<int>(std::lround(static_cast<double>(Width) * videoHeight / videoWidth)));
    TBitmap sheet(columns * Width, rows * height);
    TBitmap thumbnail;
    for (int i = 0; i < Frames; ++i) {
        // The middle of each of Frames equal parts of the file.
        PauseAt(seeking.Get(), control.Get(), duration * (2 * i + 1) / (2 * Frames));
        if (!grabber.GetBitmap(&thumbnail, Width, height)) throw Exception("No picture at a point of the file.");
        Copy(thumbnail, sheet, (i % columns) * Width, (i / columns) * height);
    }
    graph.Stop();
    if (!SavePng(sheet, SheetName)) throw Exception("Could not write " + SheetName + ".");
    std::printf("wrote %s: %d frames of %dx%d, %dx%d pixels\n", SheetName.c_str(), Frames, Width, height,
                sheet.Width(), sheet.Height());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 5) {
        std::fprintf(stderr, "usage: vantaro-thumbnails FILE SHEET.png [FRAMES [WIDTH]]\n");
        return 2;
    }
    const int frames = argc > 3 ? std::atoi(argv[3]) : 16;
    const int width = argc > 4 ? std::atoi(argv[4]) : 320;
    if (frames < 1 || frames > 1000 || width < 8 || width > 4096) {
        std::fprintf(stderr, "vantaro-thumbnails: FRAMES is 1 to 1000, WIDTH 8 to 4096\n");
        return 2;
    }
    try {
        Application->Initialize();
        RegisterMediaComponents();
        return MakeSheet(argv[1], argv[2], frames, width);
    } catch (const Exception& e) {
        std::fprintf(stderr, "vantaro-thumbnails: %s\n", e.Message().c_str());
        return 1;
    }
}
