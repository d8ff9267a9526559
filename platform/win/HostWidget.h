// The widget behind a window made by CreateWindowEx. It owns no state of its own: the
// window's record holds the retained surface. When painted, it first lets the window
// procedure repaint the invalid area (WM_ERASEBKGND, WM_PAINT), then puts the surface on
// screen through the overlay compositor, so key-coloured pixels show overlay video.
#pragma once

#include <QWidget>

namespace vantaro {

class HostWidget : public QWidget {
    Q_OBJECT
public:
    explicit HostWidget(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace vantaro
