// Device paths that cannot be used: each is refused with the code that says why
// and a sentence for it, at once, without crashing or hanging.
#include "platform/com/CoCreateInstance.h"
#include "platform/dshow/devices/DeviceErrors.h"
#include "platform/dshow/devices/DeviceMoniker.h"
#include "platform/dshow/interfaces/CaptureInterfaces.h"
#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/interfaces/Uuids.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace vantaro::test {
namespace {

// Sends device paths through two stages, making a moniker and then binding it to a filter, and
// checks at which stage each one is turned away and with which code. A row that fails at the first
// stage goes no further, so its bind code is not compared. Two separate tests go past the moniker:
// one maps error numbers to codes directly, the other selects devices on a bare source filter.
struct BadPath {
    const char* what;
    CLSID category;
    const char16_t* path;
    HRESULT moniker;  // of CreateDeviceMoniker
    HRESULT bind;     // of binding it, when the moniker is made
};

const CLSID kVideo = CLSID_VideoInputDeviceCategory;
const CLSID kAudio = CLSID_AudioInputDeviceCategory;
const CLSID kOutput = CLSID_AudioRendererCategory;
const HRESULT kAbsent = HRESULT_FROM_WIN32(ERROR_DEVICE_NOT_CONNECTED);

class DeviceBadInput : public ::testing::TestWithParam<BadPath> {};

TEST_P(DeviceBadInput, IsRefusedWithItsCode) {
    const BadPath& c = GetParam();
    ComPtr<IMoniker> moniker;
    ASSERT_EQ(CreateDeviceMoniker(c.category, c.path, moniker.Put()), c.moniker) << c.what;
    // The E_INVALIDARG rows end here. A failed call must also leave the out pointer null, so a
    // caller can't go on with half a result.
    if (FAILED(c.moniker)) {
        EXPECT_FALSE(moniker);
        return;
    }
    ComPtr<IBaseFilter> filter;
    EXPECT_EQ(moniker->BindToObject(nullptr, nullptr, IBaseFilter::iid, filter.PutVoid()), c.bind) << c.what;
    EXPECT_FALSE(filter);
    // Only rows that got as far as binding reach this check, so the E_INVALIDARG rows need no
    // sentence here.
    EXPECT_NE(KnownErrorText(c.bind)[0], '\0') << "a sentence for " << c.what;
}

// The first six rows are refused from the path and category alone. The last five name a driver
// that suits their category, so the moniker is made and only binding finds the device unusable.
// The driver ends at the first colon: "x11grab::4093.0" is driver x11grab with display ":4093.0".
INSTANTIATE_TEST_SUITE_P(
    Paths, DeviceBadInput,
    ::testing::Values(
        BadPath{"an empty path", kVideo, u"", E_INVALIDARG, S_OK},
        BadPath{"no driver", kVideo, u"/dev/video0", E_INVALIDARG, S_OK},
        BadPath{"an unknown driver", kVideo, u"dshow:camera", E_INVALIDARG, S_OK},
        BadPath{"a driver and no name", kVideo, u"x11grab:", E_INVALIDARG, S_OK},
        BadPath{"a sound device as a video input", kVideo, u"alsa:null", E_INVALIDARG, S_OK},
        BadPath{"a screen as a sound output", kOutput, u"x11grab::0.0", E_INVALIDARG, S_OK},
        BadPath{"a camera that is not there", kVideo, u"video4linux2:/dev/video-none", S_OK, kAbsent},
        BadPath{"a file that is not a camera", kVideo, u"video4linux2:/dev/null", S_OK, VFW_E_NO_CAPTURE_HARDWARE},
        BadPath{"a display that does not answer", kVideo, u"x11grab::4093.0", S_OK, kAbsent},
        BadPath{"a sound input that does not exist", kAudio, u"alsa:no-such-device", S_OK, kAbsent},
        BadPath{"a sound output that does not exist", kOutput, u"alsa:no-such-device", S_OK, kAbsent}),
    [](const auto& param) { return "Case" + std::to_string(param.index); });

TEST(DeviceErrors, EachFailureOfADeviceHasItsOwnCode) {
    struct Case {
        int errnum;
        HRESULT expected;
    };
    // Error numbers go in negated, the way FFmpeg returns them. ENOENT and ENODEV share one code,
    // since both mean the device is absent.
    for (Case c : {Case{-ENOENT, kAbsent}, Case{-ENODEV, kAbsent}, Case{-EBUSY, HRESULT_FROM_WIN32(ERROR_DEVICE_IN_USE)},
                   Case{-EACCES, HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED)}, Case{-EINVAL, VFW_E_NO_CAPTURE_HARDWARE}}) {
        EXPECT_EQ(DeviceOpenError(c.errnum), c.expected) << c.errnum;
        EXPECT_NE(KnownErrorText(c.expected)[0], '\0');
    }
}

TEST(DeviceErrors, ADeviceIsChosenOnceAndOnlyOfItsKind) {
    ComPtr<IDeviceSelect> source;
    ASSERT_EQ(CoCreateInstanceAs(CLSID_VideoCaptureSource, source.Put()), S_OK);
    EXPECT_EQ(source->SelectDevice(nullptr), E_INVALIDARG);
    EXPECT_EQ(source->SelectDevice(u"alsa:null"), E_INVALIDARG);
    ComPtr<IBaseFilter> filter;
    ASSERT_EQ(QueryInterfaceAs(source.Get(), filter.Put()), S_OK);
    // A refused SelectDevice must leave the filter without a device, so Pause still fails after
    // the two attempts above.
    EXPECT_EQ(filter->Pause(), VFW_E_NOT_CONNECTED) << "no device chosen: nothing to capture";
    filter->Stop();
}

}  // namespace
}  // namespace vantaro::test
