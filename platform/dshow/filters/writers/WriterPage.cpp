/*
 * Fills a property page with one text field for the container and encoders and six number fields
 * bound to members of WriterSettings. A number field reads the writer's settings afresh, and
 * writes them back whole with one member replaced, so the writer's SetSettings has the last word
 * on a change.
 */
#include "platform/dshow/filters/writers/WriterPage.h"

#include "platform/com/Utf16.h"
#include "platform/dshow/filters/writers/MediaFileWriter.h"

#include <limits>

namespace vantaro {

namespace {

using Kind = PropertyField::Kind;
using Field = PropertyPageBase::Field;

// Null when object is not a MediaFileWriter. Accepts tests for that; the field functions use the
// result as it is, so they need an object Accepts has taken.
MediaFileWriter* WriterOf(IUnknown* object) { return dynamic_cast<MediaFileWriter*>(object); }

HRESULT ReadProfile(IUnknown* object, PropertyValue* value) {
    LPWSTR name = nullptr;
    std::string path;
    if (WriterOf(object)->GetCurFile(&name, nullptr) == S_OK && name) {
        path = Utf16ToUtf8(WideView(name)).value_or("");
        // GetCurFile hands over the name in task memory, which is the caller's to free.
        CoTaskMemFree(name);
    }
    // An empty path has no profile, so the text then lists the known extensions. A .mkv name gives
    // "matroska, libvpx, libopus".
    auto profile = ProfileForFile(path);
    value->text = profile ? std::string(profile->muxer) + ", " + profile->videoEncoder + ", " + profile->audioEncoder
                          : "no file name yet (" + KnownExtensions() + ")";
    return S_OK;
}

// Member is a template parameter because sizes and rates are int and bit rates are 64-bit. The
// lambdas keep a copy of the member pointer.
template <class Member>
Field SettingField(const char* label, LONG low, LONG high, Member WriterSettings::*member) {
    return {{label, Kind::Number, low, high},
            [member](IUnknown* object, PropertyValue* value) {
                value->number = static_cast<LONG>(WriterOf(object)->Settings().*member);
                return S_OK;
            },
            [member](IUnknown* object, const PropertyValue& value) {
                WriterSettings settings = WriterOf(object)->Settings();
                settings.*member = value.number;
                return WriterOf(object)->SetSettings(settings);
            }};
}

// A field carries a LONG, so this caps the 64-bit bit rates.
constexpr LONG kMaxLong = std::numeric_limits<LONG>::max();

}  // namespace

// The denominator starts at 1 because it divides; the other numbers may be 0.
WriterPage::WriterPage()
    : PropertyPageBase(u"File writer", {{{"Profile", Kind::Text, 0, 0, true}, ReadProfile, {}},
                                        SettingField("Width", 0, 16384, &WriterSettings::width),
                                        SettingField("Height", 0, 16384, &WriterSettings::height),
                                        SettingField("Frame rate numerator", 0, 1000000, &WriterSettings::frameRateNum),
                                        SettingField("Frame rate denominator", 1, 1000000, &WriterSettings::frameRateDen),
                                        SettingField("Video bit rate", 0, kMaxLong, &WriterSettings::videoBitRate),
                                        SettingField("Audio bit rate", 0, kMaxLong, &WriterSettings::audioBitRate)}) {}

bool WriterPage::Accepts(IUnknown* object) { return WriterOf(object) != nullptr; }

}  // namespace vantaro
