/*
 * Turns keys, double-clicks and the mouse wheel into playback, seeking, volume and mode changes.
 * The key handlers of both forms and of a mode's host form lead to KeyDown, which acts at once or,
 * for actions that move the picture, hands them to Later, whose timer runs them after the input is
 * done. Volume and mute share FMuted and FVolumeBeforeMute, so both must go through ChangeVolume
 * and ToggleMute to stay in step.
 */
#include "PlayerKeys.h"

#include "DockingVideo.h"
#include "MainForm.h"
#include "PictureModes.h"
#include "PlaybackPosition.h"

#include "platform/vcl/KeyCodes.h"

namespace vantaro {

TPlayerKeys::TPlayerKeys(TMainForm* Main, TfrmVideoForm* Video) : TComponent(Main), FMain(*Main), FVideo(*Video), FSwitchLater(new TTimer(this)) {
    TakeKeys(FMain);
    TakeKeys(FVideo);
    // A mode's host is the picture's form then, however the mode was entered: it takes the keys too.
    SetPictureModeHostHook([this](TForm& Host) { TakeKeys(Host); });
    // The switch gives the picture a new window: not inside that window's own input.
    FSwitchLater->SetEnabled(false);
    FSwitchLater->SetInterval(1);
    FSwitchLater->SetOnTimer([this](TObject*) {
        FSwitchLater->SetEnabled(false);
        // The request is taken out before it runs, so an action that calls Later itself does not
        // lose its new request.
        std::function<void()> pending = std::move(FPending);
        FPending = nullptr;
        if (pending) pending();
    });
    TDSVideoWindowEx2& picture = *FVideo.VideoWindow;
    picture.SetOnDblClick([this](TObject*) { Later([this] { ToggleFullScreen(); }); });
    picture.SetOnMouseWheel([this](TObject*, TShiftState, int WheelDelta, TPoint, bool& Handled) {
        // A full notch of WHEEL_DELTA is one VolumeStep; multiplying first lets half a notch still
        // count as 500.
        ChangeVolume(WheelDelta * VolumeStep / WHEEL_DELTA);
        Handled = true;
    });
}

// The hook captures this object but is stored outside it, so it must be cleared before the object
// goes.
TPlayerKeys::~TPlayerKeys() { SetPictureModeHostHook(nullptr); }

void TPlayerKeys::TakeKeys(TForm& Form) {
    Form.SetKeyPreview(true);
    Form.SetOnKeyDown([this](TObject*, unsigned short& Key, TShiftState Shift) { KeyDown(Key, Shift); });
}

// A key that is used is set to 0 so that the focused control does not act on it too; when the
// result is false, Key is left unchanged.
bool TPlayerKeys::KeyDown(unsigned short& Key, TShiftState Shift) {
    if (Shift.Contains(ssCtrl) || Shift.Contains(ssAlt)) return false;
    switch (Key) {
        case VK_SPACE:
        case VK_MEDIA_PLAY_PAUSE:
            TogglePlay();
            break;
        case VK_MEDIA_STOP:
            FVideo.FilterGraph->Stop();
            break;
        case VK_LEFT:
            SeekBy(FVideo, -ShortSeek);
            break;
        case VK_RIGHT:
            SeekBy(FVideo, ShortSeek);
            break;
        case VK_PRIOR:
            SeekBy(FVideo, LongSeek);
            break;
        case VK_NEXT:
            SeekBy(FVideo, -LongSeek);
            break;
        case VK_UP:
        case VK_VOLUME_UP:
            ChangeVolume(VolumeStep);
            break;
        case VK_DOWN:
        case VK_VOLUME_DOWN:
            ChangeVolume(-VolumeStep);
            break;
        case 'M':
        case VK_VOLUME_MUTE:
            ToggleMute();
            break;
        case 'F':
            Later([this] { ToggleFullScreen(); });
            break;
        case VK_ESCAPE:
            // Outside full screen, Esc is passed on to whatever else wants it.
            if (!FVideo.VideoWindow->FullScreen()) return false;
            Later([this] { LeaveFullScreen(); });
            break;
        case 'C':
            // Both steps share one action, because a second call to Later would replace the first.
            Later([this] {
                LeaveFullScreen();
                FMain.BtnChangeClick(FMain.BtnChange);
            });
            break;
        default:
            return false;
    }
    Key = 0;
    return true;
}

// There is one slot: a request made before the timer fires replaces the one waiting.
void TPlayerKeys::Later(std::function<void()> Action) {
    FPending = std::move(Action);
    FSwitchLater->SetEnabled(true);
}

void TPlayerKeys::TogglePlay() {
    TFilterGraph& graph = *FVideo.FilterGraph;
    if (!graph.Active() || !FVideo.MediaSeeking) return;  // nothing opened yet
    if (graph.GetState() == gsPlaying)
        graph.Pause();
    else
        graph.Play();
}

void TPlayerKeys::ToggleFullScreen() {
    TDSVideoWindowEx2& picture = *FVideo.VideoWindow;
    if (picture.FullScreen()) {
        LeavePictureMode(picture);
        return;
    }
    EnterPictureMode(picture, [&picture] { picture.StartFullScreen(); });
}

void TPlayerKeys::LeaveFullScreen() {
    TDSVideoWindowEx2& picture = *FVideo.VideoWindow;
    if (picture.FullScreen()) LeavePictureMode(picture);
}

void TPlayerKeys::ChangeVolume(int Delta) {
    TFilterGraph& graph = *FVideo.FilterGraph;
    int volume = graph.Volume();
    // While muted the graph's volume is 0, so the change starts from the remembered level: muted
    // at 6000, one step up gives 7000.
    if (FMuted) {
        FMuted = false;
        volume = FVolumeBeforeMute;
    }
    graph.SetVolume(volume + Delta);
}

void TPlayerKeys::ToggleMute() {
    TFilterGraph& graph = *FVideo.FilterGraph;
    if (FMuted) {
        FMuted = false;
        graph.SetVolume(FVolumeBeforeMute);
    } else {
        // The level must be read before the graph is set to 0, or unmuting would restore silence.
        FVolumeBeforeMute = graph.Volume();
        FMuted = true;
        graph.SetVolume(0);
    }
}

}  // namespace vantaro
