// The file writer's property page: the container and encoders its file name
// stands for (a fact, WriterProfile.h) and the settings it encodes with
// (WriterSettings: size, frame rate, bit rates; 0 keeps what the source gives).
// The settings are changed while the graph is stopped; Apply otherwise fails
// with VFW_E_NOT_STOPPED and the page keeps the values.
#pragma once

#include "platform/com/PropertyPageBase.h"

namespace vantaro {

inline constexpr CLSID CLSID_WriterPropertyPage = MakeGuid("{4D338BBA-F406-435E-A6D4-7B5390CE8613}");

class WriterPage : public PropertyPageBase {
public:
    WriterPage();

protected:
    bool Accepts(IUnknown* object) override;
};

}  // namespace vantaro
