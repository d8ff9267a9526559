// Building blocks of the writer tests: a graph that renders a fixture into a
// file writer and runs it without a clock, and what ffprobe says of a file.
#pragma once

#include "platform/dshow/filters/writers/MediaFileWriter.h"
#include "platform/dshow/interfaces/GraphInterfaces.h"

#include <string>
#include <vector>

namespace vantaro::test {

std::string FixturePath(const std::string& name);
std::u16string Wide(const std::string& s);
// A fresh empty folder for the outputs of one test.
std::string OutputFolder(const std::string& test);

// What became of one conversion.
struct Conversion {
    HRESULT run = E_FAIL;      // of IMediaControl::Run
    LONG event = 0;            // the completion code (EC_COMPLETE, EC_ERRORABORT), 0 if none came
    LONG_PTR eventParam = 0;   // its first parameter
    std::string errorText;     // the writer's
};

// Renders every stream of `source` into a writer for `output` with `settings`
// and plays it without a clock to its end.
Conversion Convert(const std::string& source, const std::string& output, const WriterSettings& settings = {});

// Plays `file` through the graph (its own renderers) without a clock; the completion code.
LONG PlayToEnd(const std::string& file);

// One value ffprobe reports ("stream=codec_name" of stream "v:0", "format=duration", ...).
std::string Probe(const std::string& file, const std::string& stream, const std::string& entry,
                  const std::vector<std::string>& extra = {});

// The names in `folder` (to see that no partial file stays behind).
std::vector<std::string> FilesIn(const std::string& folder);

}  // namespace vantaro::test
