/*
 * Builds a window record, moving the class, caption and procedure into the new object.
 */
#include "platform/win/handles/WindowRecord.h"

#include <utility>

namespace vantaro {

WindowRecord::WindowRecord(WindowKind k, std::string cls, std::string text, WNDPROC p)
    : kind(k), className(std::move(cls)), caption(std::move(text)), proc(std::move(p)) {}

}  // namespace vantaro
