// The widget behind a window made by CreateWindowEx. It owns no state of its own: the
// window's paint state (WindowSurface) holds the retained surface. When painted, it first lets the window
// procedure repaint the invalid area (WM_ERASEBKGND, WM_PAINT), then puts the surface on
// screen through the overlay compositor, so key-coloured pixels show overlay video.
// Inside a top-level window marked to paint directly (DirectPaint.h) it draws onto
// its X window itself instead of into the toolkit's back buffer.
#pragma once

#include <QWidget>

namespace vantaro {

class HostWidget : public QWidget {
    Q_OBJECT
public:
    explicit HostWidget(QWidget* parent);

    // None while the window paints straight onto the screen (DirectPaint.h).
    QPaintEngine* paintEngine() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace vantaro
