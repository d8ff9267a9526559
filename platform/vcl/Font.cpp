/*
 * Copies the stored values of one font into another and supplies the charset names a form resource
 * may use.
 */
#include "Font.h"

namespace vantaro {

void TFont::Assign(const TPersistent* Source) {
    if (auto* f = dynamic_cast<const TFont*>(Source)) {
        FName = f->FName;
        FHeight = f->FHeight;
        FCharset = f->FCharset;
        FColor = f->FColor;
        FStyle = f->FStyle;
        return;
    }
    // Any other source, null included since the cast then gives null, is left to the base class.
    TPersistent::Assign(Source);
}

const TIdentTable& TFont::CharsetIdents() {
    static const TIdentTable table = {{"ANSI_CHARSET", ANSI_CHARSET},
                                      {"DEFAULT_CHARSET", DEFAULT_CHARSET},
                                      {"SYMBOL_CHARSET", SYMBOL_CHARSET},
                                      {"OEM_CHARSET", OEM_CHARSET}};
    return table;
}

}  // namespace vantaro
