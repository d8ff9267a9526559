// Outputs the writer cannot make: each is refused with its result code and a
// sentence naming the problem, nothing hangs, and no file is left under the final
// name (nor a temporary one beside it).
#include "WriterSupport.h"

#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/interfaces/EventCodes.h"

#include "tests/support/Unprivileged.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vantaro::test {
namespace {

// Runs `check` in a forked child whose files may grow to `limit` bytes at most:
// a disk that fills up while the file is written.
bool WithFileSizeLimit(rlim_t limit, const std::function<bool()>& check) {
    pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
        rlimit r{limit, limit};
        if (::setrlimit(RLIMIT_FSIZE, &r) != 0) ::_exit(3);
        ::_exit(check() ? 0 : 1);
    }
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(BadOutputTest, EachIsRefusedClearlyAndLeavesNoFile) {
    enum class Where { Here, Unprivileged, SmallDisk };
    struct Row {
        const char* name;
        const char* source;
        const char* file;  // in the row's folder
        WriterSettings settings;
        Where where;
        HRESULT run;       // what Run (or SetFileName) answers
        LONG event;        // the completion event, 0: none comes
        HRESULT eventCode; // its result code
        const char* text;  // a part of the writer's error text, which also names the file
    };
    WriterSettings odd;
    odd.width = 181;
    odd.height = 97;
    const Row rows[] = {
        {"unknown extension", "av.mp4", "out.xyz", {}, Where::Here, E_INVALIDARG, 0, S_OK, "out.xyz: the extension"},
        {"missing folder", "av.mp4", "missing/out.mkv", {}, Where::Here, STG_E_PATHNOTFOUND, 0, S_OK, "No such file"},
        {"read-only folder", "av.mp4", "out.mkv", {}, Where::Unprivileged, E_ACCESSDENIED, 0, S_OK,
         "Permission denied"},
        // MP4 of a video alone writes each packet as it comes; Matroska holds clusters of
        // seconds, so a 3 s file reaches the disk only at the end.
        {"full disk while writing", "bench_640x480.mp4", "out.mp4", {}, Where::SmallDisk, S_OK, EC_ERRORABORT,
         STG_E_MEDIUMFULL, "Cannot write"},
        {"full disk at the end", "av.mp4", "out.mkv", {}, Where::SmallDisk, S_OK, EC_ERRORABORT, STG_E_MEDIUMFULL,
         "Cannot finish"},
        {"encoder refuses the size", "av.mp4", "out.mp4", odd, Where::Here, VFW_E_TYPE_NOT_ACCEPTED, 0, S_OK,
         "libx264 refuses the stream (181x97)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string folder = OutputFolder("bad");
        const std::string out = folder + "/" + row.file;
        auto check = [&] {
            Conversion c = Convert(FixturePath(row.source), out, row.settings);
            bool ok = c.run == row.run && c.event == row.event &&
                      (row.event == 0 || static_cast<HRESULT>(c.eventParam) == row.eventCode) &&
                      c.errorText.find(row.text) != std::string::npos &&
                      c.errorText.find(row.file) != std::string::npos;
            if (!ok)
                std::fprintf(stderr, "%s: run %08x event %ld (%08x): %s\n", row.name, static_cast<unsigned>(c.run),
                             static_cast<long>(c.event), static_cast<unsigned>(c.eventParam), c.errorText.c_str());
            return ok;
        };
        switch (row.where) {
            case Where::Here:
                EXPECT_TRUE(check());
                break;
            case Where::Unprivileged: {
                ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
                UnprivilegedResult r = RunUnprivileged(check);
                if (r == UnprivilegedResult::Unavailable) GTEST_SKIP() << "cannot run as an ordinary user";
                EXPECT_EQ(r, UnprivilegedResult::Passed);
                break;
            }
            case Where::SmallDisk:
                EXPECT_TRUE(WithFileSizeLimit(64 * 1024, check));
                break;
        }
        EXPECT_TRUE(FilesIn(folder).empty());
    }
}

}  // namespace
}  // namespace vantaro::test
