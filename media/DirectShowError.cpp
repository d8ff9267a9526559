/*
 * Turns result codes into readable text and failures into exceptions; success codes, S_FALSE
 * included, come back unchanged, so a call can be wrapped and its result still read.
 */
#include "DirectShowError.h"

#include "platform/dshow/interfaces/Errors.h"

#include <cstdio>

namespace vantaro {

std::string GetErrorString(HRESULT hr) {
    char buffer[255];
    AMGetErrorTextA(hr, buffer, sizeof buffer);
    return buffer;
}

HRESULT CheckDSError(HRESULT hr) { return CheckDSError(hr, {}); }

HRESULT CheckDSError(HRESULT hr, const std::string& reason) {
    if (SUCCEEDED(hr)) return hr;
    char code[32];
    // E_FAIL gives " ($80004005).".
    std::snprintf(code, sizeof code, " ($%X).", static_cast<unsigned>(hr));
    throw EDirectShowException((reason.empty() ? std::string() : reason + ": ") + GetErrorString(hr) + code, hr);
}

}  // namespace vantaro
