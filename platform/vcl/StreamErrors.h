// Errors of reading a form resource. Both carry the resource's name and the line in
// their message ("TMainForm resource, line 12: ..."), so a bad resource is easy to fix.
#pragma once

#include "Exception.h"

#include <string>

namespace vantaro {

// The text is not a well-formed resource.
class EParserError : public Exception {
public:
    EParserError(const std::string& source, int line, const std::string& message)
        : Exception(source + ", line " + std::to_string(line) + ": " + message), FLine(line) {}
    int Line() const { return FLine; }

private:
    int FLine;
};

// The text is well formed but names an unknown class, property, value or component.
class EReadError : public Exception {
public:
    EReadError(const std::string& source, int line, const std::string& message)
        : Exception(source + ", line " + std::to_string(line) + ": " + message), FLine(line) {}
    int Line() const { return FLine; }

private:
    int FLine;
};

}  // namespace vantaro
