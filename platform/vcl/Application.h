// The application object (global Application): owns the forms, runs the message loop,
// calls OnIdle whenever the queue has run empty, and is where exceptions that escape
// event handlers and window procedures end up (HandleException), so that one failing
// handler shows its message and the program carries on.
#pragma once

#include "Component.h"
#include "Events.h"

#include "platform/com/Types.h"

#include <functional>
#include <string>

namespace vantaro {

class Exception;
class TForm;

class TApplication : public TComponent {
public:
    explicit TApplication(TComponent* AOwner);
    ~TApplication() override;

    // Starts the windowing layer.
    void Initialize();

    // Makes a form owned by the application and stores it in `Reference`; the first
    // form made this way becomes the main form. (The reference is set once the form's
    // constructor, which loads the form, has returned.)
    template <class T>
    void CreateForm(T*& Reference) {
        T* form = new T(this);
        Reference = form;
        FormCreated(form);
    }

    TForm* MainForm() const { return FMainForm; }
    // Shows the main form and runs the message loop until Terminate (closing the main
    // form terminates), then frees the forms the application owns.
    void Run();
    void Terminate();
    bool Terminated() const { return FTerminated; }
    // Delivers the pending messages once.
    void ProcessMessages();
    // One round of the loop: pending messages, then (queue empty) Idle and, when idle
    // handling is done, a wait for the next message.
    void HandleMessage();

    // Reports the exception being handled (call inside a catch block): to OnException
    // when assigned, else ShowException. Values that are not an Exception are reported
    // as one (with what() of a standard exception, else an empty message).
    void HandleException(TObject* Sender);
    // Shows the message in a modal message box (or gives it to the MessageShower hook).
    void ShowException(const Exception& E);

    const std::string& Title() const { return FTitle; }
    void SetTitle(const std::string& Value) { FTitle = Value; }

    const TIdleEvent& OnIdle() const { return FOnIdle; }
    void SetOnIdle(TIdleEvent Value) { FOnIdle = std::move(Value); }
    void SetOnException(TExceptionEvent Value) { FOnException = std::move(Value); }

    // Test hook: when set, ShowException gives the text here instead of opening a box.
    static std::function<void(const std::string& Text)> MessageShower;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void FormCreated(TForm* Form);
    void Idle();

    TForm* FMainForm = nullptr;
    bool FTerminated = false;
    bool FRunning = false;
    HWND FWakeWindow = nullptr;
    std::string FTitle = "vantaro";
    TIdleEvent FOnIdle;
    TExceptionEvent FOnException;
};

extern TApplication* Application;

}  // namespace vantaro
