// Splits form resource text into tokens: identifiers, integers, floats, strings
// (quoted pieces and #nnn character codes run together), and single-character symbols.
// Comments are not part of the format. Errors raise EParserError with the line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vantaro {

class TResourceLexer {
public:
    enum class Token { End, Identifier, Integer, Float, String, Symbol };

    TResourceLexer(std::string_view text, std::string source);

    // Moves to the next token.
    void Next();

    Token Kind() const { return FKind; }
    int Line() const { return FLine; }
    const std::string& Text() const { return FText; }  // identifier, string (UTF-8), symbol
    std::int64_t IntValue() const { return FInt; }
    double FloatValue() const { return FFloat; }
    bool IsSymbol(char c) const { return FKind == Token::Symbol && FText.size() == 1 && FText[0] == c; }

    // Reads raw hexadecimal digits up to the closing '}' (binary property data); the
    // current token must be '{'. Leaves the lexer on the token after '}'.
    std::string ReadHexUntilBrace();

    [[noreturn]] void Error(const std::string& message) const;
    const std::string& Source() const { return FSource; }

private:
    void SkipBlanks();
    void ReadNumber(bool negative);
    void ReadString();

    std::string_view FInput;
    std::string FSource;
    size_t FPos = 0;
    int FCurLine = 1;
    Token FKind = Token::End;
    int FLine = 1;
    std::string FText;
    std::int64_t FInt = 0;
    double FFloat = 0;
};

}  // namespace vantaro
