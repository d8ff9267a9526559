/*
 * Holds a sample's optional stream times and its optional format change, of which it owns a copy.
 */
#include "MediaSample.h"

#include "MediaType.h"

namespace vantaro {

void MediaSample::TypeDeleter::operator()(AM_MEDIA_TYPE* mt) const { DeleteMediaType(mt); }

MediaSample::~MediaSample() = default;

// The copy is made before the old type goes, so on E_OUTOFMEMORY the sample keeps the type it had.
HRESULT MediaSample::SetMediaType(const AM_MEDIA_TYPE& mt) {
    AM_MEDIA_TYPE* copy = CreateMediaType(&mt);
    if (!copy) return E_OUTOFMEMORY;
    mediaType_.reset(copy);
    return S_OK;
}

bool MediaSample::GetTime(REFERENCE_TIME* start, REFERENCE_TIME* stop) const {
    if (!hasTime_) return false;
    if (start) *start = start_;
    if (stop) *stop = stop_;
    return true;
}

void MediaSample::SetTime(REFERENCE_TIME start, REFERENCE_TIME stop) {
    start_ = start;
    // An end before the start is raised to it: 500 to 300 is stored as 500 to 500.
    stop_ = stop < start ? start : stop;
    hasTime_ = true;
}

}  // namespace vantaro
