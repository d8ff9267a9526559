// Which notify event of TFilterGraph a DVD domain change, DVD error or DVD
// warning raises, chosen by the event's first parameter. Values without an
// event (0, or past the last known one) give nullptr.
#pragma once

#include "platform/com/Types.h"
#include "platform/vcl/Events.h"

namespace vantaro {

class TFilterGraph;

// The reader of one of TFilterGraph's notify event properties.
using TNotifyEventReader = const TNotifyEvent& (TFilterGraph::*)() const;

TNotifyEventReader DVDDomainEvent(LONG Domain);    // EC_DVD_DOMAIN_CHANGE
TNotifyEventReader DVDErrorEvent(LONG Error);      // EC_DVD_ERROR
TNotifyEventReader DVDWarningEvent(LONG Warning);  // EC_DVD_WARNING

}  // namespace vantaro
