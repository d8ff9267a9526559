// The graph's build log file while TFilterGraph has one open: created anew
// (truncated), open for reading and writing, and held exclusively so that no
// other TFilterGraph or cooperating program writes into the same log.
#pragma once

#include <string>

namespace vantaro {

class TLogFileStream {
public:
    // Creates (or truncates) Path. Raises Exception with a readable message when
    // the file cannot be created or is held by another opener.
    explicit TLogFileStream(const std::string& Path);
    ~TLogFileStream();
    TLogFileStream(const TLogFileStream&) = delete;
    TLogFileStream& operator=(const TLogFileStream&) = delete;

    // The operating system's file handle, for the graph's SetLogFile.
    int Handle() const { return FHandle; }

private:
    int FHandle = -1;
};

}  // namespace vantaro
