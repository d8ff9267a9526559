// Virtual-key codes, as WM_KEYDOWN / WM_KEYUP carry them in wParam. Letters and digits
// are their upper-case ASCII codes ('A'..'Z', '0'..'9').
#pragma once

#include "platform/com/Types.h"

#include <cstdint>

namespace vantaro {

inline constexpr WPARAM VK_BACK = 0x08;
inline constexpr WPARAM VK_TAB = 0x09;
inline constexpr WPARAM VK_RETURN = 0x0D;
inline constexpr WPARAM VK_SHIFT = 0x10;
inline constexpr WPARAM VK_CONTROL = 0x11;
inline constexpr WPARAM VK_MENU = 0x12;  // Alt
inline constexpr WPARAM VK_PAUSE = 0x13;
inline constexpr WPARAM VK_CAPITAL = 0x14;
inline constexpr WPARAM VK_ESCAPE = 0x1B;
inline constexpr WPARAM VK_SPACE = 0x20;
inline constexpr WPARAM VK_PRIOR = 0x21;
inline constexpr WPARAM VK_NEXT = 0x22;
inline constexpr WPARAM VK_END = 0x23;
inline constexpr WPARAM VK_HOME = 0x24;
inline constexpr WPARAM VK_LEFT = 0x25;
inline constexpr WPARAM VK_UP = 0x26;
inline constexpr WPARAM VK_RIGHT = 0x27;
inline constexpr WPARAM VK_DOWN = 0x28;
inline constexpr WPARAM VK_INSERT = 0x2D;
inline constexpr WPARAM VK_DELETE = 0x2E;
inline constexpr WPARAM VK_APPS = 0x5D;  // the Menu (context menu) key
inline constexpr WPARAM VK_F1 = 0x70;  // VK_F1 + n - 1 for Fn, up to F24
inline constexpr WPARAM VK_NUMLOCK = 0x90;
inline constexpr WPARAM VK_SCROLL = 0x91;
// The keyboard's media keys.
inline constexpr WPARAM VK_VOLUME_MUTE = 0xAD;
inline constexpr WPARAM VK_VOLUME_DOWN = 0xAE;
inline constexpr WPARAM VK_VOLUME_UP = 0xAF;
inline constexpr WPARAM VK_MEDIA_NEXT_TRACK = 0xB0;
inline constexpr WPARAM VK_MEDIA_PREV_TRACK = 0xB1;
inline constexpr WPARAM VK_MEDIA_STOP = 0xB2;
inline constexpr WPARAM VK_MEDIA_PLAY_PAUSE = 0xB3;

// Whether the key is down now (bit 15 set) — for Shift, Control and Alt only; 0 for
// any other key.
std::int16_t GetKeyState(int virtualKey);

}  // namespace vantaro
