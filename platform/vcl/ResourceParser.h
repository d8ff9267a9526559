// Parses form resource text into a TResourceObject tree:
//
//   object MainForm: TMainForm
//     Left = 282
//     Caption = 'ReseatForTDSVideoWindowEx2'
//     object Panel1: TPanel
//       ...
//     end
//   end
//
// A string value may continue on the next line after '+'. Malformed text raises
// EParserError naming `source` and the line.
#pragma once

#include "ResourceTree.h"

#include <string>
#include <string_view>

namespace vantaro {

class TResourceLexer;

class TResourceParser {
public:
    static TResourceObject Parse(std::string_view text, const std::string& source);

private:
    explicit TResourceParser(TResourceLexer& lexer) : FLexer(lexer) {}
    TResourceObject ParseObject();
    TResourceProperty ParseProperty();
    TStreamValue ParseValue();

    TResourceLexer& FLexer;
    int FDepth = 0;
};

}  // namespace vantaro
