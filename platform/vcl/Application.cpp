/*
 * Runs the program's message loop and turns exceptions that escape it into messages. Run repeats
 * HandleMessage, which empties the queue and then lets Idle either wait or come straight round
 * again; the loop ends once FTerminated is set. A throw inside a round goes through
 * HandleException to OnException or ShowException, and the next round follows.
 */
#include "Application.h"

#include "Exception.h"
#include "Form.h"

#include "platform/win/loop/Gui.h"
#include "platform/win/handles/Messages.h"
#include "platform/win/windows/Window.h"

#include <QApplication>
#include <QMessageBox>

#include <exception>

namespace vantaro {

std::function<void(const std::string& Text)> TApplication::MessageShower;

// The application object is kept for the whole process, like the windowing layer's
// own state: freeing it during static destruction would reach windows whose tables
// may already be gone. Run frees the forms it owns before the program ends.
TApplication* Application = new TApplication(nullptr);

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {}

TApplication::~TApplication() {
    BeginDestruction();
    if (FWakeWindow) DeallocateHWnd(FWakeWindow);
    if (Application == this) Application = nullptr;
}

void TApplication::Initialize() {
    EnsureGui();
    if (!FWakeWindow) FWakeWindow = AllocateHWnd({});
}

void TApplication::FormCreated(TForm* Form) {
    if (!FMainForm) {
        FMainForm = Form;
        Form->HandleNeeded();
    }
}

void TApplication::Notification(TComponent* AComponent, TOperation Operation) {
    // Drops the pointer when the main form goes, so Run and MainForm don't reach a freed form; the
    // next form created then takes its place.
    if (Operation == opRemove && AComponent == FMainForm) FMainForm = nullptr;
    TComponent::Notification(AComponent, Operation);
}

void TApplication::Run() {
    Initialize();
    FRunning = true;
    // Terminate may come before Run: nothing is shown and the loop is skipped, but the owned forms
    // are still freed.
    if (FMainForm && !FTerminated) FMainForm->Show();
    while (!FTerminated) HandleMessage();
    FRunning = false;
    // The program ends: its forms go now, while the windowing layer is still whole.
    DestroyComponents();
}

void TApplication::Terminate() {
    FTerminated = true;
    // The flag alone would go unseen while Idle is blocked waiting; this empty message ends the
    // wait.
    if (FWakeWindow) PostMessage(FWakeWindow, WM_NULL, 0, 0);
}

// Qualified, since the bare name would call this method again.
void TApplication::ProcessMessages() { vantaro::ProcessMessages(); }

void TApplication::HandleMessage() {
    try {
        vantaro::ProcessMessages();
        if (FTerminated) return;
        Idle();
    } catch (...) {
        HandleException(this);
    }
}

void TApplication::Idle() {
    // Without a handler this stays true and the loop sleeps; a handler that clears it gets called
    // again without a wait.
    bool done = true;
    if (FOnIdle) FOnIdle(this, done);
    if (FTerminated) return;
    if (done) WaitAndProcessMessages();
}

void TApplication::HandleException(TObject* Sender) {
    std::exception_ptr current = std::current_exception();
    if (!current) return;
    try {
        // Rethrown only to sort it by type.
        std::rethrow_exception(current);
    } catch (const Exception& e) {
        if (FOnException)
            FOnException(Sender, e);
        else
            ShowException(e);
    } catch (const std::exception& e) {
        Exception wrapped(e.what());
        if (FOnException)
            FOnException(Sender, wrapped);
        else
            ShowException(wrapped);
    } catch (...) {
        Exception wrapped("");
        if (FOnException)
            FOnException(Sender, wrapped);
        else
            ShowException(wrapped);
    }
}

void TApplication::ShowException(const Exception& E) {
    std::string text = E.Message();
    // "Not found" ends in 'd' (100 > 46) and gains a full stop; "Stop!" ('!' is 33) stays.
    // Unsigned, so UTF-8 bytes above 127 don't compare as negative.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
    if (MessageShower) {
        MessageShower(text);
        return;
    }
    EnsureGui();
    QMessageBox::critical(nullptr, QString::fromStdString(FTitle), QString::fromStdString(text));
}

}  // namespace vantaro
