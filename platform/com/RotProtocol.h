// The line protocol between a process's running object table and outside
// tools, over the process's Unix-domain socket. One request per connection:
// the client sends one line, the server answers and closes.
//
//   "LIST\n"               -> "OK\n" and one escaped display name per line
//   "DESCRIBE <name>\n"    -> "OK\n" and the object's description, or
//                             "ERR <reason>\n" (unknown name, nothing to show)
//   "SAVE <name>\t<path>\n" -> the owner writes the object to the absolute path:
//                             "OK\n" or "ERR <reason>\n"
//   "PAGES <name>\t<part>\n" -> the owner opens the property pages of the part
//                             (a graph's filter, by its name): "OK\n" once they
//                             are open, or "ERR <reason>\n"
//
// Names and arguments are escaped so that one holding a line break stays one
// line, and one holding a tab stays one field.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vantaro {

inline constexpr std::string_view kRotListRequest = "LIST";
inline constexpr std::string_view kRotDescribeRequest = "DESCRIBE ";
inline constexpr std::string_view kRotSaveRequest = "SAVE ";
inline constexpr std::string_view kRotPagesRequest = "PAGES ";
inline constexpr std::string_view kRotOk = "OK\n";
inline constexpr std::string_view kRotError = "ERR ";
// The reason given for a name the process does not know.
inline constexpr std::string_view kRotUnknownName = "nothing is registered under that name";

// Longest request line a server reads; longest answer a client reads.
inline constexpr std::size_t kRotMaxRequest = 64 * 1024;
inline constexpr std::size_t kRotMaxAnswer = 16 * 1024 * 1024;

// Backslash, line feed, carriage return and tab written as \\, \n, \r and \t.
std::string EscapeRotName(std::string_view name);
// The inverse; nullopt for a stray backslash or an unknown escape.
std::optional<std::string> UnescapeRotName(std::string_view text);

// A SAVE or PAGES request's "<name>\t<argument>", both escaped; the inverse
// gives the two unescaped, or nullopt when there are not exactly two fields.
std::string JoinRotFields(std::string_view name, std::string_view argument);
std::optional<std::pair<std::string, std::string>> SplitRotFields(std::string_view text);

// The names of a LIST answer, unescaped, in order (lines that do not unescape
// are left out); nullopt when the answer is not OK.
std::optional<std::vector<std::string>> ParseRotListAnswer(std::string_view answer);
// A DESCRIBE answer: the description, or nullopt with the reason (without its
// line end) in *reason.
std::optional<std::string> ParseRotDescribeAnswer(std::string_view answer, std::string* reason);

// Socket I/O for both sides. Writes all of data (no SIGPIPE); false on failure.
bool WriteAll(int fd, std::string_view data);
// Reads until end of stream, the first line feed when toLineEnd is set, or
// limit bytes. nullopt on a read error or timeout, or when over the limit.
std::optional<std::string> ReadUpTo(int fd, std::size_t limit, bool toLineEnd);
// Sets the send and receive timeouts of a socket.
void SetSocketTimeouts(int fd, int milliseconds);

}  // namespace vantaro
