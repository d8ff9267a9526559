// vantaro: the media player.
#include "CommandLine.h"
#include "Player.h"

#include <cstdio>

// The exit code follows the command line: help and version print to stdout and return 0, an
// invalid line prints its problem and the usage to stderr and returns 2, and playing returns
// RunPlayer's result.
int main(int argc, char** argv) {
    const vantaro::TCommandLine line = vantaro::ParseCommandLine(argc, argv);
    switch (line.Action) {
        case vantaro::TCommandLine::Help:
            vantaro::PrintUsage(stdout);
            return 0;
        case vantaro::TCommandLine::Version:
            vantaro::PrintVersion(stdout);
            return 0;
        case vantaro::TCommandLine::Invalid:
            std::fprintf(stderr, "vantaro: %s\n\n", line.Problem.c_str());
            vantaro::PrintUsage(stderr);
            return 2;
        case vantaro::TCommandLine::Play:
            break;
    }
    return vantaro::RunPlayer(line.FileName);
}
