// A navigator command the caller may wait for (IDvdCmd). The navigator starts it
// when it takes the command and ends it once the command has taken effect: the
// first block of the new place has been read (or, stopped, at once). WaitForEnd
// returns the command's result; a command dropped because the navigator stopped
// ends with VFW_E_DVD_CMD_CANCELLED.
#pragma once

#include "platform/com/ComObject.h"
#include "platform/dshow/interfaces/DvdInterfaces.h"

#include <condition_variable>
#include <mutex>

namespace vantaro {

class DvdCommand : public ComObject<IDvdCmd> {
public:
    HRESULT WaitForStart() override;
    HRESULT WaitForEnd() override;

    void Start();
    void End(HRESULT result);
    bool Ended() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool started_ = false;
    bool ended_ = false;
    HRESULT result_ = S_OK;
};

}  // namespace vantaro
