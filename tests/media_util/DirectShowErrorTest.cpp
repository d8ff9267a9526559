/*
 * Checks how DirectShow result codes become text and exceptions. CheckDSError returns success
 * codes unchanged and raises EDirectShowException for failures, building its message from
 * GetErrorString and the code in hex. GetErrorString gives known codes a sentence of their own and
 * puts the number into the text for the rest. AMGetErrorTextA copies such text into a caller's
 * buffer of limited size.
 */
#include "media/DSUtil.h"

#include "platform/dshow/interfaces/Errors.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <set>
#include <string>

namespace vantaro {
namespace {

TEST(CheckDSError, PassesSuccessCodesThrough) {
    for (HRESULT hr : {S_OK, S_FALSE, VFW_S_PARTIAL_RENDER, VFW_S_STATE_INTERMEDIATE})
        EXPECT_EQ(CheckDSError(hr), hr);
}

TEST(CheckDSError, RaisesWithCodeAndFormattedMessage) {
    // One code from each source: DirectShow, plain COM, a wrapped Win32 error (2 becomes 80070002)
    // and one that has no sentence. The hex list below runs parallel to it.
    const HRESULT codes[] = {VFW_E_NOT_CONNECTED, E_FAIL, HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND),
                             MakeHResult(0x80990001)};
    const char* hex[] = {"80040209", "80004005", "80070002", "80990001"};
    for (int i = 0; i < 4; ++i) {
        try {
            CheckDSError(codes[i]);
            ADD_FAILURE() << "no exception for " << hex[i];
        } catch (const EDirectShowException& e) {
            EXPECT_EQ(e.ErrorCode, codes[i]);
            // The sentence keeps its own full stop, as in "The pin is not connected. ($80040209)."
            EXPECT_EQ(e.Message(), GetErrorString(codes[i]) + " ($" + hex[i] + ").");
        }
    }
}

TEST(CheckDSError, IsAFrameworkException) {
    EXPECT_THROW(CheckDSError(E_POINTER), Exception);
}

TEST(GetErrorString, KnownCodesHaveTheirOwnSentence) {
    EXPECT_EQ(GetErrorString(VFW_E_NOT_CONNECTED), "The pin is not connected.");
    EXPECT_EQ(GetErrorString(VFW_E_UNKNOWN_FILE_TYPE), "The file's media type is not recognised.");
    EXPECT_EQ(GetErrorString(STG_E_FILENOTFOUND), "The storage file could not be found.");
    // Every sentence ends in a full stop and names no code.
    for (HRESULT hr : {VFW_S_PARTIAL_RENDER, VFW_E_DVD_RENDERFAIL, E_ACCESSDENIED, REGDB_E_CLASSNOTREG}) {
        std::string text = GetErrorString(hr);
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text.back(), '.');
        EXPECT_EQ(text.find("0x"), std::string::npos) << text;
    }
}

// Files that cannot play each say why, in the usual message form.
TEST(GetErrorString, FileProblemsHaveTheirOwnSentences) {
    const HRESULT codes[] = {HRESULT_FROM_WIN32(ERROR_BAD_FILE_TYPE), HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE),
                             HRESULT_FROM_WIN32(ERROR_CANT_RESOLVE_FILENAME), HRESULT_FROM_WIN32(ERROR_NO_DATA),
                             HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE), VFW_E_INVALID_MEDIA_TYPE,
                             VFW_E_INVALID_FILE_FORMAT, HRESULT_FROM_WIN32(ERROR_INVALID_NAME)};
    std::set<std::string> sentences;
    for (HRESULT hr : codes) {
        std::string text = GetErrorString(hr);
        EXPECT_FALSE(text.empty());
        EXPECT_EQ(text.find("0x"), std::string::npos) << text;
        sentences.insert(text);
    }
    // The set drops duplicates, so eight codes must leave eight entries.
    EXPECT_EQ(sentences.size(), std::size(codes));  // no two share a sentence
    try {
        CheckDSError(HRESULT_FROM_WIN32(ERROR_NO_DATA));
    } catch (const EDirectShowException& e) {
        // ERROR_NO_DATA is 232, or E8 in hex, hence 800700E8.
        EXPECT_EQ(e.Message(), "The file holds no audio or video stream to play. ($800700E8).");
    }
}

TEST(GetErrorString, UnknownCodesNameTheCode) {
    // The first code has the failure bit set and the second does not; both are named in the text.
    EXPECT_NE(GetErrorString(MakeHResult(0x80990001)).find("0x80990001"), std::string::npos);
    EXPECT_NE(GetErrorString(MakeHResult(0x00990002)).find("0x00990002"), std::string::npos);
}

TEST(AMGetErrorTextA, NeverOverflowsTheBuffer) {
    char buffer[16];
    std::memset(buffer, 'x', sizeof buffer);
    // The size passed is 8 although the array holds 16, so an overrun would show. Seven characters
    // and the terminator fill indexes 0 to 7, the count leaves out the terminator, and index 8
    // keeps its 'x'.
    DWORD n = AMGetErrorTextA(VFW_E_CANNOT_RENDER, buffer, 8);
    EXPECT_EQ(n, 7u);
    EXPECT_EQ(std::string(buffer), "No comb");
    EXPECT_EQ(buffer[8], 'x');

    // A size of 1 has room for the terminator alone, so the text is empty and the count 0.
    EXPECT_EQ(AMGetErrorTextA(VFW_E_CANNOT_RENDER, buffer, 1), 0u);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(AMGetErrorTextA(VFW_E_CANNOT_RENDER, nullptr, 10), 0u);
    EXPECT_EQ(AMGetErrorTextA(VFW_E_CANNOT_RENDER, buffer, 0), 0u);
}

}  // namespace
}  // namespace vantaro
