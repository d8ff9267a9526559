/*
 * Converts parsed TStreamValue objects into the C++ types that property setters need. Each
 * function first checks the value's kind and throws Exception on a mismatch, so nothing is coerced
 * silently except an integer where a float is wanted. The messages carry no line number; the
 * value's own line field has it.
 */
#include "StreamConvert.h"

#include "Exception.h"
#include "Identifiers.h"

namespace vantaro {

namespace {

// Adds the text of an identifier to the message, so a misspelt True shows up by name.
[[noreturn]] void Expected(const char* what, const TStreamValue& v) {
    std::string found = TStreamValue::KindName(v.kind);
    if (v.kind == TStreamValue::Kind::Identifier) found += " (" + v.text + ")";
    throw Exception(std::string("expected ") + what + ", found " + found);
}

}  // namespace

// Both limits are inclusive.
std::int64_t StreamToInteger(const TStreamValue& v, std::int64_t min, std::int64_t max) {
    if (v.kind != TStreamValue::Kind::Integer) Expected("an integer", v);
    if (v.integer < min || v.integer > max)
        throw Exception("value " + std::to_string(v.integer) + " out of range (" + std::to_string(min) + ".." +
                        std::to_string(max) + ")");
    return v.integer;
}

double StreamToFloat(const TStreamValue& v) {
    if (v.kind == TStreamValue::Kind::Float) return v.real;
    // The lexer makes 2 an Integer and only 2.0 a Float, so whole numbers must be accepted here.
    if (v.kind == TStreamValue::Kind::Integer) return static_cast<double>(v.integer);
    Expected("a number", v);
}

bool StreamToBool(const TStreamValue& v) {
    if (v.kind == TStreamValue::Kind::Identifier) {
        if (SameText(v.text, "True")) return true;
        if (SameText(v.text, "False")) return false;
    }
    Expected("True or False", v);
}

std::string StreamToString(const TStreamValue& v) {
    if (v.kind != TStreamValue::Kind::String) Expected("a string", v);
    return v.text;
}

int StreamToIdentValue(const TStreamValue& v, const TIdentTable& table, bool allowInteger) {
    // Accepts signed and unsigned 32-bit notation and keeps the bit pattern: $FF000000 is
    // 4278190080 and comes back as -16777216.
    if (allowInteger && v.kind == TStreamValue::Kind::Integer)
        return static_cast<int>(StreamToInteger(v, INT32_MIN, UINT32_MAX) & 0xFFFFFFFF);
    if (v.kind != TStreamValue::Kind::Identifier) Expected(allowInteger ? "an identifier or an integer" : "an identifier", v);
    if (auto value = IdentToInt(table, v.text)) return *value;
    throw Exception("unknown value " + v.text);
}

// Keeps the elements in written order, duplicates included; an empty set gives an empty vector.
std::vector<int> StreamToSet(const TStreamValue& v, const TIdentTable& table) {
    if (v.kind != TStreamValue::Kind::Set) Expected("a set", v);
    std::vector<int> values;
    for (const std::string& item : v.items) {
        auto value = IdentToInt(table, item);
        if (!value) throw Exception("unknown set element " + item);
        values.push_back(*value);
    }
    return values;
}

std::string StreamToReference(const TStreamValue& v) {
    if (v.kind != TStreamValue::Kind::Identifier) Expected("a component name", v);
    // An empty result means that no component is referenced, so callers must treat it apart from a
    // name.
    if (SameText(v.text, "nil")) return {};
    if (!IsValidIdent(v.text)) throw Exception("references to components of other forms are not supported (" + v.text + ")");
    return v.text;
}

}  // namespace vantaro
