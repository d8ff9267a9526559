/*
 * Turns names, arguments and answers into protocol text and back, and moves that text over a
 * socket. Escaping runs before fields or lines are put together, and parsing cuts at raw tabs and
 * line feeds before it unescapes, so a separator inside a name is not taken for a real one. The
 * answer parsers expect a whole answer, which ReadUpTo delivers once the peer closes.
 * SetSocketTimeouts bounds the waits inside WriteAll and ReadUpTo.
 */
#include "RotProtocol.h"

#include <cerrno>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace vantaro {

std::string EscapeRotName(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    // Going byte by byte suits UTF-8: its multi-byte characters hold no byte below 0x80, so none
    // of them matches a case.
    for (char c : name) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default: out += c;
        }
    }
    return out;
}

std::optional<std::string> UnescapeRotName(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (++i == text.size()) return std::nullopt;
        switch (text[i]) {
            case '\\': out += '\\'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            default: return std::nullopt;
        }
    }
    return out;
}

std::string JoinRotFields(std::string_view name, std::string_view argument) {
    return EscapeRotName(name) + "\t" + EscapeRotName(argument);
}

std::optional<std::pair<std::string, std::string>> SplitRotFields(std::string_view text) {
    std::size_t tab = text.find('\t');
    // Escaped fields hold no raw tab, so a second one means a malformed request. An empty argument
    // still counts as a field.
    if (tab == std::string_view::npos || text.find('\t', tab + 1) != std::string_view::npos) return std::nullopt;
    auto name = UnescapeRotName(text.substr(0, tab));
    auto argument = UnescapeRotName(text.substr(tab + 1));
    if (!name || !argument) return std::nullopt;
    return std::pair(std::move(*name), std::move(*argument));
}

std::optional<std::vector<std::string>> ParseRotListAnswer(std::string_view answer) {
    if (!answer.starts_with(kRotOk)) return std::nullopt;
    std::vector<std::string> names;
    std::string_view rest = answer.substr(kRotOk.size());
    while (!rest.empty()) {
        std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        // A last line without a line feed is still taken, as npos makes line the whole rest.
        // "OK\n" alone gives an empty list, not nullopt.
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (auto name = UnescapeRotName(line)) names.push_back(std::move(*name));
    }
    return names;
}

std::optional<std::string> ParseRotDescribeAnswer(std::string_view answer, std::string* reason) {
    if (answer.starts_with(kRotOk)) return std::string(answer.substr(kRotOk.size()));
    std::string_view why = answer.starts_with(kRotError) ? answer.substr(kRotError.size()) : answer;
    while (!why.empty() && why.back() == '\n') why.remove_suffix(1);
    *reason = std::string(why);
    return std::nullopt;
}

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        // send may take only part of the data; the loop goes on with the remainder.
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

std::optional<std::string> ReadUpTo(int fd, std::size_t limit, bool toLineEnd) {
    std::string data;
    char buffer[4096];
    for (;;) {
        ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) return data;
        data.append(buffer, static_cast<std::size_t>(n));
        // Exactly limit bytes pass. This comes before the line feed test, so a complete line in an
        // oversized read is refused.
        if (data.size() > limit) return std::nullopt;
        if (toLineEnd && data.find('\n') != std::string::npos) return data;
    }
}

void SetSocketTimeouts(int fd, int milliseconds) {
    timeval tv{};
    // 1500 ms becomes 1 s and 500000 µs; 0 turns the timeouts off.
    tv.tv_sec = milliseconds / 1000;
    tv.tv_usec = (milliseconds % 1000) * 1000;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

}  // namespace vantaro
