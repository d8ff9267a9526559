// TMediaPlayerService: a player on the session bus as an MPRIS 2 media player
// (org.mpris.MediaPlayer2 and org.mpris.MediaPlayer2.Player at /org/mpris/MediaPlayer2,
// bus name org.mpris.MediaPlayer2.vantaro, or ...vantaro.instance<pid> when another
// player holds that), so that desktop shells, playerctl and the keyboard's media keys
// drive it. What it answers and does comes from the callbacks it is given; the player
// tells it when properties changed or the position jumped, and it signals that.
//
// Calls from the bus arrive on the GUI thread through its loop. Without a session bus
// (or when the bus refuses the name) the service is simply not on the bus.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vantaro {

enum class TPlaybackStatus { Stopped, Playing, Paused };

// What is published of the open file; the default value stands for no file.
struct TMediaPlayerMetadata {
    std::string TrackId;  // an object path, new for each file opened
    std::int64_t Length = 0;  // microseconds
    std::u16string Title;
    std::u16string File;  // a local path, published as its file URL

    bool Empty() const { return TrackId.empty(); }
    bool operator==(const TMediaPlayerMetadata&) const = default;
};

// Times and positions in microseconds; volume 0.0 .. 1.0.
struct TMediaPlayerCallbacks {
    std::function<void()> Play;
    std::function<void()> Pause;
    std::function<void()> PlayPause;
    std::function<void()> Stop;
    std::function<void(std::int64_t Offset)> Seek;
    // Only called for the track the metadata names, as the protocol says.
    std::function<void(std::int64_t Position)> SetPosition;
    std::function<std::int64_t()> Position;
    std::function<double()> Volume;
    std::function<void(double Value)> SetVolume;
    std::function<TPlaybackStatus()> PlaybackStatus;
    std::function<TMediaPlayerMetadata()> Metadata;
    std::function<bool()> CanPlay;  // also CanPause
    std::function<bool()> CanSeek;
    std::function<void()> Raise;
    std::function<void()> Quit;
};

class TMediaPlayerService {
public:
    // Every callback must be set. Registers on the session bus.
    explicit TMediaPlayerService(TMediaPlayerCallbacks Callbacks);
    ~TMediaPlayerService();
    TMediaPlayerService(const TMediaPlayerService&) = delete;
    TMediaPlayerService& operator=(const TMediaPlayerService&) = delete;

    // Whether it is on the bus; the name it has there.
    bool Registered() const { return !FServiceName.empty(); }
    const std::string& ServiceName() const { return FServiceName; }

    // Sends PropertiesChanged for these properties of the Player interface with their
    // values read now. Throws std::invalid_argument for a name it does not have.
    void PropertiesChanged(const std::vector<std::string>& Names);
    // Sends Seeked: the position jumped to Position.
    void Seeked(std::int64_t Position);
    // Leaves the bus for good (also done when it goes).
    void Leave();

private:
    class TBusObject;
    TMediaPlayerCallbacks FCallbacks;
    std::unique_ptr<TBusObject> FObject;
    std::string FServiceName;
};

}  // namespace vantaro
