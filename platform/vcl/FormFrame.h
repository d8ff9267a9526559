// The frame a form draws itself where no window manager draws one: a 4-pixel face
// with a one-pixel dark outline around the window and a caption bar with the form's
// caption across the top. The frame window paints only solid fills through an
// unclipped DC, which it keeps as they are (no picture of the window's size, which
// at a monitor's size would be megabytes for a thin border); the caption's text goes
// into a child window of the bar's size, the only part that holds a picture.
// GUI thread only.
#pragma once

#include "platform/com/Types.h"

#include <string>

namespace vantaro {

// Fills the frame window's border, face and caption bar background (what the
// caption bar child covers included, so the frame alone reads back right).
void PaintOwnFrame(HWND frame, int width, int height, int side, int top);

// The caption bar: a child of the frame at the bar's place, painting the caption
// colour and the text. Mouse input passes through it to the frame.
class FormCaptionBar {
public:
    explicit FormCaptionBar(HWND frame);
    ~FormCaptionBar();
    FormCaptionBar(const FormCaptionBar&) = delete;
    FormCaptionBar& operator=(const FormCaptionBar&) = delete;

    // Places it on the bar of a frame `width` wide with the given sizes; hidden
    // when `shown` is false or the bar has no area.
    void Place(int width, int side, int top, bool shown);
    void SetText(const std::string& text);
    // False once its window went (with the frame's).
    bool Alive() const { return FWindow != nullptr; }

private:
    LRESULT WndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
    void Paint();

    HWND FWindow = nullptr;
    std::string FText;
};

}  // namespace vantaro
