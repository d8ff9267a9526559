// Real input on the X server of the run, as a user gives it: xdotool with these
// commands ("mousemove", "540", "530", "click", "1" ...). Test support; the suite
// links tests/support/RunProgram.cpp.
#pragma once

#include "tests/support/RunProgram.h"

#include <string>
#include <vector>

namespace vantaro::test {

// True when xdotool ran every command.
inline bool Xdotool(std::vector<std::string> commands) {
    commands.insert(commands.begin(), "xdotool");
    return RunProgram("/usr/bin/env", commands).exitCode == 0;
}

}  // namespace vantaro::test
