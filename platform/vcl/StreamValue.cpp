/*
 * Puts each kind of streamed value into words, article included, so the result can stand directly
 * in a message about an unexpected value.
 */
#include "StreamValue.h"

namespace vantaro {

const char* TStreamValue::KindName(Kind k) {
    switch (k) {
        case Kind::Integer: return "an integer";
        case Kind::Float: return "a number";
        case Kind::String: return "a string";
        case Kind::Identifier: return "an identifier";
        case Kind::Set: return "a set";
        case Kind::List: return "a list";
        case Kind::Binary: return "binary data";
    }
    return "a value";
}

}  // namespace vantaro
