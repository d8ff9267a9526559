#include "platform/win/desktop/DesktopRecovery.h"

#include "platform/win/desktop/DesktopBackground.h"
#include "platform/win/desktop/DesktopOverlay.h"
#include "platform/win/system/RegistryStore.h"
#include "platform/win/painting/SystemColors.h"
#include "platform/win/desktop/SystemParameters.h"
#include "platform/win/system/X11Display.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <future>
#include <optional>
#include <sstream>

namespace vantaro {

namespace {

constexpr const char* kRecordKey = "Software\\Vantaro\\Desktop Recovery";
constexpr const char* kDesktopKey = "Control Panel\\Desktop";

struct Record {
    std::string owner;
    std::string display;
    bool hasWallpaper = false;
    std::string wallpaper;
    COLORREF colour = 0;
    DesktopBackground::Published published;
};

std::optional<Record> kept;  // this process's record
// Dropping the record after a restore waits for the disk (the store is synced); it
// runs beside the GUI, and the next Save waits for it first, so that records come
// and go in order.
std::future<void> dropping;

void FinishDropping() {
    if (dropping.valid()) dropping.get();
}

// "pid start-time": the start time (in clock ticks since boot) tells a reused pid apart.
std::string ProcessIdentity(long pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(stat, text)) return "";
    // The command name may hold blanks; fields go on after its closing parenthesis.
    const auto close = text.rfind(')');
    if (close == std::string::npos) return "";
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    for (int i = 3; i <= 22 && fields >> field; ++i)
        if (i == 22) return std::to_string(pid) + " " + field;
    return "";
}

bool OwnerAlive(const std::string& owner) {
    std::istringstream in(owner);
    long pid = 0;
    if (!(in >> pid) || pid <= 0) return false;
    return ProcessIdentity(pid) == owner;
}

RegistryStore& RecordStore(RegistryStore::Durability durability) {
    static RegistryStore synced(RegistryStore::DefaultPath() + "-desktop-recovery", RegistryStore::Durability::Synced);
    static RegistryStore unsynced(synced.Path(), RegistryStore::Durability::Unsynced);
    return durability == RegistryStore::Durability::Synced ? synced : unsynced;
}

void Write(const Record& r) {
    // Only a wallpaper value of the registry outlives the system's crash.
    RecordStore(r.hasWallpaper ? RegistryStore::Durability::Synced : RegistryStore::Durability::Unsynced)
        .ReplaceValues(
        kRecordKey, {{"Owner", r.owner},
                     {"Display", r.display},
                     {"HasWallpaper", r.hasWallpaper ? "1" : "0"},
                     {"Wallpaper", r.wallpaper},
                     {"Colour", std::to_string(r.colour)},
                     {"RootPixmap", std::to_string(r.published.rootPixmap)},
                     {"SetRootPixmap", std::to_string(r.published.setRootPixmap)}});
}

std::optional<Record> Read(RegistryStore& store) {
    auto owner = store.ReadString(kRecordKey, "Owner");
    if (!owner) return std::nullopt;
    auto get = [&](const char* name) { return store.ReadString(kRecordKey, name).value_or(""); };
    auto number = [&](const char* name) {
        try {
            return std::stoul(get(name));
        } catch (const std::exception&) {
            return 0ul;  // a damaged field restores nothing of its own
        }
    };
    Record r;
    r.owner = *owner;
    r.display = get("Display");
    r.hasWallpaper = get("HasWallpaper") == "1";
    r.wallpaper = get("Wallpaper");
    r.colour = static_cast<COLORREF>(number("Colour"));
    r.published.rootPixmap = number("RootPixmap");
    r.published.setRootPixmap = number("SetRootPixmap");
    return r;
}

void PutBack(const Record& r) {
    RegistryStore& store = RegistryStore::CurrentUser();
    if (r.hasWallpaper && store.ValueExists(kDesktopKey, "WallPaper"))
        store.WriteString(kDesktopKey, "WallPaper", r.wallpaper);
    const int index = COLOR_BACKGROUND;
    SetSysColors(1, &index, &r.colour);  // applies the colour (and wallpaper) to the root
    if (r.published.rootPixmap) DesktopBackground::Instance().PutBack(r.published);
    DesktopOverlay::RepaintDesktopWindows();  // what the dead program drew onto them goes
}

}  // namespace

const char* DesktopRecovery::Key() { return kRecordKey; }

RegistryStore& DesktopRecovery::Store() { return RecordStore(RegistryStore::Durability::Synced); }

void DesktopRecovery::Save() {
    if (kept) return;  // the desktop as it was before the first change counts
    FinishDropping();
    Record r;
    r.owner = ProcessIdentity(static_cast<long>(::getpid()));
    r.display = X11DisplayName();
    RegistryStore& store = RegistryStore::CurrentUser();
    auto wallpaper = store.ReadString(kDesktopKey, "WallPaper");
    r.hasWallpaper = wallpaper.has_value();
    r.wallpaper = wallpaper.value_or("");
    r.colour = GetSysColor(COLOR_BACKGROUND);
    r.published = DesktopBackground::Instance().Current();
    // A record of a live program (another one in desktop playback) stays.
    if (auto existing = Read(Store()); !existing || !OwnerAlive(existing->owner)) Write(r);
    kept = r;
}

void DesktopRecovery::Restore() {
    if (!kept) return;
    if (kept->published.rootPixmap) DesktopBackground::Instance().PutBack(kept->published);
    const std::string owner = kept->owner;
    kept.reset();
    FinishDropping();
    // Registered after the store came to be, so it runs before the store goes.
    static const bool finishedAtExit = (std::atexit([] { FinishDropping(); }), true);
    (void)finishedAtExit;
    dropping = std::async(std::launch::async, [owner] {
        try {
            if (auto existing = Read(Store()); existing && existing->owner == owner) Store().DeleteKey(kRecordKey);
        } catch (const RegistryStoreError&) {
            // The desktop is back; a record left behind only describes it as it is now.
        }
    });
}

void DesktopRecovery::Flush() { FinishDropping(); }

bool DesktopRecovery::RecoverAbandoned() {
    bool recovered = false;
    // The record's own store, then the registry, where earlier versions kept it.
    for (RegistryStore* store : {&Store(), &RegistryStore::CurrentUser()}) {
        try {
            std::optional<Record> r = Read(*store);
            if (!r || OwnerAlive(r->owner) || r->display != X11DisplayName() || r->display.empty()) continue;
            PutBack(*r);
            store->DeleteKey(kRecordKey);
            recovered = true;
        } catch (const RegistryStoreError&) {
            // an unreadable store keeps its record for a later start
        }
    }
    return recovered;
}

}  // namespace vantaro
