// The system device enumerator on the test machine: the X screen the tests run
// on is a video input, ALSA's null device is an audio input and output where
// ALSA lists it, cameras appear only where the machine has them, and the graph's
// own filters are listed by category.
#include "platform/com/CoCreateInstance.h"
#include "platform/com/PropertyBag.h"
#include "platform/dshow/ffmpeg/DeviceLibrary.h"
#include "platform/dshow/interfaces/CaptureInterfaces.h"
#include "platform/dshow/interfaces/Uuids.h"

#include <alsa/asoundlib.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace vantaro::test {
namespace {

// Lists a category through the system device enumerator, flattens each moniker into a record, and
// compares the records with what the machine itself reports: the DISPLAY variable, the nodes in
// /dev and ALSA's own hints. The record keeps the moniker so that a test can bind the very device
// it found and check the class of the resulting filter. What depends on the machine is checked
// only where the machine has it. A last test loads the device library directly, without the
// enumerator.
struct Listed {
    std::u16string friendlyName;
    std::u16string path;
    ComPtr<IMoniker> moniker;
};

// A failed read and a value that is not a string both give an empty string, so a missing property
// shows up as an empty field and not as a test failure.
std::u16string Read(IPropertyBag* bag, const char16_t* name) {
    Variant value;
    if (FAILED(bag->Read(name, &value, nullptr)) || !value.String()) return u"";
    return *value.String();
}

// Holds the enumerator to its two valid answers: S_OK with a list, or S_FALSE with a null one. Any
// other code is recorded as a failure and still returns an empty vector. The optional result lets
// a caller check which answer came.
std::vector<Listed> Devices(REFCLSID category, HRESULT* result = nullptr) {
    ComPtr<ICreateDevEnum> devices;
    EXPECT_EQ(CoCreateInstanceAs(CLSID_SystemDeviceEnum, devices.Put()), S_OK);
    ComPtr<IEnumMoniker> list;
    HRESULT hr = devices->CreateClassEnumerator(category, list.Put(), 0);
    if (result) *result = hr;
    std::vector<Listed> found;
    if (hr != S_OK) {
        EXPECT_EQ(hr, S_FALSE);
        EXPECT_FALSE(list) << "no enumerator for an empty category";
        return found;
    }
    ComPtr<IMoniker> moniker;
    // Next returns S_OK only when it delivers the one moniker asked for, so the end of the list
    // stops the loop.
    while (list->Next(1, moniker.Put(), nullptr) == S_OK) {
        ComPtr<IPropertyBag> bag;
        EXPECT_EQ(moniker->BindToStorage(nullptr, nullptr, IPropertyBag::iid, bag.PutVoid()), S_OK);
        found.push_back({Read(bag.Get(), u"FriendlyName"), Read(bag.Get(), u"DevicePath"), moniker});
        EXPECT_FALSE(found.back().friendlyName.empty());
    }
    return found;
}

// The result points into the caller's vector, so that vector must outlive it and stay unchanged.
// Null means no device has this path.
const Listed* WithPath(const std::vector<Listed>& devices, const std::u16string& path) {
    for (const auto& d : devices)
        if (d.path == path) return &d;
    return nullptr;
}

// Walks ALSA's null-terminated hint array over all cards. A hint without an IOID serves both
// directions, so a "null" entry with no IOID matches "Input" as well as "Output". If the hints
// can't be read the answer is false, and the checks that depend on it are skipped.
bool AlsaLists(const char* name, const char* direction) {
    void** hints = nullptr;
    bool found = false;
    if (snd_device_name_hint(-1, "pcm", &hints) < 0) return false;
    for (void** h = hints; *h && !found; ++h) {
        char* n = snd_device_name_get_hint(*h, "NAME");
        char* io = snd_device_name_get_hint(*h, "IOID");
        found = n && std::string(n) == name && (!io || std::string(io) == direction);
        // The hint strings belong to the caller and are freed one by one, while the array has its
        // own release function. Freeing a null string does nothing.
        free(n);
        free(io);
    }
    snd_device_name_free_hint(hints);
    return found;
}

// Turns each byte into one UTF-16 unit, which is correct for ASCII text only.
std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

TEST(DeviceEnumeration, TheTestScreenIsAVideoInputAndCamerasOnlyWhereThereAreAny) {
    const auto devices = Devices(CLSID_VideoInputDeviceCategory);
    std::string display = std::getenv("DISPLAY");
    // Adds the screen number when DISPLAY leaves it out, to match the full form in the device
    // path. The dot is looked for after the last colon, so dots in a host name don't count: ":99"
    // becomes ":99.0", "my.host:1" becomes "my.host:1.0" and ":0.1" stays as it is.
    if (display.find('.', display.rfind(':')) == std::string::npos) display += ".0";
    const Listed* screen = WithPath(devices, Wide("x11grab:" + display));
    ASSERT_NE(screen, nullptr) << "the X screen of the run is listed";

    bool cameras = false;
    for (const auto& entry : std::filesystem::directory_iterator("/dev"))
        cameras = cameras || entry.path().filename().string().rfind("video", 0) == 0;
    for (const auto& d : devices) {
        const bool camera = d.path.rfind(u"video4linux2:", 0) == 0;
        EXPECT_TRUE(camera || d.path.rfind(u"x11grab:", 0) == 0);
        if (camera) {
            // The check goes one way only: a listed camera needs a video node, but a node without
            // a listed camera is accepted.
            EXPECT_TRUE(cameras) << "a camera listed on a machine without /dev/video*";
        }
    }

    // Binding gives the screen's source filter, with its capture pin.
    ComPtr<IBaseFilter> source;
    ASSERT_EQ(screen->moniker->BindToObject(nullptr, nullptr, IBaseFilter::iid, source.PutVoid()), S_OK);
    CLSID clsid{};
    source->GetClassID(&clsid);
    EXPECT_EQ(clsid, CLSID_VideoCaptureSource);
}

TEST(DeviceEnumeration, AlsasNullDeviceIsAnInputAndAnOutput) {
    if (AlsaLists("null", "Input")) {
        const auto inputs = Devices(CLSID_AudioInputDeviceCategory);
        const Listed* null = WithPath(inputs, u"alsa:null");
        ASSERT_NE(null, nullptr);
        ComPtr<IBaseFilter> source;
        ASSERT_EQ(null->moniker->BindToObject(nullptr, nullptr, IBaseFilter::iid, source.PutVoid()), S_OK);
        CLSID clsid{};
        source->GetClassID(&clsid);
        EXPECT_EQ(clsid, CLSID_AudioCaptureSource);
    }
    if (AlsaLists("null", "Output")) {
        const auto outputs = Devices(CLSID_AudioRendererCategory);
        const Listed* null = WithPath(outputs, u"alsa:null");
        ASSERT_NE(null, nullptr);
        ComPtr<IBaseFilter> renderer;
        ASSERT_EQ(null->moniker->BindToObject(nullptr, nullptr, IBaseFilter::iid, renderer.PutVoid()), S_OK);
        CLSID clsid{};
        renderer->GetClassID(&clsid);
        EXPECT_EQ(clsid, CLSID_AudioRenderer);
    }
}

TEST(DeviceEnumeration, TheGraphsFiltersByCategoryAndNothingForAnUnknownCategory) {
    const auto filters = Devices(CLSID_LegacyAmFilterCategory);
    std::vector<std::u16string> names;
    for (const auto& f : filters) names.push_back(f.friendlyName);
    EXPECT_NE(std::find(names.begin(), names.end(), u"Video Renderer"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), u"Audio Decoder"), names.end());

    HRESULT hr = S_OK;
    // The GUID names no known category. Since hr starts as S_OK, finding S_FALSE afterwards shows
    // that the enumerator's answer was passed back.
    EXPECT_TRUE(Devices(MakeGuid("{0D2B3F5A-1C2D-4E5F-8A9B-0C1D2E3F4A5B}"), &hr).empty());
    EXPECT_EQ(hr, S_FALSE);
}

TEST(DeviceLibrary, LoadsOnFirstUseOrSaysWhyNot) {
    std::string error;
    const DeviceLibrary* lib = DeviceLibrary::Shared(&error);
    ASSERT_NE(nullptr, lib) << error;
    // Both calls must give the same instance, so the library is loaded once and shared.
    EXPECT_EQ(lib, DeviceLibrary::Shared());
    EXPECT_TRUE(lib->registerAll && lib->listInputSources && lib->listOutputSinks && lib->freeListDevices);

    // A library that is not there, and one that is not the device library.
    struct Case { const char* soname; const char* reason; };
    // The two cases fail at different steps: the first file can't be opened, so the error names
    // it, while libc opens but lacks the entry point, so the error names that function.
    for (const Case& c : {Case{"libvantaro-missing-devices.so.0", "libvantaro-missing-devices.so.0"},
                          Case{"libc.so.6", "has no avdevice_register_all"}}) {
        // Without clearing, text left by the previous case could satisfy the check below.
        error.clear();
        EXPECT_EQ(nullptr, DeviceLibrary::Load(c.soname, &error)) << c.soname;
        EXPECT_NE(std::string::npos, error.find(c.reason)) << error;
    }
}

}  // namespace
}  // namespace vantaro::test
