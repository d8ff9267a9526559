// A DVD graph made by the DVD graph builder from the test volume, with its
// navigator's interfaces and a record of the graph events it raised, which the
// waits collect while running the GUI.
#pragma once

#include "platform/dshow/interfaces/DvdInterfaces.h"
#include "platform/dshow/interfaces/GraphInterfaces.h"

#include <functional>
#include <string>
#include <vector>

namespace vantaro::test {

inline std::string FixturePath(const std::string& name) { return std::string(VANTARO_FIXTURE_DIR) + "/" + name; }
std::u16string Utf16(const std::string& text);

struct SeenEvent {
    LONG code = 0;
    LONG_PTR p1 = 0, p2 = 0;
};

class DvdGraph {
public:
    // Renders `volume` (a fixture name) after `prepare` has had the empty graph;
    // `hr` and `status` tell how it went.
    explicit DvdGraph(const std::string& volume, const std::function<void(IGraphBuilder*)>& prepare = {});
    ~DvdGraph();

    HRESULT hr = E_FAIL;
    AM_DVD_RENDERSTATUS status{};
    ComPtr<IDvdGraphBuilder> builder;
    ComPtr<IGraphBuilder> graph;
    ComPtr<IMediaControl> control;
    ComPtr<IMediaEvent> events;
    ComPtr<IDvdControl2> dvd;
    ComPtr<IDvdInfo2> info;
    std::vector<SeenEvent> seen;

    // Collects events while running the GUI until `done` holds; false after `seconds`.
    bool WaitUntil(const std::function<bool()>& done, int seconds = 20);
    // Waits for an event with that code (and P1, when given) after the first `from` seen.
    bool WaitForEvent(LONG code, std::optional<LONG_PTR> p1 = std::nullopt, std::size_t from = 0, int seconds = 20);
    bool Saw(LONG code, std::optional<LONG_PTR> p1 = std::nullopt, std::size_t from = 0) const;
    // The played place, or title 0 outside a title.
    DVD_PLAYBACK_LOCATION2 Location();
    static double Seconds(const DVD_HMSF_TIMECODE& tc) { return tc.bHours * 3600.0 + tc.bMinutes * 60.0 + tc.bSeconds; }
    double LocationSeconds() {
        auto l = Location();
        return Seconds(l.TimeCode) + l.TimeCode.bFrames / 25.0;
    }

private:
    void Drain();
};

}  // namespace vantaro::test
