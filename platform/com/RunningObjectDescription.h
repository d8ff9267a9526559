// What an object registered in the running object table may answer so that an
// outside tool (vantaro-graphs) can show it: a plain-text account of its
// current state.
//
// The table's serving thread calls Describe, not the thread that owns the
// object. An implementation therefore reads only what is safe to read from
// another thread, changes nothing, never waits for the owner's thread and does
// not use the running object table itself (the table waits for a description
// in progress before it revokes a registration).
#pragma once

#include "Unknown.h"

#include <string>

namespace vantaro {

struct IRunningObjectDescription : IUnknown {
    VANTARO_INTERFACE("{829673F2-519F-4F4D-9C43-744E7D610B24}", IUnknown)
    // UTF-8 text, lines ending in '\n'. E_POINTER when text is null.
    virtual HRESULT Describe(std::string* text) = 0;
};

inline constexpr IID IID_IRunningObjectDescription = IRunningObjectDescription::iid;

}  // namespace vantaro
