// The player's command line, parsed: a file to play, --help, --version, and what is
// refused.
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <vector>

namespace vantaro {
namespace {

// The cases fix the order of the rules: "--" ends the options, so "--help" after it is a file
// name; a lone "-" is a file name too; --version wins over a file given before it; a second file
// or an empty name is refused.
TEST(CommandLine, ParsesEachForm) {
    struct Case {
        std::vector<const char*> args;
        TCommandLine::TAction action;
        const char* file;
    } cases[] = {
        {{}, TCommandLine::Play, ""},
        {{"film.mkv"}, TCommandLine::Play, "film.mkv"},
        {{"/music/a b.flac"}, TCommandLine::Play, "/music/a b.flac"},
        {{"--", "-odd.mkv"}, TCommandLine::Play, "-odd.mkv"},
        {{"-"}, TCommandLine::Play, "-"},
        {{"--help"}, TCommandLine::Help, ""},
        {{"-h"}, TCommandLine::Help, ""},
        {{"film.mkv", "--version"}, TCommandLine::Version, ""},
        {{"--", "--help"}, TCommandLine::Play, "--help"},
        {{"--bogus"}, TCommandLine::Invalid, ""},
        {{"a.mkv", "b.mkv"}, TCommandLine::Invalid, ""},
        {{""}, TCommandLine::Invalid, ""},
    };
    for (const Case& c : cases) {
        // The first entry is the program name, which parsing must skip. The array has no closing
        // null, so argc alone marks its end.
        std::vector<const char*> argv{"vantaro"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const TCommandLine line = ParseCommandLine(static_cast<int>(argv.size()), argv.data());
        std::string shown;
        for (const char* a : c.args) shown += std::string(" '") + a + "'";
        EXPECT_EQ(line.Action, c.action) << shown;
        EXPECT_EQ(line.FileName, c.file) << shown;
        // Problem must hold a text for refused lines and be empty for the others.
        EXPECT_EQ(line.Problem.empty(), c.action != TCommandLine::Invalid) << shown;
    }
}

}  // namespace
}  // namespace vantaro
