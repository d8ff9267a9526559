// Result codes of the media graph and their readable texts.
#pragma once

#include "platform/com/HResult.h"
#include "platform/com/Types.h"

namespace vantaro {

// ---- operating-system failures ---------------------------------------------
// Failures of files and devices, carried in the object model's result space.
inline constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
inline constexpr DWORD ERROR_PATH_NOT_FOUND = 3;
inline constexpr DWORD ERROR_ACCESS_DENIED = 5;
inline constexpr DWORD ERROR_HANDLE_EOF = 38;
inline constexpr DWORD ERROR_INVALID_NAME = 123;
inline constexpr DWORD ERROR_DIRECTORY = 267;  // a directory where a file was expected
inline constexpr DWORD ERROR_READ_FAULT = 30;
inline constexpr DWORD ERROR_FILENAME_EXCED_RANGE = 206;    // a name longer than the system allows
inline constexpr DWORD ERROR_BAD_FILE_TYPE = 222;           // a device, pipe or socket where a file was expected
inline constexpr DWORD ERROR_FILE_TOO_LARGE = 223;          // a picture over the decoding limit (PictureLimit.h)
inline constexpr DWORD ERROR_NO_DATA = 232;                 // a file that holds no audio or video stream
inline constexpr DWORD ERROR_BUSY = 170;                    // a graph still opening a file
inline constexpr DWORD ERROR_CANT_RESOLVE_FILENAME = 1921;  // symbolic links that form a loop
inline constexpr DWORD ERROR_DEVICE_NOT_CONNECTED = 1167;   // a device path that names no device (now)
inline constexpr DWORD ERROR_DEVICE_IN_USE = 2404;          // a device another process holds
inline constexpr DWORD ERROR_NOT_FOUND = 1168;
inline constexpr DWORD ERROR_SET_NOT_FOUND = 1170;

constexpr HRESULT HRESULT_FROM_WIN32(DWORD error) {
    return error == 0 ? S_OK : MakeHResult((error & 0xFFFF) | 0x80070000u);
}

// ---- failures --------------------------------------------------------------
inline constexpr HRESULT VFW_E_INVALIDMEDIATYPE = MakeHResult(0x80040200);
inline constexpr HRESULT VFW_E_INVALIDSUBTYPE = MakeHResult(0x80040201);
inline constexpr HRESULT VFW_E_NEED_OWNER = MakeHResult(0x80040202);
inline constexpr HRESULT VFW_E_ENUM_OUT_OF_SYNC = MakeHResult(0x80040203);
inline constexpr HRESULT VFW_E_ALREADY_CONNECTED = MakeHResult(0x80040204);
inline constexpr HRESULT VFW_E_FILTER_ACTIVE = MakeHResult(0x80040205);
inline constexpr HRESULT VFW_E_NO_TYPES = MakeHResult(0x80040206);
inline constexpr HRESULT VFW_E_NO_ACCEPTABLE_TYPES = MakeHResult(0x80040207);
inline constexpr HRESULT VFW_E_INVALID_DIRECTION = MakeHResult(0x80040208);
inline constexpr HRESULT VFW_E_NOT_CONNECTED = MakeHResult(0x80040209);
inline constexpr HRESULT VFW_E_NO_ALLOCATOR = MakeHResult(0x8004020A);
inline constexpr HRESULT VFW_E_RUNTIME_ERROR = MakeHResult(0x8004020B);
inline constexpr HRESULT VFW_E_BUFFER_NOTSET = MakeHResult(0x8004020C);
inline constexpr HRESULT VFW_E_BUFFER_OVERFLOW = MakeHResult(0x8004020D);
inline constexpr HRESULT VFW_E_BADALIGN = MakeHResult(0x8004020E);
inline constexpr HRESULT VFW_E_ALREADY_COMMITTED = MakeHResult(0x8004020F);
inline constexpr HRESULT VFW_E_BUFFERS_OUTSTANDING = MakeHResult(0x80040210);
inline constexpr HRESULT VFW_E_NOT_COMMITTED = MakeHResult(0x80040211);
inline constexpr HRESULT VFW_E_SIZENOTSET = MakeHResult(0x80040212);
inline constexpr HRESULT VFW_E_NO_CLOCK = MakeHResult(0x80040213);
inline constexpr HRESULT VFW_E_NO_SINK = MakeHResult(0x80040214);
inline constexpr HRESULT VFW_E_NO_INTERFACE = MakeHResult(0x80040215);
inline constexpr HRESULT VFW_E_NOT_FOUND = MakeHResult(0x80040216);
inline constexpr HRESULT VFW_E_CANNOT_CONNECT = MakeHResult(0x80040217);
inline constexpr HRESULT VFW_E_CANNOT_RENDER = MakeHResult(0x80040218);
inline constexpr HRESULT VFW_E_CHANGING_FORMAT = MakeHResult(0x80040219);
inline constexpr HRESULT VFW_E_NO_COLOR_KEY_SET = MakeHResult(0x8004021A);
inline constexpr HRESULT VFW_E_NOT_OVERLAY_CONNECTION = MakeHResult(0x8004021B);
inline constexpr HRESULT VFW_E_NOT_SAMPLE_CONNECTION = MakeHResult(0x8004021C);
inline constexpr HRESULT VFW_E_PALETTE_SET = MakeHResult(0x8004021D);
inline constexpr HRESULT VFW_E_COLOR_KEY_SET = MakeHResult(0x8004021E);
inline constexpr HRESULT VFW_E_NO_COLOR_KEY_FOUND = MakeHResult(0x8004021F);
inline constexpr HRESULT VFW_E_NO_PALETTE_AVAILABLE = MakeHResult(0x80040220);
inline constexpr HRESULT VFW_E_NO_DISPLAY_PALETTE = MakeHResult(0x80040221);
inline constexpr HRESULT VFW_E_TOO_MANY_COLORS = MakeHResult(0x80040222);
inline constexpr HRESULT VFW_E_STATE_CHANGED = MakeHResult(0x80040223);
inline constexpr HRESULT VFW_E_NOT_STOPPED = MakeHResult(0x80040224);
inline constexpr HRESULT VFW_E_NOT_PAUSED = MakeHResult(0x80040225);
inline constexpr HRESULT VFW_E_NOT_RUNNING = MakeHResult(0x80040226);
inline constexpr HRESULT VFW_E_WRONG_STATE = MakeHResult(0x80040227);
inline constexpr HRESULT VFW_E_START_TIME_AFTER_END = MakeHResult(0x80040228);
inline constexpr HRESULT VFW_E_INVALID_RECT = MakeHResult(0x80040229);
inline constexpr HRESULT VFW_E_TYPE_NOT_ACCEPTED = MakeHResult(0x8004022A);
inline constexpr HRESULT VFW_E_SAMPLE_REJECTED = MakeHResult(0x8004022B);
inline constexpr HRESULT VFW_E_SAMPLE_REJECTED_EOS = MakeHResult(0x8004022C);
inline constexpr HRESULT VFW_E_DUPLICATE_NAME = MakeHResult(0x8004022D);
inline constexpr HRESULT VFW_E_TIMEOUT = MakeHResult(0x8004022E);
inline constexpr HRESULT VFW_E_INVALID_FILE_FORMAT = MakeHResult(0x8004022F);
inline constexpr HRESULT VFW_E_ENUM_OUT_OF_RANGE = MakeHResult(0x80040230);
inline constexpr HRESULT VFW_E_CIRCULAR_GRAPH = MakeHResult(0x80040231);
inline constexpr HRESULT VFW_E_NOT_ALLOWED_TO_SAVE = MakeHResult(0x80040232);
inline constexpr HRESULT VFW_E_TIME_ALREADY_PASSED = MakeHResult(0x80040233);
inline constexpr HRESULT VFW_E_ALREADY_CANCELLED = MakeHResult(0x80040234);
inline constexpr HRESULT VFW_E_CORRUPT_GRAPH_FILE = MakeHResult(0x80040235);
inline constexpr HRESULT VFW_E_ADVISE_ALREADY_SET = MakeHResult(0x80040236);
inline constexpr HRESULT VFW_E_NO_ADVISE_SET = MakeHResult(0x80040239);
inline constexpr HRESULT VFW_E_NO_FULLSCREEN = MakeHResult(0x8004023A);
inline constexpr HRESULT VFW_E_IN_FULLSCREEN_MODE = MakeHResult(0x8004023B);
inline constexpr HRESULT VFW_E_UNKNOWN_FILE_TYPE = MakeHResult(0x80040240);
inline constexpr HRESULT VFW_E_CANNOT_LOAD_SOURCE_FILTER = MakeHResult(0x80040241);
inline constexpr HRESULT VFW_E_FILE_TOO_SHORT = MakeHResult(0x80040243);
inline constexpr HRESULT VFW_E_INVALID_FILE_VERSION = MakeHResult(0x80040244);
inline constexpr HRESULT VFW_E_INVALID_CLSID = MakeHResult(0x80040247);
inline constexpr HRESULT VFW_E_INVALID_MEDIA_TYPE = MakeHResult(0x80040248);
inline constexpr HRESULT VFW_E_SAMPLE_TIME_NOT_SET = MakeHResult(0x80040249);
inline constexpr HRESULT VFW_E_MEDIA_TIME_NOT_SET = MakeHResult(0x80040251);
inline constexpr HRESULT VFW_E_NO_TIME_FORMAT_SET = MakeHResult(0x80040252);
inline constexpr HRESULT VFW_E_MONO_AUDIO_HW = MakeHResult(0x80040253);
inline constexpr HRESULT VFW_E_NO_DECOMPRESSOR = MakeHResult(0x80040255);
inline constexpr HRESULT VFW_E_NO_AUDIO_HARDWARE = MakeHResult(0x80040256);
inline constexpr HRESULT VFW_E_UNSUPPORTED_AUDIO = MakeHResult(0x8004025C);
inline constexpr HRESULT VFW_E_UNSUPPORTED_VIDEO = MakeHResult(0x8004025D);
inline constexpr HRESULT VFW_E_NOT_IN_GRAPH = MakeHResult(0x8004025F);
inline constexpr HRESULT VFW_E_NO_TIME_FORMAT = MakeHResult(0x80040261);
inline constexpr HRESULT VFW_E_READ_ONLY = MakeHResult(0x80040262);
inline constexpr HRESULT VFW_E_BUFFER_UNDERFLOW = MakeHResult(0x80040264);
inline constexpr HRESULT VFW_E_UNSUPPORTED_STREAM = MakeHResult(0x80040265);
inline constexpr HRESULT VFW_E_NO_TRANSPORT = MakeHResult(0x80040266);
inline constexpr HRESULT VFW_E_OUT_OF_VIDEO_MEMORY = MakeHResult(0x80040271);
inline constexpr HRESULT VFW_E_NO_CAPTURE_HARDWARE = MakeHResult(0x80040275);
// A property set, or a property of a set, that an object does not have (IKsPropertySet).
inline constexpr HRESULT E_PROP_SET_UNSUPPORTED = MakeHResult(0x80070490);
inline constexpr HRESULT E_PROP_ID_UNSUPPORTED = MakeHResult(0x80070492);
inline constexpr HRESULT VFW_E_DVD_OPERATION_INHIBITED = MakeHResult(0x80040276);
inline constexpr HRESULT VFW_E_DVD_INVALIDDOMAIN = MakeHResult(0x80040277);
inline constexpr HRESULT VFW_E_DVD_NO_BUTTON = MakeHResult(0x80040278);
inline constexpr HRESULT VFW_E_DVD_GRAPHNOTREADY = MakeHResult(0x80040279);
inline constexpr HRESULT VFW_E_DVD_RENDERFAIL = MakeHResult(0x8004027A);
inline constexpr HRESULT VFW_E_DVD_DECNOTENOUGH = MakeHResult(0x8004027B);
inline constexpr HRESULT VFW_E_TIME_EXPIRED = MakeHResult(0x8004027F);
inline constexpr HRESULT VFW_E_DVD_WRONG_SPEED = MakeHResult(0x80040281);
inline constexpr HRESULT VFW_E_DVD_MENU_DOES_NOT_EXIST = MakeHResult(0x80040282);
inline constexpr HRESULT VFW_E_DVD_CMD_CANCELLED = MakeHResult(0x80040283);
inline constexpr HRESULT VFW_E_DVD_STATE_WRONG_VERSION = MakeHResult(0x80040284);
inline constexpr HRESULT VFW_E_DVD_STATE_CORRUPT = MakeHResult(0x80040285);
inline constexpr HRESULT VFW_E_DVD_STATE_WRONG_DISC = MakeHResult(0x80040286);
inline constexpr HRESULT VFW_E_DVD_INCOMPATIBLE_REGION = MakeHResult(0x80040287);
inline constexpr HRESULT VFW_E_DVD_NO_ATTRIBUTES = MakeHResult(0x80040288);
inline constexpr HRESULT VFW_E_DVD_LOW_PARENTAL_LEVEL = MakeHResult(0x8004028A);
inline constexpr HRESULT VFW_E_DVD_NOT_IN_KARAOKE_MODE = MakeHResult(0x8004028B);
inline constexpr HRESULT VFW_E_FRAME_STEP_UNSUPPORTED = MakeHResult(0x8004028E);
inline constexpr HRESULT VFW_E_DVD_STREAM_DISABLED = MakeHResult(0x8004028F);
inline constexpr HRESULT VFW_E_DVD_TITLE_UNKNOWN = MakeHResult(0x80040290);
inline constexpr HRESULT VFW_E_DVD_INVALID_DISC = MakeHResult(0x80040291);
inline constexpr HRESULT VFW_E_DVD_NO_RESUME_INFORMATION = MakeHResult(0x80040292);

// ---- partial successes -----------------------------------------------------
inline constexpr HRESULT VFW_S_NO_MORE_ITEMS = MakeHResult(0x00040103);  // an enumeration has no more entries
inline constexpr HRESULT VFW_S_DUPLICATE_NAME = MakeHResult(0x0004022D);
inline constexpr HRESULT VFW_S_STATE_INTERMEDIATE = MakeHResult(0x00040237);
inline constexpr HRESULT VFW_S_PARTIAL_RENDER = MakeHResult(0x00040242);
inline constexpr HRESULT VFW_S_SOME_DATA_IGNORED = MakeHResult(0x00040245);
inline constexpr HRESULT VFW_S_CONNECTIONS_DEFERRED = MakeHResult(0x00040246);
inline constexpr HRESULT VFW_S_RESOURCE_NOT_NEEDED = MakeHResult(0x00040250);
inline constexpr HRESULT VFW_S_MEDIA_TYPE_IGNORED = MakeHResult(0x00040254);
inline constexpr HRESULT VFW_S_VIDEO_NOT_RENDERED = MakeHResult(0x00040257);
inline constexpr HRESULT VFW_S_AUDIO_NOT_RENDERED = MakeHResult(0x00040258);
inline constexpr HRESULT VFW_S_ESTIMATED = MakeHResult(0x00040260);
inline constexpr HRESULT VFW_S_STREAM_OFF = MakeHResult(0x00040267);
inline constexpr HRESULT VFW_S_CANT_CUE = MakeHResult(0x00040268);
inline constexpr HRESULT VFW_S_NO_STOP_TIME = MakeHResult(0x00040270);
inline constexpr HRESULT VFW_S_NOPREVIEWPIN = MakeHResult(0x0004027E);  // the capture pin stands in for preview
inline constexpr HRESULT VFW_S_DVD_NON_ONE_SEQUENTIAL = MakeHResult(0x00040280);

// Whether hr says that a stream's data cannot be used (a damaged or unsupported
// format) rather than that two filters do not fit together.
constexpr bool IsStreamFault(HRESULT hr) {
    return hr == VFW_E_INVALID_MEDIA_TYPE || hr == VFW_E_UNSUPPORTED_AUDIO || hr == VFW_E_UNSUPPORTED_VIDEO ||
           hr == VFW_E_INVALID_FILE_FORMAT || hr == VFW_E_UNSUPPORTED_STREAM ||
           hr == HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE);
}

// Writes a readable sentence for hr into buffer (at most maxLen characters
// including the terminating NUL; the text is cut to fit, never overflows).
// Every code the platform returns has its own sentence; any other code gets a
// generic sentence naming it in hexadecimal. Returns the number of characters
// written without the NUL; 0 when buffer is null or maxLen is 0.
DWORD AMGetErrorTextA(HRESULT hr, char* buffer, DWORD maxLen);

// The sentence for hr as AMGetErrorTextA writes it, uncut. Empty for a code
// without its own sentence.
const char* KnownErrorText(HRESULT hr);

}  // namespace vantaro
