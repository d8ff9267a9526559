// The root of the framework's class tree. Objects are not copyable: they have
// identity (owners, parents and event senders refer to them by address).
#pragma once

#include <string>

namespace vantaro {

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;

    // The name the class is registered under ("TPanel"); for an unregistered class the
    // C++ class name without namespace.
    std::string ClassName() const;
};

}  // namespace vantaro
