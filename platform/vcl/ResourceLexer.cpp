/*
 * Scans the text in a single forward pass and holds one token at a time, which the caller inspects
 * and then replaces by calling Next. Next skips blanks, picks the kind of token from its first
 * character and leaves numbers and strings to ReadNumber and ReadString, all of them advancing the
 * shared position FPos. FCurLine counts the newlines passed, while FLine keeps the line on which
 * the current token began and is the one Error reports. ReadHexUntilBrace leaves the token stream
 * for binary data and rejoins it after the closing brace.
 */
#include "ResourceLexer.h"

#include "StreamErrors.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <limits>

namespace vantaro {

namespace {

// The cast matters because the <cctype> functions have undefined behaviour for negative values,
// which a plain char can hold for bytes above 127.
bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Encodes one code point in one to four bytes: 0xE9 becomes C3 A9, and 0x20AC becomes E2 82 AC. It
// does not check for surrogates, so ReadString must pair them first.
void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

// FInput is only a view, so the caller's text must outlive the lexer. The first token is read
// here, which means construction itself can throw EParserError.
TResourceLexer::TResourceLexer(std::string_view text, std::string source)
    : FInput(text), FSource(std::move(source)) {
    Next();
}

void TResourceLexer::Error(const std::string& message) const { throw EParserError(FSource, FLine, message); }

void TResourceLexer::SkipBlanks() {
    while (FPos < FInput.size()) {
        char c = FInput[FPos];
        if (c == '\n') {
            ++FCurLine;
        } else if (c != ' ' && c != '\t' && c != '\r') {
            break;
        }
        ++FPos;
    }
}

void TResourceLexer::Next() {
    SkipBlanks();
    // Taken after the blanks are skipped, so newlines before a token count towards its line.
    FLine = FCurLine;
    FText.clear();
    if (FPos >= FInput.size()) {
        FKind = Token::End;
        return;
    }
    char c = FInput[FPos];
    if (IsIdentStart(c)) {
        // A dot is taken only when a letter or underscore follows, so "Font." gives the identifier
        // Font and then the symbol '.'.
        size_t start = FPos;
        // Dotted names (Font.Name, ColorControl.Brightness) are one token.
        while (FPos < FInput.size() &&
               (IsIdentChar(FInput[FPos]) ||
                (FInput[FPos] == '.' && FPos + 1 < FInput.size() && IsIdentStart(FInput[FPos + 1]))))
            ++FPos;
        FKind = Token::Identifier;
        FText.assign(FInput.substr(start, FPos - start));
        return;
    }
    if (IsDigit(c) || c == '$') {
        ReadNumber(false);
        return;
    }
    // A minus sign belongs to the number only when a digit or '$' follows directly, so -$10 is the
    // integer -16; otherwise it becomes a symbol.
    if (c == '-' && FPos + 1 < FInput.size() && (IsDigit(FInput[FPos + 1]) || FInput[FPos + 1] == '$')) {
        ++FPos;
        ReadNumber(true);
        return;
    }
    if (c == '\'' || c == '#') {
        ReadString();
        return;
    }
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F)
        Error("Invalid character (code " + std::to_string(static_cast<unsigned char>(c)) + ")");
    ++FPos;
    FKind = Token::Symbol;
    FText.assign(1, c);
}

// Expects FPos on the first digit or on '$', with any minus sign already consumed and passed in as
// `negative`.
void TResourceLexer::ReadNumber(bool negative) {
    size_t start = FPos;
    bool hex = FInput[FPos] == '$';
    if (hex) ++FPos;
    while (FPos < FInput.size() && (IsDigit(FInput[FPos]) || (hex && std::isxdigit(static_cast<unsigned char>(FInput[FPos])))))
        ++FPos;
    bool isFloat = false;
    // A point needs a digit after it to make a float, so 1.5 is a Float. An exponent counts only
    // after such a fraction: 1e5 stops at the 'e' and is refused below as an invalid number.
    if (!hex && FPos + 1 < FInput.size() && FInput[FPos] == '.' && IsDigit(FInput[FPos + 1])) {
        isFloat = true;
        ++FPos;
        while (FPos < FInput.size() && IsDigit(FInput[FPos])) ++FPos;
        if (FPos < FInput.size() && (FInput[FPos] == 'e' || FInput[FPos] == 'E')) {
            ++FPos;
            if (FPos < FInput.size() && (FInput[FPos] == '+' || FInput[FPos] == '-')) ++FPos;
            while (FPos < FInput.size() && IsDigit(FInput[FPos])) ++FPos;
        }
    }
    if (FPos < FInput.size() && IsIdentChar(FInput[FPos])) Error("Invalid number");
    std::string digits(FInput.substr(start + (hex ? 1 : 0), FPos - start - (hex ? 1 : 0)));
    if (digits.empty()) Error("Invalid number");
    if (isFloat) {
        FKind = Token::Float;
        FFloat = std::strtod(digits.c_str(), nullptr) * (negative ? -1 : 1);
        return;
    }
    errno = 0;
    unsigned long long magnitude = std::strtoull(digits.c_str(), nullptr, hex ? 16 : 10);
    // The magnitude is checked before the sign is applied, so the range is symmetric and the
    // lowest accepted integer is -9223372036854775807.
    if (errno == ERANGE || magnitude > static_cast<unsigned long long>(std::numeric_limits<std::int64_t>::max()))
        Error("Number out of range: " + digits);
    FKind = Token::Integer;
    FInt = static_cast<std::int64_t>(magnitude) * (negative ? -1 : 1);
}

// Joins adjacent quoted pieces and character codes into one token, so 'A'#66'C' yields ABC. A
// blank between pieces ends the token.
void TResourceLexer::ReadString() {
    std::string out;
    std::uint32_t pendingHigh = 0;  // a UTF-16 high surrogate waiting for its low half
    auto flushPending = [&] {
        if (pendingHigh) Error("Invalid character code in string (unpaired surrogate)");
    };
    while (FPos < FInput.size() && (FInput[FPos] == '\'' || FInput[FPos] == '#')) {
        if (FInput[FPos] == '\'') {
            flushPending();
            ++FPos;
            for (;;) {
                // A quoted piece cannot run past the end of its line; longer text is continued
                // with '+', which the parser joins.
                if (FPos >= FInput.size() || FInput[FPos] == '\n' || FInput[FPos] == '\r')
                    Error("Unterminated string");
                char c = FInput[FPos++];
                if (c == '\'') {
                    // A doubled quote stands for one quote, so 'it''s' yields it's.
                    if (FPos < FInput.size() && FInput[FPos] == '\'') {
                        out += '\'';
                        ++FPos;
                        continue;
                    }
                    break;
                }
                out += c;
            }
        } else {
            ++FPos;
            bool hex = FPos < FInput.size() && FInput[FPos] == '$';
            if (hex) ++FPos;
            size_t start = FPos;
            while (FPos < FInput.size() && (IsDigit(FInput[FPos]) || (hex && std::isxdigit(static_cast<unsigned char>(FInput[FPos])))))
                ++FPos;
            // Six digits leave room for leading zeros, as in #000065, while keeping the value well
            // within what strtoul can hold.
            if (FPos == start || FPos - start > 6) Error("Invalid character code in string");
            std::uint32_t code = static_cast<std::uint32_t>(
                std::strtoul(std::string(FInput.substr(start, FPos - start)).c_str(), nullptr, hex ? 16 : 10));
            if (code > 0xFFFF) Error("Invalid character code in string (above 65535)");
            if (code >= 0xD800 && code <= 0xDBFF) {
                flushPending();
                pendingHigh = code;
                continue;
            }
            if (code >= 0xDC00 && code <= 0xDFFF) {
                if (!pendingHigh) Error("Invalid character code in string (unpaired surrogate)");
                // Combines the two halves: #55357#56832 is D83D and DE00, giving 0x10000 + 0xF400
                // + 0x200 = 0x1F600, written as four bytes.
                AppendUtf8(out, 0x10000 + ((pendingHigh - 0xD800) << 10) + (code - 0xDC00));
                pendingHigh = 0;
                continue;
            }
            flushPending();
            AppendUtf8(out, code);
        }
    }
    // A high surrogate at the end of the token is an error, so a pair cannot be split across a
    // '+'.
    flushPending();
    FKind = Token::String;
    FText = std::move(out);
}

// Next has already moved FPos just past '{', so the raw scan starts with the first character of
// the data. Blanks and newlines are dropped, and an empty block returns an empty string.
std::string TResourceLexer::ReadHexUntilBrace() {
    if (!IsSymbol('{')) Error("'{' expected");
    std::string hex;
    while (FPos < FInput.size() && FInput[FPos] != '}') {
        char c = FInput[FPos++];
        if (c == '\n') {
            ++FCurLine;
        } else if (std::isxdigit(static_cast<unsigned char>(c))) {
            hex += c;
        } else if (c != ' ' && c != '\t' && c != '\r') {
            // The current token is still '{', so FLine is moved to the line of the bad character
            // before the error is raised.
            FLine = FCurLine;
            Error("Invalid binary data");
        }
    }
    if (FPos >= FInput.size()) Error("'}' expected");
    ++FPos;
    Next();
    return hex;
}

}  // namespace vantaro
