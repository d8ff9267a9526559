// Driving the running player from a test the way a user does: waiting with the
// message loop turning, choosing menu items, pressing buttons, and running a script
// inside the player's own message loop.
#pragma once

#include "platform/vcl/Form.h"
#include "platform/vcl/WinControl.h"

#include <functional>
#include <string>

namespace vantaro::test {

// Delivers messages until `done` holds or `seconds` pass; whether it held.
bool WaitFor(const std::function<bool()>& done, double seconds = 10);
// Delivers messages for about 100 ms.
void Settle();
// Chooses the menu item by its caption: its action in the form's menu bar.
void ChooseMenuItem(TForm& Form, const char* Caption);
void PressButton(TWinControl& Button);
// Runs the player (RunPlayer) and, once both forms exist and the loop runs, `Script`
// inside that loop; the main form is closed afterwards whatever the script did, so
// the program always ends. RunPlayer's result.
// With FileName, the player is started as `vantaro FileName` would start it; Ready,
// when given, must hold too before the script starts (say, once that file plays).
int RunPlayerWithScript(const std::function<void()>& Script, const std::string& FileName = {},
                        const std::function<bool()>& Ready = {});

}  // namespace vantaro::test
