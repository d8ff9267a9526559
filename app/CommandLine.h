// The player's command line: `vantaro [FILE]`, `vantaro --help`, `vantaro --version`.
// A FILE is opened and played at start as the File menu's open would; "--" ends the
// options, so a file whose name starts with "-" can be given after it.
#pragma once

#include <cstdio>
#include <string>

namespace vantaro {

struct TCommandLine {
    enum TAction { Play, Help, Version, Invalid };
    TAction Action = Play;
    std::string FileName;  // Play: empty without a file
    std::string Problem;   // Invalid: what is wrong, for the user
};

TCommandLine ParseCommandLine(int argc, const char* const* argv);

// The usage text and the version line, as --help and --version print them.
void PrintUsage(std::FILE* Out);
void PrintVersion(std::FILE* Out);

}  // namespace vantaro
