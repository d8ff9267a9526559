// Runs another program to the end, as a second process would: its output,
// its errors and its exit status. Test support; a suite that defines
// VANTARO_GRAPHS_TOOL (the built vantaro-graphs) also gets RunGraphsTool.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace vantaro::test {

struct ProgramResult {
    int exitCode = -1;  // -1 when it did not exit normally
    std::string out;
    std::string err;
};

// env: variables set (or replaced) for the child on top of ours.
ProgramResult RunProgram(const std::string& path, const std::vector<std::string>& args,
                         const std::map<std::string, std::string>& env = {});

#ifdef VANTARO_GRAPHS_TOOL
// vantaro-graphs with args, the registrations read from dir.
inline ProgramResult RunGraphsTool(const std::vector<std::string>& args, const std::string& dir) {
    return RunProgram(VANTARO_GRAPHS_TOOL, args, {{"VANTARO_ROT_DIR", dir}});
}
#endif

}  // namespace vantaro::test
