// Conversions between the UTF-16 strings of the interfaces (LPCWSTR) and the
// UTF-8 strings of the Linux libraries underneath. Ill-formed input (a lone
// surrogate, a broken UTF-8 sequence) is reported as nullopt, never guessed at.
#pragma once

#include "Types.h"

#include <optional>
#include <string>
#include <string_view>

namespace vantaro {

std::optional<std::string> Utf16ToUtf8(std::u16string_view text);
std::optional<std::u16string> Utf8ToUtf16(std::string_view text);

// Length of a NUL-terminated UTF-16 string; 0 for nullptr.
std::size_t WideLength(LPCWSTR text);

// The NUL-terminated string as a view; empty for nullptr.
std::u16string_view WideView(LPCWSTR text);

}  // namespace vantaro
