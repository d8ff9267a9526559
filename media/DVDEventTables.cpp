/*
 * Turns a DVD event's first parameter into a pointer to the TFilterGraph getter for the matching
 * notify event, using one constant table per event kind. No getter is called here. The caller
 * applies the returned pointer to its own graph object, after testing it for null.
 */
#include "DVDEventTables.h"

#include "FilterGraph.h"

#include <array>

namespace vantaro {

namespace {

template <std::size_t N>
TNotifyEventReader Pick(const std::array<TNotifyEventReader, N>& table, LONG value) {
    // The tables start at 1; the domain, error and warning codes are 1-based.
    if (value < 1 || value > static_cast<LONG>(N)) return nullptr;
    // In the five-entry domain table, 1 reads slot 0 and 5 reads slot 4, while 6 has already
    // returned nullptr.
    return table[static_cast<std::size_t>(value - 1)];
}

}  // namespace

TNotifyEventReader DVDDomainEvent(LONG Domain) {
    // Position is the mapping, so reordering entries would silently raise the wrong event.
    static constexpr std::array<TNotifyEventReader, 5> table{
        &TFilterGraph::OnDVDDomainFirstPlay,          // DVD_DOMAIN_FirstPlay
        &TFilterGraph::OnDVDDomainVideoManagerMenu,   // DVD_DOMAIN_VideoManagerMenu
        &TFilterGraph::OnDVDDomainVideoTitleSetMenu,  // DVD_DOMAIN_VideoTitleSetMenu
        &TFilterGraph::OnDVDDomainTitle,              // DVD_DOMAIN_Title
        &TFilterGraph::OnDVDDomainStop,               // DVD_DOMAIN_Stop
    };
    return Pick(table, Domain);
}

TNotifyEventReader DVDErrorEvent(LONG Error) {
    static constexpr std::array<TNotifyEventReader, 8> table{
        &TFilterGraph::OnDVDErrorUnexpected,
        &TFilterGraph::OnDVDErrorCopyProtectFail,
        &TFilterGraph::OnDVDErrorInvalidDVD1_0Disc,
        &TFilterGraph::OnDVDErrorInvalidDiscRegion,
        &TFilterGraph::OnDVDErrorLowParentalLevel,
        &TFilterGraph::OnDVDErrorMacrovisionFail,
        &TFilterGraph::OnDVDErrorIncompatibleSystemAndDecoderRegions,
        &TFilterGraph::OnDVDErrorIncompatibleDiscAndDecoderRegions,
    };
    return Pick(table, Error);
}

TNotifyEventReader DVDWarningEvent(LONG Warning) {
    // Warning codes overlap error codes: 1 gives OnDVDWarningInvalidDVD1_0Disc here but
    // OnDVDErrorUnexpected in DVDErrorEvent, so the tables cannot be merged.
    static constexpr std::array<TNotifyEventReader, 6> table{
        &TFilterGraph::OnDVDWarningInvalidDVD1_0Disc,
        &TFilterGraph::OnDVDWarningFormatNotSupported,
        &TFilterGraph::OnDVDWarningIllegalNavCommand,
        &TFilterGraph::OnDVDWarningOpen,
        &TFilterGraph::OnDVDWarningSeek,
        &TFilterGraph::OnDVDWarningRead,
    };
    return Pick(table, Warning);
}

}  // namespace vantaro
