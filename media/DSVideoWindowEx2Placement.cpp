// TDSVideoWindowEx2: where the renderer window lies, what the control paints
// around and under the picture, and the picture's geometry (aspect mode, zoom).
#include "DSVideoWindowEx2.h"

#include "platform/com/Utf16.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Exception.h"
#include "platform/win/WindowAttributes.h"
#include "platform/win/WindowStyles.h"
#include "platform/win/WindowTree.h"

namespace vantaro {

// ---- properties applied to the graph -------------------------------------------

void TDSVideoWindowEx2::SetAspectMode(TRatioModes Value) {
    // The mixer's aspect-ratio mode is set here once the overlay path holds a
    // renderer and a mixer; until then the mode is only stored.
    FAspectRatio = Value;
}

void TDSVideoWindowEx2::SetZoom(int Value) {
    if (Value < 0 || Value > 99)
        throw Exception("Value " + std::to_string(Value) + " out of range. Value must bee between 0 -> 99");
    // The renderer's source rectangle is cut here once the overlay path holds the
    // graph's renderer; until then the zoom is only stored.
    FDigitalZoom = Value;
}

// ---- placement -------------------------------------------------------------------

void TDSVideoWindowEx2::RefreshVideoWindow() {
    if (!FVideoWindow || !Parent()) return;
    HWND own = Handle();
    FVideoWindow->put_Owner(reinterpret_cast<OAHWND>(GetParent(own)));
    FVideoWindow->put_WindowStyle(static_cast<LONG>(static_cast<DWORD>(FWindowStyle) | WS_CHILD | WS_CLIPSIBLINGS));
    FVideoWindow->put_WindowStyleEx(FWindowStyleEx);
    FVideoWindow->SetWindowPosition(Left(), Top(), Width(), Height());
    if (!Name().empty()) {
        std::u16string caption = Utf8ToUtf16(Name()).value_or(u"");
        FVideoWindow->put_Caption(caption.c_str());
    }
    FVideoWindow->put_MessageDrain(reinterpret_cast<OAHWND>(own));
    if (Application) Application->ProcessMessages();
    // The messages just handled may have taken the renderer away (the graph
    // deactivated meanwhile); only a renderer still held is told to show.
    if (FVideoWindow) FVideoWindow->put_AutoShow(FDesktopPlayback ? OAFALSE : OATRUE);
}

// ---- painting and z-order (being built) -----------------------------------------

void TDSVideoWindowEx2::SetVideoZOrder() {}

void TDSVideoWindowEx2::ClearBack() {}

HRESULT TDSVideoWindowEx2::GetVideoInfo() { return E_FAIL; }

}  // namespace vantaro
