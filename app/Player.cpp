#include "Player.h"

#include "DockingVideo.h"
#include "FileDrop.h"
#include "MainForm.h"
#include "MediaPlayerBus.h"
#include "PictureMenu.h"
#include "PlaybackPosition.h"
#include "PlayerClasses.h"
#include "PlayerKeys.h"

#include "platform/vcl/Application.h"
#include "platform/vcl/Exception.h"
#include "platform/vcl/Timer.h"

namespace vantaro {

namespace {

// Opens the file of the command line once the message loop runs, so that a file that
// cannot be played is reported like one chosen in the menu and the player goes on.
void OpenOnceRunning(const std::string& FileName) {
    auto* once = new TTimer(MainForm);
    once->SetInterval(1);
    once->SetOnTimer([once, FileName](TObject*) {
        once->SetEnabled(false);
        MainForm->OpenFile(FileName);
    });
}

}  // namespace

int RunPlayer(const std::string& FileName) {
    try {
        Application->Initialize();
        RegisterPlayerClasses();
        Application->CreateForm(MainForm);
        Application->CreateForm(frmVideoForm);
        AttachPictureMenu(*MainForm, *frmVideoForm);
        MediaPlayerBus bus(*MainForm, *frmVideoForm);
        new TPlayerKeys(MainForm, frmVideoForm);
        new TPlaybackPosition(MainForm);
        AcceptDroppedFiles(*MainForm, *frmVideoForm);
        if (!FileName.empty()) OpenOnceRunning(FileName);
        Application->Run();
    } catch (const Exception& e) {
        Application->ShowException(e);
    } catch (...) {
        Application->ShowException(Exception(""));
    }
    return 0;
}

}  // namespace vantaro
