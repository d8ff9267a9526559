/*
 * Turns the arguments into one action with its file name or problem text, and prints the usage and
 * version. Parsing runs left to right and stops at the first help, version or faulty argument, so
 * "a b --help" is reported as a second file, not answered with help.
 */
#include "CommandLine.h"

#include "VantaroVersion.h"

#include <string_view>

namespace vantaro {

TCommandLine ParseCommandLine(int argc, const char* const* argv) {
    TCommandLine line;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && (arg == "--help" || arg == "-h")) return {TCommandLine::Help, {}, {}};
        if (!optionsEnded && arg == "--version") return {TCommandLine::Version, {}, {}};
        // A lone "-" has size 1 and so passes as a file name; after "--", so does "-x".
        if (!optionsEnded && arg.size() > 1 && arg.starts_with('-'))
            return {TCommandLine::Invalid, {}, "unknown option \"" + std::string(arg) + "\""};
        // An empty name is refused below and never stored, so a non-empty FileName reliably means
        // that a file was already given.
        if (!line.FileName.empty()) return {TCommandLine::Invalid, {}, "only one file can be played"};
        if (arg.empty()) return {TCommandLine::Invalid, {}, "the file name is empty"};
        line.FileName = arg;
    }
    return line;
}

void PrintUsage(std::FILE* Out) {
    std::fprintf(Out,
                 "Usage: vantaro [FILE]\n"
                 "       vantaro --help | --version\n"
                 "\n"
                 "Plays media files in a window whose picture can move to a second window.\n"
                 "With FILE, opens it and plays it at start, as File -> Open File ... does.\n"
                 "\n"
                 "Keys: Space pause/play, Left/Right seek 5 s, Page Up/Page Down seek 60 s,\n"
                 "Up/Down volume, M mute, F full screen, Esc leave full screen,\n"
                 "C Change Display. A double-click on the picture enters or leaves full\n"
                 "screen; the mouse wheel over it changes the volume.\n");
}

void PrintVersion(std::FILE* Out) { std::fprintf(Out, "vantaro %s\n", VANTARO_VERSION); }

}  // namespace vantaro
