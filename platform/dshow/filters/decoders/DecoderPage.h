// The decoders' property page, facts only: the codec of the stream, the threads
// it is decoded on, and the stream's colour description (the picture's colours
// once the output is connected, else what the stream says; none for sound).
// Read from the pins' connection types, so it shows what the decoder was given.
#pragma once

#include "platform/com/PropertyPageBase.h"

namespace vantaro {

inline constexpr CLSID CLSID_DecoderPropertyPage = MakeGuid("{0D8AC38E-C48C-42EB-8E72-69E270933B24}");

class DecoderPage : public PropertyPageBase {
public:
    DecoderPage();

protected:
    bool Accepts(IUnknown* object) override;
};

}  // namespace vantaro
