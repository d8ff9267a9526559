/*
 * Tests how GUIDs are parsed, formatted, compared and hashed. A sample built by MakeGuid is the
 * reference value: ParseGuid must arrive at the same fields and GuidToString must give back its
 * text. Failed parses are checked for the error code and for an output that stays as it was.
 */
#include "platform/com/Guid.h"

#include <gtest/gtest.h>

#include <string>

namespace vantaro {
namespace {

// Evaluated at compile time, so comparing it with ParseGuid sets the compile-time route against
// the run-time one.
constexpr GUID kSample = MakeGuid("{C7CAA944-C191-4AB1-ABA7-D8B40EF4D5B2}");

TEST(Guid, ParsesGoodStringsInEitherCase) {
    for (const char* text : {"{C7CAA944-C191-4AB1-ABA7-D8B40EF4D5B2}", "{c7caa944-c191-4ab1-aba7-d8b40ef4d5b2}"}) {
        GUID g{};
        ASSERT_EQ(ParseGuid(text, &g), S_OK) << text;
        EXPECT_EQ(g, kSample) << text;
    }
    // Agreement between two parsers could hide a shared mistake, so these pin the layout: the
    // fourth group, ABA7, starts Data4 with 0xAB, and the text's last two digits fill Data4[7].
    EXPECT_EQ(kSample.Data1, 0xC7CAA944u);
    EXPECT_EQ(kSample.Data4[0], 0xABu);
    EXPECT_EQ(kSample.Data4[7], 0xB2u);
}

TEST(Guid, RoundTripsThroughText) {
    EXPECT_EQ(GuidToString(kSample), "{C7CAA944-C191-4AB1-ABA7-D8B40EF4D5B2}");
    EXPECT_EQ(GuidToString(GUID_NULL), "{00000000-0000-0000-0000-000000000000}");
    GUID back{};
    ASSERT_EQ(ParseGuid(GuidToString(kSample), &back), S_OK);
    EXPECT_EQ(back, kSample);
}

TEST(Guid, MalformedStringsAreReportedAndLeaveTheOutputAlone) {
    // The length is passed because construction from the bare literal would stop at the NUL. 38 is
    // also the length of a well-formed GUID string, so length alone does not reveal this case.
    const std::string embeddedNul("{C7CAA944-C191-4AB1-ABA7-D8B40EF4D5\0B2}", 38);
    const std::string cases[] = {
        "",
        "{}",
        "C7CAA944-C191-4AB1-ABA7-D8B40EF4D5B2",      // no braces
        "{C7CAA944-C191-4AB1-ABA7-D8B40EF4D5B2",     // no closing brace
        "(C7CAA944-C191-4AB1-ABA7-D8B40EF4D5B2)",    // wrong brackets
        "{C7CAA944-C191-4AB1-ABA7-D8B40EF4D5B}",     // one digit short
        "{C7CAA944-C191-4AB1-ABA7-D8B40EF4D5B22}",   // one digit long
        "{C7CAA944C191-4AB1-ABA7-D8B40EF4D5B2A}",    // dash missing, length kept
        "{C7CAA944-C191-4AB1-ABA7_D8B40EF4D5B2}",    // wrong separator
        "{G7CAA944-C191-4AB1-ABA7-D8B40EF4D5B2}",    // bad hex digit
        "{C7CAA944-C191-4AB1-ABA7-D8B40EF4D5 2}",    // space
        "{C7CAA944-C191-4AB1-ABA7--8B40EF4D5B2}",    // dash in a hex field
        embeddedNul,
    };
    for (const auto& text : cases) {
        GUID g = kSample;
        EXPECT_EQ(ParseGuid(text, &g), CO_E_CLASSSTRING) << '"' << text << '"';
        EXPECT_EQ(g, kSample) << '"' << text << '"';
    }
    EXPECT_EQ(ParseGuid("{C7CAA944-C191-4AB1-ABA7-D8B40EF4D5B2}", nullptr), E_POINTER);
}

TEST(Guid, OrdersAndHashesByValue) {
    // The two differ only in their last byte, so ordering and equality must look at the whole
    // value.
    constexpr GUID a = MakeGuid("{00000001-0000-0000-0000-000000000000}");
    constexpr GUID b = MakeGuid("{00000001-0000-0000-0000-000000000001}");
    EXPECT_TRUE(a < b);
    EXPECT_FALSE(b < a);
    EXPECT_FALSE(a == b);
    // Unequal values may in general share a hash; this holds for this pair and would need another
    // pair if the hash function changed.
    EXPECT_NE(std::hash<GUID>{}(a), std::hash<GUID>{}(b));
}

}  // namespace
}  // namespace vantaro
