/*
 * A recursive descent parser that looks at one token at a time. Parse creates the lexer and starts
 * ParseObject, which calls itself for nested objects and ParseProperty for the rest; ParseProperty
 * in turn relies on ParseValue. Each of these methods starts with the lexer on its first token and
 * leaves it on the token after its last, so a new branch must do the same. Errors leave by
 * exception, so the caller gets a complete tree or none.
 */
#include "ResourceParser.h"

#include "Identifiers.h"
#include "ResourceLexer.h"
#include "StreamErrors.h"

namespace vantaro {

namespace {
constexpr int kMaxDepth = 64;  // deeper nesting is not a form anyone designed
}

TResourceObject TResourceParser::Parse(std::string_view text, const std::string& source) {
    TResourceLexer lexer(text, source);
    TResourceParser parser(lexer);
    TResourceObject root = parser.ParseObject();
    // ParseObject stops after the 'end' that matches its own object, so a second root object or
    // stray text is caught only here.
    if (lexer.Kind() != TResourceLexer::Token::End) lexer.Error("Text after the final 'end'");
    return root;
}

TResourceObject TResourceParser::ParseObject() {
    using Token = TResourceLexer::Token;
    if (FLexer.Kind() != Token::Identifier || !SameText(FLexer.Text(), "object")) {
        // These two words get a message of their own; the loop below sends them here for nested
        // objects too, instead of reading them as property names.
        if (FLexer.Kind() == Token::Identifier && (SameText(FLexer.Text(), "inherited") || SameText(FLexer.Text(), "inline")))
            FLexer.Error("'" + FLexer.Text() + "' objects are not supported; use 'object'");
        FLexer.Error("'object' expected");
    }
    // The root counts as depth 1, so 64 levels pass and the 65th is refused, which bounds the
    // recursion through child objects.
    if (++FDepth > kMaxDepth) FLexer.Error("Objects nested too deeply");
    TResourceObject obj;
    obj.Line = FLexer.Line();
    FLexer.Next();
    // The lexer returns a dotted name as one Identifier token, so the token kind alone does not
    // prove a plain name.
    if (FLexer.Kind() != Token::Identifier || !IsValidIdent(FLexer.Text())) FLexer.Error("Object name expected");
    obj.Name = FLexer.Text();
    FLexer.Next();
    if (!FLexer.IsSymbol(':')) FLexer.Error("':' expected after the object name");
    FLexer.Next();
    if (FLexer.Kind() != Token::Identifier || !IsValidIdent(FLexer.Text())) FLexer.Error("Class name expected");
    obj.ClassName = FLexer.Text();
    FLexer.Next();
    for (;;) {
        // Tested ahead of the general identifier check so that a missing 'end' is reported with
        // the name of the object left open.
        if (FLexer.Kind() == Token::End) FLexer.Error("'end' expected for object " + obj.Name);
        if (FLexer.Kind() != Token::Identifier) FLexer.Error("Property name, 'object' or 'end' expected");
        if (SameText(FLexer.Text(), "end")) {
            FLexer.Next();
            break;
        }
        if (SameText(FLexer.Text(), "object") || SameText(FLexer.Text(), "inherited") || SameText(FLexer.Text(), "inline")) {
            obj.Children.push_back(ParseObject());
        } else {
            obj.Properties.push_back(ParseProperty());
        }
    }
    // Balances the increment above, so siblings do not add to the depth. An exception skips this,
    // but Parse discards the parser then.
    --FDepth;
    return obj;
}

// ParseObject has already checked that the current token is an identifier. Name and line are
// copied before Next replaces them.
TResourceProperty TResourceParser::ParseProperty() {
    TResourceProperty prop;
    prop.Name = FLexer.Text();
    prop.Line = FLexer.Line();
    FLexer.Next();
    if (!FLexer.IsSymbol('=')) FLexer.Error("'=' expected after " + prop.Name);
    FLexer.Next();
    prop.Value = ParseValue();
    return prop;
}

TStreamValue TResourceParser::ParseValue() {
    using Token = TResourceLexer::Token;
    using Kind = TStreamValue::Kind;
    TStreamValue v;
    v.line = FLexer.Line();
    switch (FLexer.Kind()) {
        case Token::Integer:
            v.kind = Kind::Integer;
            v.integer = FLexer.IntValue();
            FLexer.Next();
            return v;
        case Token::Float:
            v.kind = Kind::Float;
            v.real = FLexer.FloatValue();
            FLexer.Next();
            return v;
        case Token::String:
            v.kind = Kind::String;
            v.text = FLexer.Text();
            FLexer.Next();
            // Joins the continued pieces into one value, so 'ab' + 'cd' gives abcd.
            while (FLexer.IsSymbol('+')) {
                FLexer.Next();
                if (FLexer.Kind() != Token::String) FLexer.Error("String expected after '+'");
                v.text += FLexer.Text();
                FLexer.Next();
            }
            return v;
        case Token::Identifier:
            v.kind = Kind::Identifier;
            v.text = FLexer.Text();
            FLexer.Next();
            return v;
        case Token::Symbol:
            break;
        case Token::End:
            FLexer.Error("Value expected");
    }
    if (FLexer.IsSymbol('[')) {
        v.kind = Kind::Set;
        FLexer.Next();
        // An empty set [] is accepted, but a trailing comma as in [fsBold,] is refused.
        while (!FLexer.IsSymbol(']')) {
            if (FLexer.Kind() != Token::Identifier) FLexer.Error("Set element expected");
            v.items.push_back(FLexer.Text());
            FLexer.Next();
            if (FLexer.IsSymbol(',')) {
                FLexer.Next();
                if (FLexer.IsSymbol(']')) FLexer.Error("Set element expected");
            } else if (!FLexer.IsSymbol(']')) {
                FLexer.Error("',' or ']' expected");
            }
        }
        FLexer.Next();
        return v;
    }
    if (FLexer.IsSymbol('(')) {
        v.kind = Kind::List;
        FLexer.Next();
        // Items are separated by blanks alone and may be lists themselves: (1 'a' (2)) gives three
        // items, the last a nested list.
        while (!FLexer.IsSymbol(')')) {
            if (FLexer.Kind() == Token::End) FLexer.Error("')' expected");
            v.list.push_back(ParseValue());
        }
        FLexer.Next();
        return v;
    }
    if (FLexer.IsSymbol('{')) {
        v.kind = Kind::Binary;
        std::string hex = FLexer.ReadHexUntilBrace();
        // Thrown directly with v.line because the lexer already stands on the token after '}',
        // whose line Error would report.
        if (hex.size() % 2 != 0)
            throw EParserError(FLexer.Source(), v.line, "Binary data has an odd number of hex digits");
        // Each pair of digits makes one byte, so 0AFF gives 0x0A and 0xFF. The lexer let only hex
        // digits through, so stoi always has a valid pair.
        for (size_t i = 0; i < hex.size(); i += 2)
            v.bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
        return v;
    }
    if (FLexer.IsSymbol('<')) FLexer.Error("Item lists ('<' ... '>') are not supported");
    FLexer.Error("Invalid property value '" + FLexer.Text() + "'");
}

}  // namespace vantaro
