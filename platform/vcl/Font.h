// A control's font as the form stores it. The Qt-backed controls keep the desktop's
// font; these values are kept for whoever reads them.
#pragma once

#include "Colors.h"
#include "Persistent.h"
#include "Set.h"

#include <string>

namespace vantaro {

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle>;
using TFontCharset = int;

inline constexpr TFontCharset ANSI_CHARSET = 0;
inline constexpr TFontCharset DEFAULT_CHARSET = 1;
inline constexpr TFontCharset SYMBOL_CHARSET = 2;
inline constexpr TFontCharset OEM_CHARSET = 255;

class TFont : public TPersistent {
public:
    const std::string& Name() const { return FName; }
    void SetName(const std::string& Value) { FName = Value; }
    int Height() const { return FHeight; }
    void SetHeight(int Value) { FHeight = Value; }
    // Points at 96 pixels per inch; Height is its negative pixel value.
    int Size() const { return -FHeight * 72 / 96; }
    void SetSize(int Value) { FHeight = -Value * 96 / 72; }
    TFontCharset Charset() const { return FCharset; }
    void SetCharset(TFontCharset Value) { FCharset = Value; }
    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { FColor = Value; }
    TFontStyles Style() const { return FStyle; }
    void SetStyle(TFontStyles Value) { FStyle = Value; }

    void Assign(const TPersistent* Source) override;

    static const TIdentTable& CharsetIdents();

private:
    std::string FName = "MS Sans Serif";
    int FHeight = -11;
    TFontCharset FCharset = DEFAULT_CHARSET;
    TColor FColor = clWindowText;
    TFontStyles FStyle;
};

}  // namespace vantaro
