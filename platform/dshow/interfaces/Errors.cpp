/*
 * Turns HRESULT codes into one-sentence English messages. A table built on first use maps each
 * known code, failures and partial successes alike, to a fixed sentence. One public function looks
 * a code up there and hands back the stored sentence, or an empty one when the code is not listed.
 * The other builds on it for callers that bring their own buffer: it replaces the empty result
 * with a generic sentence holding the code in hexadecimal, then copies as much as fits and
 * terminates it. The table is the only shared state and is only read once built.
 */
#include "platform/dshow/interfaces/Errors.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_map>

namespace vantaro {

namespace {

// Gives access to the single table of messages, keyed by the complete result code. The lookup is
// exact, facility and severity included, so STG_E_FILENOTFOUND and the Win32 "file not found" code
// need an entry each although they describe the same trouble. The reference is to a const map:
// callers can search it but not add to it, and nothing is copied per call.
const std::unordered_map<HRESULT, const char*>& Texts() {
    // Being local to the function, the map is built at the first call, so code running during
    // static initialisation elsewhere can already ask for a text. The language makes that first
    // construction happen once even when several threads arrive together. Win32 errors must be
    // entered through HRESULT_FROM_WIN32, which turns 2 into 0x80070002; a bare 2 would be another
    // key. Some E_ codes are such values already: E_INVALIDARG is 0x80070057, Win32 error 87. A
    // key listed twice compiles without complaint and keeps just one of its sentences, so check
    // for aliases before adding an entry.
    static const std::unordered_map<HRESULT, const char*> texts = {
        // object model
        {S_OK, "The operation succeeded."},
        {S_FALSE, "The operation succeeded only in part or had nothing to do."},
        {E_NOTIMPL, "This operation is not implemented."},
        {E_NOINTERFACE, "The object does not offer the requested interface."},
        {E_POINTER, "A required pointer argument was missing."},
        {E_ABORT, "The operation was aborted or timed out."},
        {E_FAIL, "The operation failed."},
        {E_UNEXPECTED, "An unexpected failure occurred."},
        {E_ACCESSDENIED, "Access was denied: there is no permission to open or change this object."},
        {E_HANDLE, "An invalid handle was given."},
        {E_OUTOFMEMORY, "There is not enough memory to complete the operation."},
        {E_INVALIDARG, "An argument has a value that is not valid."},
        {CLASS_E_NOAGGREGATION, "This class cannot be created as part of an aggregate."},
        {CLASS_E_CLASSNOTAVAILABLE, "The class is not available."},
        {REGDB_E_CLASSNOTREG, "The class is not registered."},
        {CO_E_CLASSSTRING, "The class identifier text is not valid."},
        {MK_E_UNAVAILABLE, "The running object table is not available."},
        {MK_E_NOOBJECT, "The named object could not be found."},
        {MK_S_MONIKERALREADYREGISTERED, "The name was already registered; the object was registered again."},
        // storage
        {STG_E_INVALIDFUNCTION, "The storage operation is not valid."},
        {STG_E_FILENOTFOUND, "The storage file could not be found."},
        {STG_E_PATHNOTFOUND, "The storage path could not be found."},
        {STG_E_ACCESSDENIED, "Access to the storage was denied."},
        {STG_E_INVALIDPOINTER, "An invalid pointer was passed to the storage."},
        {STG_E_READFAULT, "The storage could not be read."},
        {STG_E_WRITEFAULT, "The storage could not be written."},
        {STG_E_FILEALREADYEXISTS, "The storage file already exists."},
        {STG_E_INVALIDNAME, "The storage name is not valid."},
        {STG_E_INVALIDHEADER, "The file is not a valid compound file."},
        {STG_E_INVALIDFLAG, "The storage access flags are not valid."},
        {STG_E_MEDIUMFULL, "There is no space left on the disk to write the storage."},
        // files
        {HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), "The file could not be found."},
        {HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND), "The path could not be found."},
        {HRESULT_FROM_WIN32(ERROR_HANDLE_EOF), "The end of the file was reached before the data was complete."},
        {HRESULT_FROM_WIN32(ERROR_INVALID_NAME), "The file name is not valid."},
        {HRESULT_FROM_WIN32(ERROR_DIRECTORY), "The name is a directory, not a media file."},
        {HRESULT_FROM_WIN32(ERROR_READ_FAULT), "The file could not be read."},
        {HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE), "The file name is longer than the system allows."},
        {HRESULT_FROM_WIN32(ERROR_BAD_FILE_TYPE), "The name is a device, pipe or socket, not a media file."},
        {HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE), "The picture is too large to show: it has more than 4096 x 4096 pixels."},
        {HRESULT_FROM_WIN32(ERROR_NO_DATA), "The file holds no audio or video stream to play."},
        {HRESULT_FROM_WIN32(ERROR_BUSY), "The graph is busy opening a file; try again when the opening has finished."},
        {HRESULT_FROM_WIN32(ERROR_CANT_RESOLVE_FILENAME), "The file name cannot be resolved: its symbolic links form a loop."},
        // devices
        {HRESULT_FROM_WIN32(ERROR_DEVICE_NOT_CONNECTED), "The device path names no device that is connected."},
        {HRESULT_FROM_WIN32(ERROR_DEVICE_IN_USE), "The device is in use by another program."},
        {E_PROP_SET_UNSUPPORTED, "The object has no such property set."},
        {E_PROP_ID_UNSUPPORTED, "The property set has no such property."},
        // media graph failures
        {VFW_E_INVALIDMEDIATYPE, "The media type is not valid."},
        {VFW_E_INVALIDSUBTYPE, "The media subtype is not valid."},
        {VFW_E_NEED_OWNER, "This object can only be created as part of another object."},
        {VFW_E_ENUM_OUT_OF_SYNC, "The list being enumerated changed; start the enumeration again."},
        {VFW_E_ALREADY_CONNECTED, "The pin is already connected."},
        {VFW_E_FILTER_ACTIVE, "This cannot be done while the filter is active."},
        {VFW_E_NO_TYPES, "The pin offers no media types."},
        {VFW_E_NO_ACCEPTABLE_TYPES, "The two pins have no media type in common."},
        {VFW_E_INVALID_DIRECTION, "Two pins of the same direction cannot be connected."},
        {VFW_E_NOT_CONNECTED, "The pin is not connected."},
        {VFW_E_NO_ALLOCATOR, "No sample buffer allocator is available."},
        {VFW_E_RUNTIME_ERROR, "An error occurred while the media was streaming."},
        {VFW_E_BUFFER_NOTSET, "No buffer space has been set."},
        {VFW_E_BUFFER_OVERFLOW, "The buffer is too small for the data."},
        {VFW_E_BADALIGN, "The buffer alignment is not valid."},
        {VFW_E_ALREADY_COMMITTED, "The buffers cannot be changed while they are committed."},
        {VFW_E_BUFFERS_OUTSTANDING, "Buffers are still in use."},
        {VFW_E_NOT_COMMITTED, "No buffers are committed; the filter is not active."},
        {VFW_E_SIZENOTSET, "The buffer size has not been set."},
        {VFW_E_NO_CLOCK, "No reference clock is available."},
        {VFW_E_NO_SINK, "No event sink is available."},
        {VFW_E_NO_INTERFACE, "A required interface is missing."},
        {VFW_E_NOT_FOUND, "The object could not be found."},
        {VFW_E_CANNOT_CONNECT, "No combination of filters could be found to make the connection."},
        {VFW_E_CANNOT_RENDER, "No combination of filters could be found to render the stream."},
        {VFW_E_CHANGING_FORMAT, "The format could not be changed dynamically."},
        {VFW_E_NO_COLOR_KEY_SET, "No colour key has been set."},
        {VFW_E_NOT_OVERLAY_CONNECTION, "The connection does not carry an overlay."},
        {VFW_E_NOT_SAMPLE_CONNECTION, "The connection does not carry media samples."},
        {VFW_E_PALETTE_SET, "A palette is set; no colour key can be used."},
        {VFW_E_COLOR_KEY_SET, "A colour key is set; no palette can be used."},
        {VFW_E_NO_COLOR_KEY_FOUND, "No matching colour key is available."},
        {VFW_E_NO_PALETTE_AVAILABLE, "No palette is available."},
        {VFW_E_NO_DISPLAY_PALETTE, "The display does not use a palette."},
        {VFW_E_TOO_MANY_COLORS, "Too many colours for the current display."},
        {VFW_E_STATE_CHANGED, "The state changed while waiting for a sample."},
        {VFW_E_NOT_STOPPED, "This can only be done while the graph is stopped."},
        {VFW_E_NOT_PAUSED, "This can only be done while the graph is paused."},
        {VFW_E_NOT_RUNNING, "This can only be done while the graph is running."},
        {VFW_E_WRONG_STATE, "This cannot be done in the current state."},
        {VFW_E_START_TIME_AFTER_END, "The start time is after the end time."},
        {VFW_E_INVALID_RECT, "The rectangle is not valid."},
        {VFW_E_TYPE_NOT_ACCEPTED, "The pin does not accept this media type."},
        {VFW_E_SAMPLE_REJECTED, "The sample could not be rendered."},
        {VFW_E_SAMPLE_REJECTED_EOS, "The sample arrived after the end of the stream."},
        {VFW_E_DUPLICATE_NAME, "A filter of the same name is already in the graph."},
        {VFW_E_TIMEOUT, "The operation timed out."},
        {VFW_E_INVALID_FILE_FORMAT, "The file is damaged or its format is not valid."},
        {VFW_E_ENUM_OUT_OF_RANGE, "The list index is out of range."},
        {VFW_E_CIRCULAR_GRAPH, "The connection would make the graph circular."},
        {VFW_E_NOT_ALLOWED_TO_SAVE, "Saving is not allowed in the current state."},
        {VFW_E_TIME_ALREADY_PASSED, "The requested time has already passed."},
        {VFW_E_ALREADY_CANCELLED, "The request was already cancelled."},
        {VFW_E_CORRUPT_GRAPH_FILE, "The graph file is damaged."},
        {VFW_E_ADVISE_ALREADY_SET, "A clock notification is already set."},
        {VFW_E_NO_ADVISE_SET, "No clock notification is set."},
        {VFW_E_NO_FULLSCREEN, "Full-screen playback is not available."},
        {VFW_E_IN_FULLSCREEN_MODE, "This cannot be done in full-screen mode."},
        {VFW_E_UNKNOWN_FILE_TYPE, "The file's media type is not recognised."},
        {VFW_E_CANNOT_LOAD_SOURCE_FILTER, "No source filter could be loaded for this file."},
        {VFW_E_FILE_TOO_SHORT, "The file is shorter than its contents claim; it may be truncated."},
        {VFW_E_INVALID_FILE_VERSION, "The file's version is not supported."},
        {VFW_E_INVALID_CLSID, "The file names a class that is not valid."},
        {VFW_E_INVALID_MEDIA_TYPE, "A stream's format description in the file is damaged or not valid."},
        {VFW_E_SAMPLE_TIME_NOT_SET, "The sample has no time stamp."},
        {VFW_E_MEDIA_TIME_NOT_SET, "The sample has no media time."},
        {VFW_E_NO_TIME_FORMAT_SET, "No time format has been selected."},
        {VFW_E_MONO_AUDIO_HW, "The sound device cannot play stereo."},
        {VFW_E_NO_DECOMPRESSOR, "No decoder could be found for the stream."},
        {VFW_E_NO_AUDIO_HARDWARE, "No sound device could be opened."},
        {VFW_E_UNSUPPORTED_AUDIO, "The audio format is not supported."},
        {VFW_E_UNSUPPORTED_VIDEO, "The video format is not supported."},
        {VFW_E_NOT_IN_GRAPH, "The filter is not in this graph."},
        {VFW_E_NO_TIME_FORMAT, "The object does not support this time format."},
        {VFW_E_READ_ONLY, "The object is read-only."},
        {VFW_E_BUFFER_UNDERFLOW, "The buffer holds too little data."},
        {VFW_E_UNSUPPORTED_STREAM, "The stream is not supported."},
        {VFW_E_NO_TRANSPORT, "The pins have no transport in common."},
        {VFW_E_OUT_OF_VIDEO_MEMORY, "There is not enough video memory."},
        {VFW_E_NO_CAPTURE_HARDWARE, "No capture device is available."},
        {VFW_E_DVD_OPERATION_INHIBITED, "The DVD disc does not allow this operation now."},
        {VFW_E_DVD_INVALIDDOMAIN, "This DVD operation is not allowed in the current domain."},
        {VFW_E_DVD_NO_BUTTON, "The DVD menu has no such button."},
        {VFW_E_DVD_GRAPHNOTREADY, "The DVD graph is not built yet."},
        {VFW_E_DVD_RENDERFAIL, "The DVD volume could not be rendered."},
        {VFW_E_DVD_DECNOTENOUGH, "The DVD decoders do not cover every stream."},
        {VFW_E_TIME_EXPIRED, "The time has expired."},
        {VFW_E_DVD_WRONG_SPEED, "The DVD operation is not allowed at the current speed."},
        {VFW_E_DVD_MENU_DOES_NOT_EXIST, "The DVD menu does not exist."},
        {VFW_E_DVD_CMD_CANCELLED, "The DVD command was cancelled."},
        {VFW_E_DVD_STATE_WRONG_VERSION, "The DVD bookmark was written by an incompatible version."},
        {VFW_E_DVD_STATE_CORRUPT, "The DVD bookmark is damaged."},
        {VFW_E_DVD_STATE_WRONG_DISC, "The DVD bookmark belongs to another disc."},
        {VFW_E_DVD_INCOMPATIBLE_REGION, "The DVD disc's region does not match."},
        {VFW_E_DVD_NO_ATTRIBUTES, "The DVD attributes are not available."},
        {VFW_E_DVD_LOW_PARENTAL_LEVEL, "The parental level is too low for this DVD."},
        {VFW_E_DVD_NOT_IN_KARAOKE_MODE, "The DVD is not in karaoke mode."},
        {VFW_E_FRAME_STEP_UNSUPPORTED, "Frame stepping is not supported."},
        {VFW_E_DVD_STREAM_DISABLED, "The DVD stream is disabled."},
        {VFW_E_DVD_TITLE_UNKNOWN, "The DVD title is unknown."},
        {VFW_E_DVD_INVALID_DISC, "The DVD disc is not valid."},
        {VFW_E_DVD_NO_RESUME_INFORMATION, "There is no DVD resume information."},
        // media graph partial successes
        {VFW_S_NO_MORE_ITEMS, "There are no more entries in the list."},
        {VFW_S_DUPLICATE_NAME, "A filter of the same name was in the graph; the new filter was renamed."},
        {VFW_S_STATE_INTERMEDIATE, "The state change has not finished yet."},
        {VFW_S_PARTIAL_RENDER, "Some streams of the file are in an unsupported format and were not rendered."},
        {VFW_S_SOME_DATA_IGNORED, "Some data in the file was ignored."},
        {VFW_S_CONNECTIONS_DEFERRED, "Some connections were put off."},
        {VFW_S_RESOURCE_NOT_NEEDED, "The resource is not needed."},
        {VFW_S_MEDIA_TYPE_IGNORED, "The media type was ignored."},
        {VFW_S_VIDEO_NOT_RENDERED, "The video stream could not be rendered; the rest plays."},
        {VFW_S_AUDIO_NOT_RENDERED, "The audio stream could not be rendered; the rest plays."},
        {VFW_S_ESTIMATED, "The value is an estimate."},
        {VFW_S_STREAM_OFF, "The stream is turned off."},
        {VFW_S_CANT_CUE, "The graph is paused but a live source cannot deliver data while paused."},
        {VFW_S_NO_STOP_TIME, "The sample has no stop time."},
        {VFW_S_NOPREVIEWPIN, "The device has no preview pin; its capture pin was used for the preview."},
        {VFW_S_DVD_NON_ONE_SEQUENTIAL, "The DVD title is not a one-sequential title."},
    };
    // Later calls skip the construction and come straight here. Since the map is not modified
    // after that, threads may search it at the same time without a lock.
    return texts;
}

}  // namespace

// Looks the code up and never returns null: an unlisted code gives an empty string, which callers
// can test by its first character. The result points at a string literal, so it stays valid for
// the whole run and must not be freed or written to. A new entry must therefore have a non-empty
// sentence, or AMGetErrorTextA would treat its code as unknown.
const char* KnownErrorText(HRESULT hr) {
    // A search with find leaves the table as it is when the code is missing; operator[] would
    // insert a null text for it, and the const map does not allow that anyway.
    auto it = Texts().find(hr);
    // The iterator may be dereferenced only when it differs from end(), hence the test before
    // reading the sentence.
    return it == Texts().end() ? "" : it->second;
}

// Writes the message for hr into the caller's buffer and returns its length in characters, without
// the terminator. maxLen is the full size of the buffer, terminator included. A text that is too
// long is cut, not refused, and the result does not report the cut: a return of maxLen - 1 may
// mean an exact fit or a shortened sentence. Unlisted codes get a generic sentence, so with room
// for at least two characters the result is above 0.
DWORD AMGetErrorTextA(HRESULT hr, char* buffer, DWORD maxLen) {
    // Without a buffer, or with one of size 0, there is no room even for the terminator, so
    // nothing is written. This test also protects the maxLen - 1 below: DWORD is unsigned, and 0 -
    // 1 would wrap to 0xFFFFFFFF and lift the limit on the copy.
    if (!buffer || maxLen == 0) return 0;
    // Declared out here and not inside the if, because text may point into it until the copy at
    // the end. The longest generic sentence is 40 characters: 16 for the opening words, 15 up to
    // and including "0x", 8 digits and the full stop. With its terminator it needs 41 of the 96
    // bytes.
    char generic[96];
    const char* text = KnownErrorText(hr);
    // An empty text is KnownErrorText's sign for a code that is not in the table; there is no null
    // to check for.
    if (!*text) {
        // FAILED looks at the severity, the top bit of the code. If 0x80001234 is not listed, the
        // sentence is "Unknown failure, result code 0x80001234."; with the top bit clear, as in
        // 0x00001234, it starts with "Unknown success,". The cast is there because %X expects an
        // unsigned int while an HRESULT is signed, and %08X keeps the leading zeros.
        std::snprintf(generic, sizeof generic, "%s result code 0x%08X.",
                      FAILED(hr) ? "Unknown failure," : "Unknown success,", static_cast<unsigned>(hr));
        // From here on both cases are the same: text is a terminated string, from the table or
        // from the local array.
        text = generic;
    }
    // One place is kept back for the terminator. For S_OK, whose sentence has 24 characters, a
    // buffer of 10 gives min(24, 9) = 9 and receives "The opera"; a buffer of 100 gives 24 and
    // receives it whole. The template argument is spelled out because strlen and maxLen - 1 can
    // differ in type, and std::min needs both to be the same.
    std::size_t length = std::min<std::size_t>(std::strlen(text), maxLen - 1);
    std::memcpy(buffer, text, length);
    // memcpy took only the characters, so the terminator is added separately. The index is at most
    // maxLen - 1, the last place in the buffer; with maxLen 1 the length is 0 and the caller gets
    // an empty string.
    buffer[length] = '\0';
    // The narrowing loses nothing, as the length is below maxLen, itself a DWORD.
    return static_cast<DWORD>(length);
}

}  // namespace vantaro
