// The base of a device source: a live source in the platform's sense, reading a
// device (DeviceInput.h) on PushSourceBase's reader thread and pushing what it
// captures through one output pin (CapturePin.h).
//
// The protocol it carries
// -----------------------
//  - The device is chosen once (IDeviceSelect::SelectDevice, as a device moniker
//    does): the source learns what the device offers (Probe) or fails with the
//    code that says why the device cannot be used.
//  - Going active (stopped -> paused) opens the device with the chosen format;
//    stopping closes it, so another program may use it while the graph is stopped.
//  - Live: nothing is delivered while paused (GetState answers VFW_S_CANT_CUE, so
//    the graph does not wait for pre-roll). Running, each sample is stamped with the
//    graph clock's stream time at the moment it was captured. When the pin's queue
//    is full (the renderer is behind) the new capture is dropped rather than queued:
//    what is shown stays recent and memory stays flat.
//  - A device that fails while the graph is active (unplugged camera, X display
//    gone) raises EC_DEVICE_LOST (this filter, 1) once and the reader ends; the
//    graph stays usable: stopping closes what is left of the device.
//
// What a source fills in
// ----------------------
//  - Accepts: whether a device path is of its kind; Probe: learns the device's
//    formats (the device may be opened and closed for that).
//  - OpenOptions: the device library's options for the chosen format.
//  - Fill: puts one captured packet into a sample (false drops it) and gives its
//    duration.
//  - The stream configuration: capabilities, the current type, choosing one
//    (the pin's IAMStreamConfig and its media types come from these).
#pragma once

#include "platform/dshow/base/PushSourceBase.h"
#include "platform/dshow/base/SamplePool.h"
#include "platform/dshow/devices/DevicePath.h"
#include "platform/dshow/filters/devices/DeviceInput.h"
#include "platform/dshow/interfaces/CaptureInterfaces.h"

#include <memory>
#include <optional>

namespace vantaro {

class CapturePin;

class CaptureSourceBase : public PushSourceBase, public IDeviceSelect {
public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override { return FilterBase::QueryInterface(riid, ppv); }
    ULONG AddRef() override { return FilterBase::AddRef(); }
    ULONG Release() override { return FilterBase::Release(); }

    // IDeviceSelect: E_INVALIDARG for a path of no known form or of another kind of
    // device, VFW_E_WRONG_STATE when a device is already chosen.
    HRESULT SelectDevice(LPCWSTR devicePath) override;
    // VFW_S_CANT_CUE while paused: a live source gives nothing to pre-roll.
    HRESULT GetState(DWORD dwMilliSecsTimeout, FILTER_STATE* State) override;

    // Pin hooks: the current type first, then each capability's type; a type any
    // capability covers is accepted, and connecting with it chooses it.
    HRESULT CheckPinType(PinBase* pin, const AM_MEDIA_TYPE& mt) override;
    HRESULT GetPinType(PinBase* pin, int index, AM_MEDIA_TYPE* mt) override;
    HRESULT ConnectPin(PinBase* pin, IPin* peer) override;

    // ---- stream configuration (the pin's IAMStreamConfig) ----
    virtual int CapabilityCount() const = 0;
    virtual int CapabilitySize() const = 0;
    // The type of capability `index` (its default settings) and its caps structure.
    virtual HRESULT Capability(int index, AM_MEDIA_TYPE* mt, BYTE* caps) const = 0;
    virtual HRESULT CurrentType(AM_MEDIA_TYPE* mt) const = 0;
    // While stopped: VFW_E_NOT_STOPPED otherwise. A type no capability covers is
    // VFW_E_INVALIDMEDIATYPE; on a connected pin only the rate may change
    // (VFW_E_ALREADY_CONNECTED for another layout or size).
    HRESULT ChooseType(const AM_MEDIA_TYPE& mt);

protected:
    CaptureSourceBase(const CLSID& clsid, std::u16string pinName, std::size_t queueCapacity);

    void* QueryOther(REFIID riid) override;
    virtual bool Accepts(const DevicePath& path) const = 0;
    virtual HRESULT Probe(const DevicePath& path) = 0;
    virtual DeviceInput::Options OpenOptions() const = 0;
    // packet: the library's packet; *duration its length in 100-ns units.
    virtual bool Fill(const void* packet, MediaSample& sample, REFERENCE_TIME* duration) = 0;
    // How long before the packet was read its capture began: 0 for a picture taken
    // when read, the duration for a block of sound that ends then.
    virtual REFERENCE_TIME CaptureLead(REFERENCE_TIME /*duration*/) const { return 0; }
    // Checks a type against the capabilities; takes it when `take`.
    virtual HRESULT MatchType(const AM_MEDIA_TYPE& mt, bool take) = 0;
    // Whether two types are of the same major type, subtype and layout (they may
    // differ in their rate).
    virtual bool SameLayout(const AM_MEDIA_TYPE& a, const AM_MEDIA_TYPE& b) const = 0;

    const DevicePath& Path() const { return *path_; }
    bool HasDevice() const { return path_.has_value(); }

private:
    HRESULT Reposition(Segment* segment) override;
    Reader MakeReader() override;
    void OnReaderStopped() override;
    HRESULT OnActive() override;
    bool ReadStep();

    CapturePin* pin_ = nullptr;
    std::optional<DevicePath> path_;
    std::unique_ptr<DeviceInput> input_;  // open while active
    SamplePool pool_{4};
    bool first_ = true;  // next delivered sample starts the stream
};

}  // namespace vantaro
