// The framework's exception class: a message for the user. Handlers and the
// application's standard handler show Message() in a message box.
#pragma once

#include <exception>
#include <string>
#include <utility>

namespace vantaro {

class Exception : public std::exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}
    const std::string& Message() const { return message_; }
    void SetMessage(std::string message) { message_ = std::move(message); }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

}  // namespace vantaro
