// The running object table seen from outside the process: vantaro-graphs (a
// second process) lists and reads what is registered, only while it is, only
// for the same user, never from a process that is gone, and never through a
// directory someone else could control.
#include "tests/support/RunProgram.h"

#include "platform/com/ItemMoniker.h"
#include "platform/com/RotClient.h"
#include "platform/com/RotDirectory.h"
#include "platform/com/RotTable.h"
#include "platform/com/RunningObjectTable.h"
#include "platform/com/RunningObjectDescription.h"
#include "platform/com/SharedRotStore.h"
#include "platform/com/Utf16.h"
#include "tests/support/Unprivileged.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fstream>
#include <cstdlib>
#include <filesystem>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vantaro::test {
namespace {

// Answers the outside tool with a fixed text.
class Described : public ComObject<IRunningObjectDescription> {
public:
    explicit Described(std::string text) : text_(std::move(text)) {}
    // Gives the same answer on every call, so a test can tell from the text which object was read.
    HRESULT Describe(std::string* text) override {
        *text = text_;
        return S_OK;
    }

private:
    std::string text_;
};

// Registered, but with nothing to say.
struct IMute : IUnknown {
    // An interface of its own that adds nothing to IUnknown, so the object can be registered but
    // offers no IRunningObjectDescription to read.
    VANTARO_INTERFACE("{3F0C1E2A-6B5D-4C1E-9A8B-7D6E5F4A3B2C}", IUnknown)
};
class Mute : public ComObject<IMute> {};

// A fresh private directory (mode 0700, as mkdtemp makes it), removed afterwards.
class TempDir {
public:
    // mkdtemp writes the final name over the X's, so the pattern has to be a writable array and
    // not a pointer to a literal.
    TempDir() {
        char pattern[] = "/tmp/vantaro-rot-test-XXXXXX";
        path_ = ::mkdtemp(pattern) ? pattern : "";
    }
    ~TempDir() {
        std::error_code ignored;
        // Gives the owner full rights back first, because remove_all has to list and change the
        // directory. Errors are ignored, as a destructor has no one to report them to.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// A table of our own that publishes in dir, like the process's table does in
// the user's directory.
ComPtr<RotTable> TableIn(const std::string& dir) {
    // The store asks for its directory through this function, possibly after TableIn has returned,
    // so dir is captured by value.
    return MakeCom<RotTable>(std::make_unique<SharedRotStore>([dir] { return dir; }));
}

// Registers object under "!" followed by item and returns the cookie that Revoke needs. The checks
// are EXPECT because ASSERT cannot be used in a function that returns a value.
DWORD Register(IRunningObjectTable* table, IUnknown* object, const std::string& item) {
    auto wide = Utf8ToUtf16(item);
    EXPECT_TRUE(wide.has_value());
    ComPtr<IMoniker> moniker;
    EXPECT_EQ(CreateItemMoniker(u"!", wide->c_str(), moniker.Put()), S_OK);
    DWORD cookie = 0;
    EXPECT_EQ(table->Register(0, object, moniker.Get(), &cookie), S_OK);
    return cookie;
}

// Looks for name as a complete line; the added newline lets the first line match too.
bool Lists(const ProgramResult& listing, const std::string& name) {
    return ("\n" + listing.out).find("\n" + name + "\n") != std::string::npos;
}

// Upper-case hex without padding, as in the item names: 255 gives "FF".
std::string Hex(long value) {
    char text[32];
    std::snprintf(text, sizeof text, "%lX", value);
    return text;
}

// Registers four objects with different texts in a private directory, reads each by name through
// the tool, then revokes one and afterwards the rest, listing again after each step.
TEST(RunningObjectsOutside, ToolListsAndReadsARegistrationUntilItIsRevoked) {
    TempDir dir;
    auto table = TableIn(dir.Path());
    // The names cover the player's own form, spaces with a backslash, characters beyond ASCII and
    // a line break, each of which must survive the way to the other process and back.
    const std::vector<std::string> names = {"FilterGraph 0015A2C8 pid " + Hex(::getpid()), "with spaces \\ and a backslash",
                                            "n\xC3\xA4me \xE2\x9C\x93", "two\nlines"};
    std::vector<ComPtr<Described>> objects;
    std::vector<DWORD> cookies;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The number in the text ties each answer to its name, so an answer from the wrong object
        // is noticed.
        objects.push_back(MakeCom<Described>("described as " + std::to_string(i) + "\n"));
        cookies.push_back(Register(table.Get(), objects.back()->AsUnknown(), names[i]));
    }

    ProgramResult listing = RunGraphsTool({}, dir.Path());
    EXPECT_EQ(listing.exitCode, 0) << listing.err;
    // Stops before the last name: it contains a newline and cannot stand as one line of the
    // listing. The loop below still reads it by name.
    for (std::size_t i = 0; i + 1 < names.size(); ++i) EXPECT_TRUE(Lists(listing, names[i])) << names[i] << listing.out;
    for (std::size_t i = 0; i < names.size(); ++i) {
        ProgramResult shown = RunGraphsTool({names[i]}, dir.Path());
        EXPECT_EQ(shown.exitCode, 0) << names[i] << ": " << shown.err;
        EXPECT_NE(shown.out.find("described as " + std::to_string(i) + "\n"), std::string::npos) << shown.out;
    }
    // The display form with its leading "!" must find the same object as the bare item name.
    ProgramResult byDisplayName = RunGraphsTool({"!" + names[0]}, dir.Path());
    EXPECT_NE(byDisplayName.out.find("described as 0\n"), std::string::npos) << byDisplayName.err;

    // Only the owner and nobody else may enter the directory or the socket.
    struct stat st {};
    ASSERT_EQ(::stat(RotSocketPath(dir.Path(), ::getpid()).c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    // 077 covers all rights of group and others; a mode of 0600 or 0700 leaves 0.
    EXPECT_EQ(st.st_mode & 077, 0u);

    ASSERT_EQ(table->Revoke(cookies[0]), S_OK);
    listing = RunGraphsTool({}, dir.Path());
    EXPECT_FALSE(Lists(listing, names[0])) << listing.out;
    EXPECT_TRUE(Lists(listing, names[1])) << "the other registrations stay";
    ProgramResult gone = RunGraphsTool({names[0]}, dir.Path());
    EXPECT_EQ(gone.exitCode, 1);
    EXPECT_NE(gone.err.find("no running graph is registered as \"" + names[0] + "\""), std::string::npos) << gone.err;
    // AddRef returns the new count: one reference held by objects plus the one just added. A
    // reference left by the table or by a reading would make it 3.
    EXPECT_EQ(objects[0]->AddRef(), 2u) << "revoking released the object, and reading it kept no reference";
    objects[0]->Release();

    // Starts at 1, since the first cookie has been revoked above.
    for (std::size_t i = 1; i < cookies.size(); ++i) EXPECT_EQ(table->Revoke(cookies[i]), S_OK);
    listing = RunGraphsTool({}, dir.Path());
    for (auto& name : names) EXPECT_FALSE(Lists(listing, name));
}

// Runs the tool once for each row and checks its exit status and message together. In these rows 0
// is success, 1 means there was nothing to show and 2 means wrong arguments.
TEST(RunningObjectsOutside, ToolSaysClearlyWhatItCannotShow) {
    TempDir dir;
    auto table = TableIn(dir.Path());
    auto mute = MakeCom<Mute>();
    DWORD cookie = Register(table.Get(), mute->AsUnknown(), "Mute object");
    // Only the name is made here; the directory must not exist, neither before nor after the tool
    // has run.
    std::string missing = dir.Path() + "/not-made";

    struct Case {
        std::vector<std::string> args;
        std::string dir;
        int exitCode;
        std::string said;  // in the output for status 0, else in the errors
    } cases[] = {
        {{"--help"}, dir.Path(), 0, "Usage: vantaro-graphs [NAME]"},
        {{"-x"}, dir.Path(), 2, "unexpected argument \"-x\""},
        {{"one", "two"}, dir.Path(), 2, "unexpected argument \"two\""},
        {{"No such graph"}, dir.Path(), 1, "no running graph is registered as \"No such graph\""},
        {{"Mute object"}, dir.Path(), 1, "cannot describe itself"},
        {{}, missing, 1, "no running graphs"},
        {{"Mute object"}, missing, 1, "no running graph is registered as \"Mute object\""},
    };
    for (const Case& c : cases) {
        ProgramResult result = RunGraphsTool(c.args, c.dir);
        std::string where = c.args.empty() ? "(no arguments)" : c.args[0];
        EXPECT_EQ(result.exitCode, c.exitCode) << where << ": " << result.out << result.err;
        // Messages that go with a failure status are expected on the error stream, so that
        // ordinary output stays free of them.
        const std::string& text = c.exitCode == 0 ? result.out : result.err;
        EXPECT_NE(text.find(c.said), std::string::npos) << where << ": " << text;
    }
    EXPECT_FALSE(std::filesystem::exists(missing)) << "the tool makes no directory";
    EXPECT_EQ(table->Revoke(cookie), S_OK);
}

// How a registering process ends without revoking anything.
enum class Death { NormalExit, Exit, Abort, Kill };

class EndedProcesses : public ::testing::TestWithParam<Death> {};

// A forked child registers an object and then ends in the way the parameter says. The parent waits
// for it, registers an object of its own in the same directory, and checks that the tool shows the
// living entry only.
TEST_P(EndedProcesses, TheirEntriesGoAndTheLiveOnesStay) {
    TempDir dir;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        // Abort would otherwise be able to leave a core file behind.
        rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        // The process's own table, as the player uses it, publishing in dir.
        ::setenv("VANTARO_ROT_DIR", dir.Path().c_str(), 1);
        ComPtr<IRunningObjectTable> table;
        if (GetRunningObjectTable(0, table.Put()) != S_OK) ::_exit(3);
        auto object = MakeCom<Described>("doomed\n");
        // The name is built from the child's own pid, which the parent knows as the result of fork
        // and uses to look for the entry.
        Register(table.Get(), object->AsUnknown(), "Doomed pid " + Hex(::getpid()));
        char done = 1;
        if (::write(ready[1], &done, 1) != 1) ::_exit(3);
        switch (GetParam()) {
            // std::exit runs exit handlers and destructors of static objects, but not those of
            // locals, so the child's copy of dir does not delete the directory the parent still
            // uses. The other three endings skip the handlers as well.
            case Death::NormalExit: std::exit(0);
            case Death::Exit: ::_exit(0);
            case Death::Abort: std::abort();
            case Death::Kill: ::raise(SIGKILL);
        }
        ::_exit(4);
    }
    ::close(ready[1]);
    char done = 0;
    // If the child ends before it has registered, read returns 0 instead of 1. That works only
    // because the parent has closed its own write end; otherwise it would wait forever.
    ASSERT_EQ(::read(ready[0], &done, 1), 1) << "the child registered";
    ::close(ready[0]);
    int status = 0;
    // Once the child has been reaped its socket can no longer change by its own doing, so what
    // exists now is what it left.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    const std::string doomed = "Doomed pid " + Hex(child);
    const std::string socket = RotSocketPath(dir.Path(), child);
    if (GetParam() == Death::NormalExit)
        EXPECT_FALSE(std::filesystem::exists(socket)) << "a process that exits removes its socket";
    else
        ASSERT_TRUE(std::filesystem::exists(socket)) << "a process that dies leaves its socket behind";

    // Created only after the child is gone, so the table comes into a directory that may hold a
    // dead process's socket.
    auto table = TableIn(dir.Path());
    auto object = MakeCom<Described>("alive\n");
    DWORD cookie = Register(table.Get(), object->AsUnknown(), "Alive pid " + Hex(::getpid()));

    ProgramResult listing = RunGraphsTool({}, dir.Path());
    EXPECT_EQ(listing.exitCode, 0) << listing.err;
    EXPECT_FALSE(Lists(listing, doomed)) << listing.out;
    EXPECT_TRUE(Lists(listing, "Alive pid " + Hex(::getpid()))) << listing.out;
    // By now both a new registration and a listing have taken place; the check does not tell which
    // of them removed the socket.
    EXPECT_FALSE(std::filesystem::exists(socket)) << "the stale socket was removed";
    EXPECT_TRUE(std::filesystem::exists(RotSocketPath(dir.Path(), ::getpid())));
    ProgramResult shown = RunGraphsTool({doomed}, dir.Path());
    EXPECT_EQ(shown.exitCode, 1);
    EXPECT_EQ(table->Revoke(cookie), S_OK);
}

INSTANTIATE_TEST_SUITE_P(Deaths, EndedProcesses,
                         ::testing::Values(Death::NormalExit, Death::Exit, Death::Abort, Death::Kill),
                         [](const ::testing::TestParamInfo<Death>& death) {
                             // These strings become the last part of the test names, where gtest
                             // allows only letters, digits and underscores.
                             switch (death.param) {
                                 case Death::NormalExit: return std::string("NormalExit");
                                 case Death::Exit: return std::string("ExitWithoutRevoking");
                                 case Death::Abort: return std::string("Abort");
                                 case Death::Kill: return std::string("Killed");
                             }
                             // Reached only for a value outside the enum; it gives the function a
                             // result on every path.
                             return std::string();
                         });

// Connects to path; -1 when refused.
int ConnectTo(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The size plus one copies the terminating null too. The path with it must fit sun_path, which
    // has 108 bytes on Linux.
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    // The caller owns the descriptor and has to close it.
    return fd;
}

// Places a socket that never answers next to a working registration, and checks that the tool
// still lists the working one, succeeds, and names the silent process on its error stream.
TEST(RunningObjectsOutside, AProcessThatDoesNotAnswerIsSkippedWithANote) {
    TempDir dir;
    auto table = TableIn(dir.Path());
    auto object = MakeCom<Described>("answering\n");
    DWORD cookie = Register(table.Get(), object->AsUnknown(), "Answering");
    // A socket that takes connections and never reads them, as of a process
    // stopped in a debugger.
    const pid_t silent = 999999;
    // The name that a process with this id would use, so the tool takes the socket for a
    // registration.
    const std::string path = RotSocketPath(dir.Path(), silent);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // The kernel completes connections up to the backlog without any accept, so the tool does
    // connect and then waits for a reply that never comes.
    ASSERT_EQ(::listen(listener, 4), 0);

    ProgramResult listing = RunGraphsTool({}, dir.Path());
    EXPECT_EQ(listing.exitCode, 0) << listing.err;
    EXPECT_TRUE(Lists(listing, "Answering")) << listing.out;
    EXPECT_NE(listing.err.find("note: process 999999 did not answer"), std::string::npos) << listing.err;
    // A socket that still accepts connections belongs to something alive, so it must stay, unlike
    // that of a dead process.
    EXPECT_TRUE(std::filesystem::exists(path)) << "a live socket is not taken for a stale one";
    ::close(listener);
    EXPECT_EQ(table->Revoke(cookie), S_OK);
}

// Tests two barriers one after the other: first the file modes, then, with those opened, the
// server's own check of who is calling. Both checks run in a forked child under another user id
// and report through its exit code.
TEST(RunningObjectsOutside, AnotherUserCannotListOrRead) {
    // Without root RunUnprivileged would run the check as the same user, who is allowed to read.
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    TempDir dir;
    auto table = TableIn(dir.Path());
    auto object = MakeCom<Described>("private\n");
    const std::string name = "Private pid " + Hex(::getpid());
    DWORD cookie = Register(table.Get(), object->AsUnknown(), name);
    const std::string socket = RotSocketPath(dir.Path(), ::getpid());
    const std::string path = dir.Path();

    auto seesNothing = [&] {
        // The tool's own reading refuses a directory of another user, and even
        // ignoring that check nothing inside can be reached.
        if (CheckRotDirectory(path, false).find("belongs to another user") == std::string::npos) return false;
        RotClient client(path, 1000);
        std::string error;
        // Either a listed entry or a successful description counts as a leak.
        if (!client.List().empty() || client.Describe(name, &error)) return false;
        int fd = ConnectTo(socket);
        if (fd >= 0) ::close(fd);
        // The descriptor is already closed here; only its sign is used, to tell whether connecting
        // was possible.
        return fd < 0;
    };
    EXPECT_EQ(RunUnprivileged(seesNothing), UnprivilegedResult::Passed);

    // With the file modes opened up, the server itself still turns the peer away.
    ASSERT_EQ(::chmod(path.c_str(), 0711), 0);
    // Mode 0711 lets others pass through the directory, and connecting needs write permission on
    // the socket, which 0666 gives. Now only the server can refuse.
    ASSERT_EQ(::chmod(socket.c_str(), 0666), 0);
    auto getsNoAnswer = [&] {
        int fd = ConnectTo(socket);
        if (fd < 0) return false;  // the modes should have let us connect
        std::string request = "LIST\n";
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
        char buffer[256];
        ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        ::close(fd);
        // 0 means the server closed the connection without a word, and a negative value that it
        // was cut off; a single byte of answer makes the check fail.
        return n <= 0;
    };
    EXPECT_EQ(RunUnprivileged(getsNoAnswer), UnprivilegedResult::Passed);
    // Private again before the owner's tool runs, since a directory open to other users is
    // refused, as the next test shows with mode 0755.
    ASSERT_EQ(::chmod(path.c_str(), 0700), 0);

    ProgramResult ours = RunGraphsTool({}, path);
    EXPECT_TRUE(Lists(ours, name)) << "the owner still sees it: " << ours.err;
    EXPECT_EQ(table->Revoke(cookie), S_OK);
}

// Makes one directory that is accepted and several paths that must not be, then tries each bad
// path from both sides: a table that would publish there and a tool that would read there.
TEST(RunningObjectsOutside, AHostileDirectoryIsRefusedAndLeftAsItIs) {
    TempDir base;
    const std::string good = base.Path() + "/good";
    // With true the check may create what is missing; an empty string means that it found no
    // objection.
    ASSERT_EQ(CheckRotDirectory(good, true), "") << "a missing directory is made";
    struct stat st {};
    ASSERT_EQ(::stat(good.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    const std::string open = base.Path() + "/open";
    ASSERT_EQ(::mkdir(open.c_str(), 0700), 0);
    // chmod sets the mode exactly, while the mode given to mkdir is reduced by the umask.
    ASSERT_EQ(::chmod(open.c_str(), 0755), 0);
    const std::string link = base.Path() + "/link";
    // The link leads to the directory accepted above, so a refusal can come only from its being a
    // link.
    ASSERT_EQ(::symlink(good.c_str(), link.c_str()), 0);
    const std::string file = base.Path() + "/file";
    { std::ofstream(file) << "x"; }
    struct Case {
        std::string path;
        std::string reason;
    };
    std::vector<Case> cases = {{open, "open to other users"}, {link, "is a symbolic link"}, {file, "is not a directory"}};
    // Only root can give a directory to another user, so this case is left out otherwise.
    if (::geteuid() == 0) {
        const std::string foreign = base.Path() + "/foreign";
        ASSERT_EQ(::mkdir(foreign.c_str(), 0700), 0);
        ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
        cases.push_back({foreign, "belongs to another user"});
    }

    for (const Case& c : cases) {
        EXPECT_NE(CheckRotDirectory(c.path, true).find(c.reason), std::string::npos) << c.path;
        // Registering still works inside the process; nothing is published there.
        auto table = TableIn(c.path);
        auto object = MakeCom<Described>("hidden\n");
        DWORD cookie = Register(table.Get(), object->AsUnknown(), "Hidden");
        EXPECT_NE(cookie, 0u);
        ComPtr<IUnknown> found;
        // Found through the table inside this process, which needs no socket.
        EXPECT_EQ(table->GetObjectByName(u"!Hidden", found.Put()), S_OK);
        found.Reset();
        EXPECT_FALSE(std::filesystem::exists(RotSocketPath(c.path, ::getpid()))) << c.path;
        EXPECT_FALSE(std::filesystem::exists(RotSocketPath(good, ::getpid()))) << "not even behind the link";
        ProgramResult tool = RunGraphsTool({}, c.path);
        // Status 2 keeps a refused directory apart from one without any running graphs, which
        // gives 1.
        EXPECT_EQ(tool.exitCode, 2) << c.path;
        EXPECT_NE(tool.err.find("refusing to read the registrations"), std::string::npos) << tool.err;
        EXPECT_EQ(table->Revoke(cookie), S_OK);
    }
    // Looked at after both the table and the tool have used the path, so a mode changed by either
    // would show.
    ASSERT_EQ(::lstat(open.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u) << "a refused directory is not repaired";
}

}  // namespace
}  // namespace vantaro::test
