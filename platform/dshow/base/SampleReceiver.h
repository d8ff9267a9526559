// The streaming side of an input pin: how an output pin pushes samples into the
// pin it is connected to. Every input pin of ours answers QueryInterface for it;
// the output pin fetches it once when the connection is made.
//
// Receive is called on the upstream filter's streaming thread, one call at a time
// per connection, in stream order with EndOfStream and NewSegment. It may block
// (a renderer waiting for the sample's time, a decoder whose output queue is
// full); BeginFlush or Stop on the receiving filter must release it promptly.
#pragma once

#include "platform/dshow/base/MediaSample.h"
#include "platform/com/Unknown.h"

namespace vantaro {

struct ISampleReceiver : IUnknown {
    VANTARO_INTERFACE("{7E2B9C41-63D0-4A8E-9F15-2C6B0D7A4E93}", IUnknown)
    // S_OK: taken. S_FALSE: taken, but send no more until the next flush or seek
    // (the filter is flushing or has finished). A failure: the stream stops and
    // the failure is reported to the graph.
    virtual HRESULT Receive(const SamplePtr& sample) = 0;
};

}  // namespace vantaro
