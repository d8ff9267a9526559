#include "Player.h"

#include "DockingVideo.h"
#include "MainForm.h"
#include "MediaPlayerBus.h"
#include "PictureMenu.h"
#include "PlayerClasses.h"

#include "platform/vcl/Application.h"
#include "platform/vcl/Exception.h"

namespace vantaro {

int RunPlayer() {
    try {
        Application->Initialize();
        RegisterPlayerClasses();
        Application->CreateForm(MainForm);
        Application->CreateForm(frmVideoForm);
        AttachPictureMenu(*MainForm, *frmVideoForm);
        MediaPlayerBus bus(*MainForm, *frmVideoForm);
        Application->Run();
    } catch (const Exception& e) {
        Application->ShowException(e);
    } catch (...) {
        Application->ShowException(Exception(""));
    }
    return 0;
}

}  // namespace vantaro
