/*
 * Looks for the fixture on disk and, when it is absent or empty, runs the script through the shell
 * and looks again. A script that exits with 0 but leaves nothing usable therefore still ends the
 * program.
 */
#include "Fixture.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace vantaro::bench {
namespace {

// An empty folder or a zero-byte file counts as missing. The error_code overloads keep an absent
// path from throwing.
bool Present(const std::filesystem::path& path) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) return !std::filesystem::is_empty(path, error);
    return std::filesystem::is_regular_file(path, error) && std::filesystem::file_size(path, error) > 0;
}

}  // namespace

std::string Fixture(const std::string& name, const std::string& script) {
    const std::filesystem::path path = std::filesystem::path(VANTARO_FIXTURE_DIR) / name;
    if (Present(path)) return path.string();
    const std::string command =
        std::string("'") + VANTARO_SOURCE_DIR + "/tests/fixtures/" + script + "' '" + VANTARO_FIXTURE_DIR + "'";
    std::fprintf(stderr, "%s is missing: making it with %s\n", path.c_str(), command.c_str());
    const int status = std::system(command.c_str());
    if (status != 0 || !Present(path)) {
        std::fprintf(stderr, "%s could not be made; make it with: %s\n", path.c_str(), command.c_str());
        std::exit(1);
    }
    return path.string();
}

}  // namespace vantaro::bench
