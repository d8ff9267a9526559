// vantaro-graphs: shows the media graphs that this user's running Vantaro
// processes have registered for inspection. Without arguments it lists their
// names; with a name it prints that graph's filters, pins, connections, media
// types, state and position, as the owning process describes them.
//
// --pages NAME FILTER asks for a filter's property pages. The running object
// table gives this tool a text description of a graph, never the filters
// themselves, so it checks that the graph has the filter and says that its
// pages open only inside the program that owns the graph.
#include "platform/com/RotClient.h"
#include "platform/com/RotDirectory.h"

#include "VantaroVersion.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace {

constexpr int kFound = 0;
constexpr int kNothing = 1;  // no graphs, or no graph of that name
constexpr int kTrouble = 2;  // bad arguments, unusable directory
constexpr int kOutOfReach = 3;  // --pages: the filter is there, its pages are not reachable from here

void Usage(std::FILE* out) {
    std::fprintf(out,
                 "Usage: vantaro-graphs [NAME]\n"
                 "       vantaro-graphs --pages NAME FILTER\n"
                 "       vantaro-graphs --version\n"
                 "\n"
                 "Without NAME, lists the media graphs your running Vantaro programs have\n"
                 "registered, one name per line (for example \"FilterGraph 0015A2C8 pid 1F4\").\n"
                 "With NAME, prints that graph: its filters with their names and class ids,\n"
                 "their pins, connections and media types, the graph's state, position and\n"
                 "duration. Reading a graph does not change it.\n"
                 "\n"
                 "--pages NAME FILTER: a filter's property pages open only inside the program\n"
                 "that owns the graph; this tool reads a description of the graph and cannot\n"
                 "reach the filter, so it checks that the graph has FILTER and says so.\n"
                 "\n"
                 "Only your own graphs are shown. The registrations live in\n"
                 "$XDG_RUNTIME_DIR/vantaro-rot, or /tmp/vantaro-rot-<uid> without it;\n"
                 "$VANTARO_ROT_DIR names another directory.\n"
                 "\n"
                 "Exit status: 0 when something was shown, 1 when there are no graphs or\n"
                 "none of that name (or no such filter), 2 on a usage error or an unusable\n"
                 "directory, 3 when --pages found the filter but cannot open its pages.\n");
}

// Item names are shown without the "!" the table's monikers put before them.
std::string_view Shown(std::string_view name) { return name.starts_with('!') ? name.substr(1) : name; }

void PrintNotes(const vantaro::RotClient& client) {
    for (const std::string& note : client.Notes()) std::fprintf(stderr, "vantaro-graphs: note: %s\n", note.c_str());
}

// Whether the description lists a filter of that name (its line: two spaces,
// the quoted name, then its class or the line's end).
bool HasFilter(const std::string& description, const std::string& filter) {
    const std::string line = "\n  \"" + filter + "\"";
    for (std::size_t at = description.find(line); at != std::string::npos; at = description.find(line, at + 1)) {
        char next = at + line.size() < description.size() ? description[at + line.size()] : '\n';
        if (next == ' ' || next == '\n') return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    std::string name;
    bool haveName = false;
    std::string pagesFilter;
    bool pages = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--pages" && !haveName && !pages) {
            if (i + 2 >= argc) {
                std::fprintf(stderr, "vantaro-graphs: --pages takes a graph name and a filter name\n\n");
                Usage(stderr);
                return kTrouble;
            }
            name = argv[++i];
            pagesFilter = argv[++i];
            haveName = pages = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            Usage(stdout);
            return kFound;
        }
        if (arg == "--version") {
            std::printf("vantaro-graphs %s\n", VANTARO_VERSION);
            return kFound;
        }
        if (arg == "--" && i + 1 < argc && !haveName) {
            name = argv[++i];
            haveName = true;
        } else if (arg.starts_with('-') || haveName) {
            std::fprintf(stderr, "vantaro-graphs: unexpected argument \"%s\"\n\n", argv[i]);
            Usage(stderr);
            return kTrouble;
        } else {
            name = arg;
            haveName = true;
        }
    }

    std::string dir = vantaro::DefaultRotDirectory();
    struct stat st {};
    if (::lstat(dir.c_str(), &st) != 0) {
        std::fprintf(stderr, haveName ? "vantaro-graphs: no running graph is registered as \"%s\"\n"
                                      : "vantaro-graphs: no running graphs%s\n",
                     haveName ? name.c_str() : "");
        return kNothing;
    }
    if (std::string problem = vantaro::CheckRotDirectory(dir, false); !problem.empty()) {
        std::fprintf(stderr, "vantaro-graphs: refusing to read the registrations: %s\n", problem.c_str());
        return kTrouble;
    }

    vantaro::RotClient client(dir);
    if (haveName) {
        std::string error;
        auto text = client.Describe(name, &error);
        PrintNotes(client);
        if (!text) {
            std::fprintf(stderr, "vantaro-graphs: %s\n", error.c_str());
            return kNothing;
        }
        if (pages) {
            if (!HasFilter("\n" + *text, pagesFilter)) {
                std::fprintf(stderr, "vantaro-graphs: the graph \"%s\" has no filter \"%s\"\n", name.c_str(),
                             pagesFilter.c_str());
                return kNothing;
            }
            std::fprintf(stderr,
                         "vantaro-graphs: the graph \"%s\" has the filter \"%s\", but its property pages open only\n"
                         "inside the program that owns the graph: this tool reads a description of the graph\n"
                         "and cannot reach the filter itself\n",
                         name.c_str(), pagesFilter.c_str());
            return kOutOfReach;
        }
        std::printf("Graph: %.*s\n%s", static_cast<int>(Shown(name).size()), Shown(name).data(), text->c_str());
        return kFound;
    }

    auto names = client.List();
    PrintNotes(client);
    if (names.empty()) {
        std::fprintf(stderr, "vantaro-graphs: no running graphs\n");
        return kNothing;
    }
    for (const auto& entry : names) {
        std::string_view shown = Shown(entry.name);
        std::printf("%.*s\n", static_cast<int>(shown.size()), shown.data());
    }
    return kFound;
}
