// A property value as a form resource writes it, before it is given to a property:
//   Left = -8                  Integer
//   Ratio = 1.5                Float
//   Caption = 'It''s'#13#10    String (UTF-8; #nnn are UTF-16 character codes)
//   Align = alClient           Identifier (also True/False and component references)
//   Style = [fsBold, fsItalic] Set
//   Lines = ('a' 'b')          List
//   Data = {0A0B}              Binary
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vantaro {

struct TStreamValue {
    enum class Kind { Integer, Float, String, Identifier, Set, List, Binary };

    Kind kind = Kind::Integer;
    std::int64_t integer = 0;
    double real = 0;
    std::string text;                // String and Identifier
    std::vector<std::string> items;  // Set
    std::vector<TStreamValue> list;  // List
    std::vector<std::uint8_t> bytes; // Binary
    int line = 0;                    // where the value starts in the resource

    static const char* KindName(Kind k);
};

}  // namespace vantaro
