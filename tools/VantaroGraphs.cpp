// vantaro-graphs: shows the media graphs that this user's running Vantaro
// processes have registered for inspection. Without arguments it lists their
// names; with a name it prints that graph's filters, pins, connections, media
// types, state and position, as the owning process describes them.
//
// NAME --save FILE asks the owning process to save the graph as a graph file;
// --pages NAME FILTER asks it to open a filter's property pages on its screen.
// The tool never holds the graph itself: the owner does the work and answers.
#include "platform/com/RotClient.h"
#include "platform/com/RotDirectory.h"

#include "VantaroVersion.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace {

// These exit codes are also promised in the text that Usage prints, so the two must change
// together.
constexpr int kFound = 0;
constexpr int kNothing = 1;  // no graphs, no graph of that name, or the owner refused
constexpr int kTrouble = 2;  // bad arguments, unusable directory

// Requested help goes to stdout, while help after a usage error goes to stderr, so it does not mix
// with normal output.
void Usage(std::FILE* out) {
    std::fprintf(out,
                 "Usage: vantaro-graphs [NAME]\n"
                 "       vantaro-graphs NAME --save FILE\n"
                 "       vantaro-graphs --pages NAME FILTER\n"
                 "       vantaro-graphs --version\n"
                 "\n"
                 "Without NAME, lists the media graphs your running Vantaro programs have\n"
                 "registered, one name per line (for example \"FilterGraph 0015A2C8 pid 1F4\").\n"
                 "With NAME, prints that graph: its filters with their names and class ids,\n"
                 "their pins, connections and media types, the graph's state, position and\n"
                 "duration. Reading a graph does not change it.\n"
                 "\n"
                 "--save FILE: the program that owns the graph saves it as a graph file FILE\n"
                 "(relative to the current directory), replacing it once the new one is complete.\n"
                 "--pages NAME FILTER: the program that owns the graph opens the property pages\n"
                 "of its filter FILTER on its own screen; the tool returns once they are open.\n"
                 "\n"
                 "Only your own graphs are shown. The registrations live in\n"
                 "$XDG_RUNTIME_DIR/vantaro-rot, or /tmp/vantaro-rot-<uid> without it;\n"
                 "$VANTARO_ROT_DIR names another directory.\n"
                 "\n"
                 "Exit status: 0 when something was shown or done, 1 when there are no graphs\n"
                 "or none of that name, or the owner refused (no such filter, no pages, the\n"
                 "file cannot be written), 2 on a usage error or an unusable directory.\n");
}

// Item names are shown without the "!" the table's monikers put before them.
std::string_view Shown(std::string_view name) { return name.starts_with('!') ? name.substr(1) : name; }

// Called after each request to the client, before its result is reported. Notes go to stderr,
// which keeps the list or description on stdout free of them.
void PrintNotes(const vantaro::RotClient& client) {
    for (const std::string& note : client.Notes()) std::fprintf(stderr, "vantaro-graphs: note: %s\n", note.c_str());
}

}  // namespace

// Arguments are parsed completely before the directory is looked at, so a usage error is reported
// even when no graph is registered.
int main(int argc, char** argv) {
    std::string name;
    bool haveName = false;
    std::string pagesFilter;
    bool pages = false;
    std::string saveFile;
    bool save = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // May stand before or after the graph's name. A second --save, or one combined with
        // --pages, fails this condition and ends up in the branch for unexpected arguments.
        if (arg == "--save" && !pages && !save) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "vantaro-graphs: --save takes a file name\n\n");
                Usage(stderr);
                return kTrouble;
            }
            // The next argument is taken whatever it looks like, so a file name may begin with a
            // dash.
            saveFile = argv[++i];
            save = true;
            continue;
        }
        // This option brings its own graph name, so it is refused once a name was given. It also
        // sets haveName, so a further plain argument is refused too.
        if (arg == "--pages" && !haveName && !pages && !save) {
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
        // Answered as soon as it is reached, without looking at later arguments or at the
        // registrations; a bad argument before it still wins.
        if (arg == "--help" || arg == "-h") {
            Usage(stdout);
            return kFound;
        }
        if (arg == "--version") {
            std::printf("vantaro-graphs %s\n", VANTARO_VERSION);
            return kFound;
        }
        // Allows a graph name that begins with a dash. Options are still recognised after that
        // name, so "-- NAME --save FILE" works, while a lone "--" at the end is reported as
        // unexpected.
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

    // Can only be checked after the loop, because the name may follow --save.
    if (save && !haveName) {
        std::fprintf(stderr, "vantaro-graphs: --save needs the name of a graph\n\n");
        Usage(stderr);
        return kTrouble;
    }
    if (save) {
        std::error_code error;
        // The owning process writes the file and may have another current directory, so the path
        // is made absolute here. Run from /tmp, "out/../graph.grf" is sent as "/tmp/graph.grf".
        std::filesystem::path absolute = std::filesystem::absolute(saveFile, error);
        // An empty name is refused explicitly, so it never reaches the owner.
        if (error || saveFile.empty()) {
            std::fprintf(stderr, "vantaro-graphs: cannot use \"%s\" as a file name\n", saveFile.c_str());
            return kTrouble;
        }
        // Purely textual: "." and ".." are folded without looking at the disk or following links.
        saveFile = absolute.lexically_normal().string();
    }

    std::string dir = vantaro::DefaultRotDirectory();
    struct stat st {};
    // A missing directory just means that nothing is registered, so the status is 1 and not 2.
    // lstat does not follow a link, so even a dangling one passes here and goes on to the check
    // below.
    if (::lstat(dir.c_str(), &st) != 0) {
        // Both formats take exactly one string, so the one without a name ends in %s and is given
        // an empty text.
        std::fprintf(stderr, haveName ? "vantaro-graphs: no running graph is registered as \"%s\"\n"
                                      : "vantaro-graphs: no running graphs%s\n",
                     haveName ? name.c_str() : "");
        return kNothing;
    }
    // An empty result means the directory is usable. The check comes before the client is created,
    // so registrations in a refused directory are not read.
    if (std::string problem = vantaro::CheckRotDirectory(dir, false); !problem.empty()) {
        std::fprintf(stderr, "vantaro-graphs: refusing to read the registrations: %s\n", problem.c_str());
        return kTrouble;
    }

    vantaro::RotClient client(dir);
    if (haveName) {
        std::string error;
        if (save || pages) {
            // The parser never lets both flags be set, so a request that is not a save is for
            // pages.
            bool done = save ? client.Save(name, saveFile, &error) : client.Pages(name, pagesFilter, &error);
            PrintNotes(client);
            if (!done) {
                std::fprintf(stderr, "vantaro-graphs: %s\n", error.c_str());
                return kNothing;
            }
            if (save)
                std::printf("Saved %s\n", saveFile.c_str());
            else
                std::printf("Opened the property pages of \"%s\"\n", pagesFilter.c_str());
            return kFound;
        }
        // An empty result means failure, with the reason in `error`. That counts as status 1, the
        // same as a refused save.
        auto text = client.Describe(name, &error);
        PrintNotes(client);
        if (!text) {
            std::fprintf(stderr, "vantaro-graphs: %s\n", error.c_str());
            return kNothing;
        }
        // A string_view need not end in a null character, so its length is passed as the
        // precision. The description is printed as received, with no line break added.
        std::printf("Graph: %.*s\n%s", static_cast<int>(Shown(name).size()), Shown(name).data(), text->c_str());
        return kFound;
    }

    auto names = client.List();
    PrintNotes(client);
    // An existing directory can still hold no running graph; this ends with the same status as a
    // missing one.
    if (names.empty()) {
        std::fprintf(stderr, "vantaro-graphs: no running graphs\n");
        return kNothing;
    }
    for (const auto& entry : names) {
        // The view points into entry.name, so it must be used while `names` is alive. An entry
        // "!FilterGraph 0015A2C8 pid 1F4" is listed without its first character.
        std::string_view shown = Shown(entry.name);
        std::printf("%.*s\n", static_cast<int>(shown.size()), shown.data());
    }
    return kFound;
}
