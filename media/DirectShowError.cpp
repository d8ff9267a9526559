#include "DirectShowError.h"

#include "platform/dshow/interfaces/Errors.h"

#include <cstdio>

namespace vantaro {

std::string GetErrorString(HRESULT hr) {
    char buffer[255];
    AMGetErrorTextA(hr, buffer, sizeof buffer);
    return buffer;
}

HRESULT CheckDSError(HRESULT hr) {
    if (SUCCEEDED(hr)) return hr;
    char code[32];
    std::snprintf(code, sizeof code, " ($%X).", static_cast<unsigned>(hr));
    throw EDirectShowException(GetErrorString(hr) + code, hr);
}

}  // namespace vantaro
