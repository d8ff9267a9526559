// Turns the Qt events of a widget with a handle into messages for its window procedure:
// resize → WM_SIZE, move → WM_MOVE, show/hide → WM_SHOWWINDOW, mouse buttons, moves and
// wheel → WM_*BUTTON*, WM_SETCURSOR + WM_MOUSEMOVE, WM_MOUSEWHEEL, keys → WM_KEYDOWN /
// WM_CHAR / WM_KEYUP, focus → WM_SETFOCUS / WM_KILLFOCUS, close → WM_CLOSE (the window
// procedure decides; Qt's own close is refused), files dropped on a window that accepts
// them → WM_DROPFILES (DropFiles.h). Keys go to the focused window only, not again to
// the parents the toolkit offers them to when the widget leaves them. A key whose WM_KEYDOWN or WM_KEYUP the procedure
// answers with a non-zero result was taken by the program, and the widget does not get
// it (a button does not click on a Space the form took). One instance filters every
// such widget.
#pragma once

#include <QObject>

namespace vantaro {

class EventTranslator : public QObject {
    Q_OBJECT
public:
    static EventTranslator* Instance();  // GUI thread

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    EventTranslator() = default;
};

}  // namespace vantaro
