// The running-object-table protocol messages, both ways. The first byte picks
// the side:
//   even: a request as a client would send it, read off a socket the way the
//         server reads it and answered by a table holding an object that
//         describes itself and one that fails to (SAVE and PAGES find no
//         hooks here, so nothing is written or opened);
//   odd:  an answer as a server would send it, parsed as LIST and DESCRIBE
//         answers are.
// Names must also survive escaping: unescape(escape(x)) == x for every x, and
// the two fields of SAVE and PAGES split back as they were joined.
#include "platform/com/ComObject.h"
#include "platform/com/RotProtocol.h"
#include "platform/com/RunningObjectDescription.h"
#include "platform/com/SharedRotStore.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace vantaro;

namespace {

class Described : public ComObject<IRunningObjectDescription> {
public:
    explicit Described(bool works) : works_(works) {}
    HRESULT Describe(std::string* text) override {
        if (!works_) return E_FAIL;
        *text = "a graph\nwith two lines\n";
        return S_OK;
    }

private:
    bool works_;
};

SharedRotStore& Store() {
    static SharedRotStore* store = [] {
        // No directory: entries stay in the process, no socket is published.
        auto* s = new SharedRotStore([] { return std::string(); });
        s->Add(RotEntry{1, u"!FilterGraph 0015A2C8 pid 1F4", MakeCom<Described>(true)->AsUnknown(), {}});
        s->Add(RotEntry{2, u"!Failing\nobject", MakeCom<Described>(false)->AsUnknown(), {}});
        return s;
    }();
    return *store;
}

void ServeRequest(std::string_view bytes) {
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) std::abort();
    int size = 1 << 20;
    ::setsockopt(fds[0], SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
    ::setsockopt(fds[1], SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    SetSocketTimeouts(fds[1], 1000);
    bool sent = WriteAll(fds[0], bytes);
    ::shutdown(fds[0], SHUT_WR);
    std::optional<std::string> request = ReadUpTo(fds[1], kRotMaxRequest, true);
    ::close(fds[0]);
    ::close(fds[1]);
    if (!sent || !request) return;
    if (request->size() > kRotMaxRequest) std::abort();
    std::size_t end = request->find('\n');
    if (end == std::string::npos) return;
    request->resize(end);
    std::string answer = Store().Answer(*request);
    if (!answer.starts_with(kRotOk) && !answer.starts_with(kRotError)) std::abort();
}

void ParseAnswer(std::string_view bytes) {
    auto names = ParseRotListAnswer(bytes);
    if (names.has_value() != bytes.starts_with(kRotOk)) std::abort();
    std::string reason;
    auto description = ParseRotDescribeAnswer(bytes, &reason);
    if (description.has_value() != bytes.starts_with(kRotOk)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] % 2 == 0)
        ServeRequest(bytes);
    else
        ParseAnswer(bytes);
    auto back = UnescapeRotName(EscapeRotName(bytes));
    if (!back || *back != bytes) std::abort();
    std::string_view first = bytes.substr(0, bytes.size() / 2), second = bytes.substr(bytes.size() / 2);
    auto fields = SplitRotFields(JoinRotFields(first, second));
    if (!fields || fields->first != first || fields->second != second) std::abort();
    return 0;
}
