/*
 * Turns a TColor into a plain RGB value and supplies the table that maps colour names to TColor
 * values. The table keeps system colours in their indexed form, leaving the lookup to ColorToRGB.
 */
#include "Colors.h"

#include "platform/win/painting/SystemColors.h"

namespace vantaro {

COLORREF ColorToRGB(TColor Color) {
    auto value = static_cast<std::uint32_t>(Color);
    // Only a top byte of exactly 0xFF marks a system colour: clBtnFace, 0xFF00000F, asks for index
    // 15. Other values just lose their top byte, so clNone, 0x1FFFFFFF, comes out as white and
    // clDefault, 0x20000000, as black.
    if ((value & 0xFF000000u) == 0xFF000000u) return GetSysColor(static_cast<int>(value & 0xFF));
    return value & 0x00FFFFFFu;
}

const TIdentTable& ColorIdents() {
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const TIdentTable table = {
        {"clBlack", clBlack}, {"clMaroon", clMaroon}, {"clGreen", clGreen}, {"clOlive", clOlive},
        {"clNavy", clNavy}, {"clPurple", clPurple}, {"clTeal", clTeal}, {"clGray", clGray},
        {"clSilver", clSilver}, {"clRed", clRed}, {"clLime", clLime}, {"clYellow", clYellow},
        {"clBlue", clBlue}, {"clFuchsia", clFuchsia}, {"clAqua", clAqua}, {"clWhite", clWhite},
        {"clNone", clNone}, {"clDefault", clDefault},
        {"clScrollBar", clScrollBar}, {"clBackground", clBackground}, {"clActiveCaption", clActiveCaption},
        {"clInactiveCaption", clInactiveCaption}, {"clMenu", clMenu}, {"clWindow", clWindow},
        {"clWindowFrame", clWindowFrame}, {"clMenuText", clMenuText}, {"clWindowText", clWindowText},
        {"clCaptionText", clCaptionText}, {"clActiveBorder", clActiveBorder}, {"clInactiveBorder", clInactiveBorder},
        {"clAppWorkSpace", clAppWorkSpace}, {"clHighlight", clHighlight}, {"clHighlightText", clHighlightText},
        {"clBtnFace", clBtnFace}, {"clBtnShadow", clBtnShadow}, {"clGrayText", clGrayText},
        {"clBtnText", clBtnText}, {"clInactiveCaptionText", clInactiveCaptionText},
        {"clBtnHighlight", clBtnHighlight}, {"cl3DDkShadow", cl3DDkShadow}, {"cl3DLight", cl3DLight},
        {"clInfoText", clInfoText}, {"clInfoBk", clInfoBk}};
    return table;
}

}  // namespace vantaro
