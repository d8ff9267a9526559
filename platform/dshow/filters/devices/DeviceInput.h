// One open device of the device library: a camera, an X screen or a sound input,
// opened with the options of the format chosen, read one packet (a picture, a
// block of sound) at a time. Reads of a device that may stall (a camera, a sound
// card) never block: with nothing new it answers Again, so that a reader can be
// stopped at once whatever the device does. The X screen is read when each picture
// is due (a read waits at most one frame interval): no polling between pictures.
#pragma once

#include "platform/com/HResult.h"
#include "platform/dshow/devices/DevicePath.h"

#include <map>
#include <memory>
#include <string>

struct AVFormatContext;
struct AVCodecParameters;
struct AVPacket;

namespace vantaro {

class DeviceInput {
public:
    using Options = std::map<std::string, std::string>;

    // The device opened, or the code that says why it cannot be (DeviceErrors.h).
    static HRESULT Open(const DevicePath& path, const Options& options, std::unique_ptr<DeviceInput>* input);
    ~DeviceInput();
    DeviceInput(const DeviceInput&) = delete;
    DeviceInput& operator=(const DeviceInput&) = delete;

    // What the device gives (its one stream).
    const AVCodecParameters& Stream() const;
    // The stream's frame rate as the device states it; 0/0 when it does not.
    int FrameRateNum() const;
    int FrameRateDen() const;

    enum class Read { Packet, Again, Lost };
    // Packet: *packet holds the next one (the caller unrefs it). Lost: the device
    // failed or went away; nothing more comes.
    Read Next(AVPacket* packet);

private:
    explicit DeviceInput(AVFormatContext* format) : format_(format) {}
    AVFormatContext* format_;
};

}  // namespace vantaro
