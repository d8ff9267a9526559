// Codes of the events a filter graph queues (IMediaEventEx::GetEvent). Each
// event carries two parameters; the comment says what they hold. For
// parameters that point to something (interfaces, strings, times) the graph
// takes its own reference or copy when the event is raised (the raiser keeps
// what it passed) and FreeEventParams gives it back.
#pragma once

#include "platform/com/Types.h"

namespace vantaro {

inline constexpr LONG EC_COMPLETE = 0x01;                  // P1 HRESULT, P2 IBaseFilter* renderer (or 0 for the graph's own)
inline constexpr LONG EC_USERABORT = 0x02;                 // the user ended playback (renderer window closed)
inline constexpr LONG EC_ERRORABORT = 0x03;                // P1 HRESULT; playback stopped
inline constexpr LONG EC_TIME = 0x04;
inline constexpr LONG EC_REPAINT = 0x05;                   // P1 IPin* or 0
inline constexpr LONG EC_STREAM_ERROR_STOPPED = 0x06;      // P1 HRESULT operation, P2 value
inline constexpr LONG EC_STREAM_ERROR_STILLPLAYING = 0x07; // P1 HRESULT operation, P2 value
inline constexpr LONG EC_ERROR_STILLPLAYING = 0x08;        // P1 HRESULT
inline constexpr LONG EC_PALETTE_CHANGED = 0x09;
inline constexpr LONG EC_VIDEO_SIZE_CHANGED = 0x0A;        // P1 width (low 16 bits) | height (high 16 bits)
inline constexpr LONG EC_QUALITY_CHANGE = 0x0B;
inline constexpr LONG EC_SHUTTING_DOWN = 0x0C;
inline constexpr LONG EC_CLOCK_CHANGED = 0x0D;
inline constexpr LONG EC_PAUSED = 0x0E;                    // P1 HRESULT of the pause
inline constexpr LONG EC_OPENING_FILE = 0x10;              // P1 1 opening, 0 done
inline constexpr LONG EC_BUFFERING_DATA = 0x11;            // P1 1 buffering, 0 done
inline constexpr LONG EC_FULLSCREEN_LOST = 0x12;           // P2 IBaseFilter* renderer
inline constexpr LONG EC_ACTIVATE = 0x13;                  // P1 activated, P2 IBaseFilter* renderer
inline constexpr LONG EC_NEED_RESTART = 0x14;
inline constexpr LONG EC_WINDOW_DESTROYED = 0x15;          // P1 IBaseFilter* renderer
inline constexpr LONG EC_DISPLAY_CHANGED = 0x16;           // P1 IPin*
inline constexpr LONG EC_STARVATION = 0x17;
inline constexpr LONG EC_OLE_EVENT = 0x18;                 // P1, P2 NUL-terminated wide strings
inline constexpr LONG EC_NOTIFY_WINDOW = 0x19;             // P1 window handle
inline constexpr LONG EC_STREAM_CONTROL_STOPPED = 0x1A;    // P1 IPin*, P2 cookie
inline constexpr LONG EC_STREAM_CONTROL_STARTED = 0x1B;    // P1 IPin*, P2 cookie
inline constexpr LONG EC_END_OF_SEGMENT = 0x1C;            // P1 REFERENCE_TIME*, P2 segment number
inline constexpr LONG EC_SEGMENT_STARTED = 0x1D;           // P1 REFERENCE_TIME*, P2 segment number
inline constexpr LONG EC_LENGTH_CHANGED = 0x1E;
inline constexpr LONG EC_DEVICE_LOST = 0x1F;               // P1 IUnknown* device, P2 1 removed, 0 back
inline constexpr LONG EC_STEP_COMPLETE = 0x24;
inline constexpr LONG EC_TIMECODE_AVAILABLE = 0x30;        // P1 IBaseFilter*, P2 device id
inline constexpr LONG EC_EXTDEVICE_MODE_CHANGE = 0x31;     // P1 new mode, P2 device id
inline constexpr LONG EC_GRAPH_CHANGED = 0x50;
inline constexpr LONG EC_CLOCK_UNSET = 0x51;
inline constexpr LONG EC_VMR_RENDERDEVICE_SET = 0x53;      // P1 render device code
inline constexpr LONG EC_SNDDEV_IN_ERROR = 0x200;          // P1 stage (_tagSND_DEVICE_ERROR), P2 error code
inline constexpr LONG EC_SNDDEV_OUT_ERROR = 0x201;         // P1 stage (_tagSND_DEVICE_ERROR), P2 error code

inline constexpr LONG EC_DVDBASE = 0x100;
inline constexpr LONG EC_DVD_DOMAIN_CHANGE = 0x101;              // P1 DVD_DOMAIN
inline constexpr LONG EC_DVD_TITLE_CHANGE = 0x102;               // P1 title
inline constexpr LONG EC_DVD_CHAPTER_START = 0x103;              // P1 chapter
inline constexpr LONG EC_DVD_AUDIO_STREAM_CHANGE = 0x104;        // P1 stream
inline constexpr LONG EC_DVD_SUBPICTURE_STREAM_CHANGE = 0x105;   // P1 stream
inline constexpr LONG EC_DVD_ANGLE_CHANGE = 0x106;               // P1 total, P2 current
inline constexpr LONG EC_DVD_BUTTON_CHANGE = 0x107;              // P1 total, P2 current
inline constexpr LONG EC_DVD_VALID_UOPS_CHANGE = 0x108;          // P1 operations allowed
inline constexpr LONG EC_DVD_STILL_ON = 0x109;                   // P1 1 no button, P2 seconds
inline constexpr LONG EC_DVD_STILL_OFF = 0x10A;
inline constexpr LONG EC_DVD_CURRENT_TIME = 0x10B;               // P1 packed time code (IntToTimeCode)
inline constexpr LONG EC_DVD_ERROR = 0x10C;                      // P1 DVD_ERROR
inline constexpr LONG EC_DVD_WARNING = 0x10D;                    // P1 DVD_WARNING
inline constexpr LONG EC_DVD_CHAPTER_AUTOSTOP = 0x10E;
inline constexpr LONG EC_DVD_NO_FP_PGC = 0x10F;
inline constexpr LONG EC_DVD_PLAYBACK_RATE_CHANGE = 0x110;       // P1 rate × 10000
inline constexpr LONG EC_DVD_PARENTAL_LEVEL_CHANGE = 0x111;      // P1 level
inline constexpr LONG EC_DVD_PLAYBACK_STOPPED = 0x112;
inline constexpr LONG EC_DVD_ANGLES_AVAILABLE = 0x113;           // P1 1 available
inline constexpr LONG EC_DVD_PLAYPERIOD_AUTOSTOP = 0x114;
inline constexpr LONG EC_DVD_BUTTON_AUTO_ACTIVATED = 0x115;      // P1 button
inline constexpr LONG EC_DVD_CMD_START = 0x116;                  // P1 command id
inline constexpr LONG EC_DVD_CMD_END = 0x117;                    // P1 command id
inline constexpr LONG EC_DVD_DISC_EJECTED = 0x118;
inline constexpr LONG EC_DVD_DISC_INSERTED = 0x119;
inline constexpr LONG EC_DVD_CURRENT_HMSF_TIME = 0x11A;          // P1 DVD_HMSF_TIMECODE bytes, P2 packed time code
inline constexpr LONG EC_DVD_KARAOKE_MODE = 0x11B;               // P1 non-zero played

// This library's own: a file source's stream choice (IAMStreamSelect) changed.
inline constexpr LONG EC_STREAM_SELECTION_CHANGED = 0x7F01;  // P1 group, P2 stream index (-1: none)

inline constexpr LONG EC_USER = 0x8000;  // first code free for applications

}  // namespace vantaro
