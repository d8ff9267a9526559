// 128-bit identifiers of classes and interfaces, with the curly-brace text form
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
//
// MakeGuid parses that form at compile time so that interface ids can be written
// as they are published. ParseGuid parses text at run time and reports a
// malformed string through its result instead of failing hard.
#pragma once

#include "HResult.h"
#include "Types.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vantaro {

struct GUID {
    std::uint32_t Data1 = 0;
    std::uint16_t Data2 = 0;
    std::uint16_t Data3 = 0;
    std::uint8_t Data4[8] = {};

    friend constexpr bool operator==(const GUID& a, const GUID& b) {
        if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
        for (int i = 0; i < 8; ++i)
            if (a.Data4[i] != b.Data4[i]) return false;
        return true;
    }
    friend constexpr bool operator<(const GUID& a, const GUID& b) {
        if (a.Data1 != b.Data1) return a.Data1 < b.Data1;
        if (a.Data2 != b.Data2) return a.Data2 < b.Data2;
        if (a.Data3 != b.Data3) return a.Data3 < b.Data3;
        for (int i = 0; i < 8; ++i)
            if (a.Data4[i] != b.Data4[i]) return a.Data4[i] < b.Data4[i];
        return false;
    }
};

using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

inline constexpr GUID GUID_NULL{};

namespace guid_detail {

constexpr int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Parses exactly "{8-4-4-4-12}" (38 characters). Returns nullopt when malformed.
constexpr std::optional<GUID> Parse(std::string_view s) {
    if (s.size() != 38 || s.front() != '{' || s.back() != '}') return std::nullopt;
    for (std::size_t dash : {9u, 14u, 19u, 24u})
        if (s[dash] != '-') return std::nullopt;
    auto hex = [&](std::size_t pos, std::size_t count, std::uint64_t& out) {
        out = 0;
        for (std::size_t i = 0; i < count; ++i) {
            int v = HexValue(s[pos + i]);
            if (v < 0) return false;
            out = (out << 4) | static_cast<std::uint64_t>(v);
        }
        return true;
    };
    GUID g{};
    std::uint64_t v = 0;
    if (!hex(1, 8, v)) return std::nullopt;
    g.Data1 = static_cast<std::uint32_t>(v);
    if (!hex(10, 4, v)) return std::nullopt;
    g.Data2 = static_cast<std::uint16_t>(v);
    if (!hex(15, 4, v)) return std::nullopt;
    g.Data3 = static_cast<std::uint16_t>(v);
    for (std::size_t i = 0; i < 2; ++i) {
        if (!hex(20 + 2 * i, 2, v)) return std::nullopt;
        g.Data4[i] = static_cast<std::uint8_t>(v);
    }
    for (std::size_t i = 0; i < 6; ++i) {
        if (!hex(25 + 2 * i, 2, v)) return std::nullopt;
        g.Data4[2 + i] = static_cast<std::uint8_t>(v);
    }
    return g;
}

}  // namespace guid_detail

// Compile-time GUID from its published text; a malformed literal does not compile.
consteval GUID MakeGuid(std::string_view text) {
    auto g = guid_detail::Parse(text);
    if (!g) throw "malformed GUID literal";
    return *g;
}

// Run-time parse of the curly-brace form. S_OK and *out set on success;
// CO_E_CLASSSTRING (and *out untouched) for anything malformed or a null out.
HRESULT ParseGuid(std::string_view text, GUID* out);

// Curly-brace form, upper-case hexadecimal.
std::string GuidToString(const GUID& g);

}  // namespace vantaro

template <>
struct std::hash<vantaro::GUID> {
    std::size_t operator()(const vantaro::GUID& g) const noexcept {
        std::size_t h = g.Data1;
        h = h * 31 + g.Data2;
        h = h * 31 + g.Data3;
        for (auto b : g.Data4) h = h * 31 + b;
        return h;
    }
};
