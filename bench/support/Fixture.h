// The media files a benchmark reads, found in the build's fixture folder and made on
// first use, so that a benchmark run from an optimised build without the tests has
// its input instead of failing on a missing file.
#pragma once

#include <string>

namespace vantaro::bench {

// The path of `name` (a file or a folder) in the fixture folder. When it is missing,
// runs tests/fixtures/`script` on that folder (each script keeps what exists and makes
// the rest), saying so on stderr; when it is still missing after that, prints one line
// naming the command that makes it and ends the program with status 1.
std::string Fixture(const std::string& name, const std::string& script);

}  // namespace vantaro::bench
