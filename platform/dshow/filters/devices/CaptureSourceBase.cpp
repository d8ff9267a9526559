/*
 * Runs the life of a live capture source, from choosing a device to pushing its samples.
 * SelectDevice fixes path_, without which type checks and activation are refused. Reposition then
 * opens the input, ReadStep reads it one packet at a time, and OnReaderStopped closes it. Derived
 * classes supply the formats and turn packets into samples, while this code decides whether a
 * capture is delivered and how it is stamped.
 */
#include "platform/dshow/filters/devices/CaptureSourceBase.h"

#include "platform/dshow/filters/devices/CapturePin.h"
#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/interfaces/EventCodes.h"

extern "C" {
#include <libavcodec/packet.h>
}

#include <chrono>
#include <limits>
#include <thread>
#include <vector>

namespace vantaro {

namespace {

// How long a reader waits before asking a device with nothing new again.
constexpr std::chrono::milliseconds kPollWait{2};

}  // namespace

CaptureSourceBase::CaptureSourceBase(const CLSID& clsid, std::u16string pinName, std::size_t queueCapacity)
    : PushSourceBase(clsid, std::nullopt) {
    auto pin = std::make_unique<CapturePin>(this, std::move(pinName), queueCapacity);
    // Taken before the move, because AddPin receives the ownership and leaves the local pointer
    // empty.
    pin_ = pin.get();
    AddPin(std::move(pin));
}

void* CaptureSourceBase::QueryOther(REFIID riid) {
    if (IDeviceSelect::Implements(riid)) return static_cast<IDeviceSelect*>(this);
    return nullptr;
}

HRESULT CaptureSourceBase::SelectDevice(LPCWSTR devicePath) {
    if (path_) return VFW_E_WRONG_STATE;
    auto path = ParseDevicePath(devicePath);
    if (!path || !Accepts(*path)) return E_INVALIDARG;
    HRESULT hr = Probe(*path);
    if (FAILED(hr)) return hr;
    // Stored only after Accepts and Probe succeed, so a failed choice leaves path_ empty and
    // another device can still be tried.
    path_ = std::move(path);
    return S_OK;
}

HRESULT CaptureSourceBase::GetState(DWORD dwMilliSecsTimeout, FILTER_STATE* State) {
    HRESULT hr = FilterBase::GetState(dwMilliSecsTimeout, State);
    return SUCCEEDED(hr) && *State == State_Paused ? VFW_S_CANT_CUE : hr;
}

HRESULT CaptureSourceBase::CheckPinType(PinBase*, const AM_MEDIA_TYPE& mt) {
    if (!path_) return VFW_E_NOT_CONNECTED;
    return SUCCEEDED(MatchType(mt, false)) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT CaptureSourceBase::GetPinType(PinBase*, int index, AM_MEDIA_TYPE* mt) {
    // Capability n sits at index n + 1, so index may equal the count: with 3 capabilities, 0 to 3
    // are valid and 3 reads capability 2.
    if (!path_ || index < 0 || index > CapabilityCount()) return VFW_S_NO_MORE_ITEMS;
    if (index == 0) return CurrentType(mt);
    std::vector<BYTE> caps(static_cast<std::size_t>(CapabilitySize()));
    return Capability(index - 1, mt, caps.data());
}

HRESULT CaptureSourceBase::ConnectPin(PinBase* pin, IPin* peer) {
    // Connecting with one of the capabilities' types chooses that format.
    HRESULT hr = MatchType(pin->MediaType(), true);
    if (FAILED(hr)) return hr;
    return PushSourceBase::ConnectPin(pin, peer);
}

HRESULT CaptureSourceBase::ChooseType(const AM_MEDIA_TYPE& mt) {
    if (!path_) return VFW_E_NOT_CONNECTED;
    if (State() != State_Stopped) return VFW_E_NOT_STOPPED;
    // This pass only tests, so the chosen format is untouched if the connected pin then refuses
    // the layout; the last call commits it. On a pin connected at 640x480, a change from 30 to 15
    // fps passes and 1280x720 does not.
    HRESULT hr = MatchType(mt, false);
    if (FAILED(hr)) return hr;
    if (pin_->IsConnected() && !SameLayout(pin_->MediaType(), mt)) return VFW_E_ALREADY_CONNECTED;
    return MatchType(mt, true);
}

HRESULT CaptureSourceBase::OnActive() {
    if (!path_) return VFW_E_NOT_CONNECTED;
    return PushSourceBase::OnActive();
}

HRESULT CaptureSourceBase::Reposition(Segment* segment) {
    segment->start = 0;
    segment->stop = std::numeric_limits<REFERENCE_TIME>::max();
    segment->rate = 1.0;
    first_ = true;
    if (input_) return S_OK;
    return DeviceInput::Open(*path_, OpenOptions(), &input_);
}

PushSourceBase::Reader CaptureSourceBase::MakeReader() {
    return [this](ReaderLink&) { return ReadStep(); };
}

// Closing waits until the reader has stopped because ReadStep uses input_ without a lock.
void CaptureSourceBase::OnReaderStopped() { input_.reset(); }

bool CaptureSourceBase::ReadStep() {
    if (!input_) return false;
    AVPacket* packet = av_packet_alloc();
    if (!packet) return false;
    const DeviceInput::Read read = input_->Next(packet);
    if (read == DeviceInput::Read::Again) {
        av_packet_free(&packet);
        // Without this wait, a nonblocking device with nothing new would make the reader spin.
        std::this_thread::sleep_for(kPollWait);
        return true;
    }
    if (read == DeviceInput::Read::Lost) {
        av_packet_free(&packet);
        if (!Stopping()) NotifyEvent(EC_DEVICE_LOST, reinterpret_cast<LONG_PTR>(static_cast<IBaseFilter*>(this)), 1);
        return false;
    }
    REFERENCE_TIME now = 0;
    // Live: a capture made while paused is never shown later; one the renderer has
    // no room for is already late.
    const bool running = State() == State_Running;
    if (running && !pin_->Queue().Full()) {
        SamplePtr sample = pool_.Get();
        REFERENCE_TIME duration = 0;
        if (Fill(packet, *sample, &duration)) {
            if (StreamTime(&now)) {
                // A 20 ms sound block read at stream time 1 s, with a lead of 20 ms, is stamped
                // 0.98 s to 1 s; with a lead of 0 the sample starts at now.
                const REFERENCE_TIME start = now - CaptureLead(duration);
                sample->SetTime(start, start + duration);
            }
            sample->SetSyncPoint(true);
            sample->SetDiscontinuity(first_);
            // Cleared only once a sample was filled, so captures dropped earlier do not use up the
            // discontinuity mark.
            first_ = false;
            pin_->Deliver(std::move(sample));
        }
    }
    av_packet_free(&packet);
    return true;
}

}  // namespace vantaro
