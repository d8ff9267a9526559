// Turning media graph result codes into the framework's exceptions.
#pragma once

#include "platform/com/HResult.h"
#include "platform/vcl/Exception.h"

#include <string>

namespace vantaro {

// A failed media graph call. Raised only by CheckDSError.
class EDirectShowException : public Exception {
public:
    EDirectShowException(std::string message, HRESULT errorCode)
        : Exception(std::move(message)), ErrorCode(errorCode) {}

    HRESULT ErrorCode;
};

// The platform's readable sentence for hr.
std::string GetErrorString(HRESULT hr);

// Returns hr when it is a success code; otherwise raises EDirectShowException
// with ErrorCode hr and the message GetErrorString(hr) + " ($" + hr in
// upper-case hexadecimal without leading zeros + ").".
HRESULT CheckDSError(HRESULT hr);
// The same, with what failed and why put before the result's sentence:
// "<reason>: " + GetErrorString(hr) + " ($...).". An empty reason adds nothing.
HRESULT CheckDSError(HRESULT hr, const std::string& reason);

}  // namespace vantaro
