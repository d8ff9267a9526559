// Opening a media file: checks that the name is a readable file (CheckMediaFile), then tries the
// registered file sources (class registry category "source") by merit until one
// loads it. The result names the problem: no such file, no permission, a
// directory, or the source's own verdict (unknown format, damaged file).
#pragma once

#include "platform/dshow/interfaces/FilterInterfaces.h"

#include <functional>
#include <string>
#include <vector>

namespace vantaro {

// Checks fileName and loads it into the registered sources, best first, until
// one takes it; returns that source in *source, not yet in any graph. This is
// the part of opening that reads the file (SourceLoading runs it away from the
// GUI thread). `starting` hears of each source just before its Load, so that a
// canceller can reach it; false from it gives up with E_ABORT. The build log's
// lines go to *log.
HRESULT LoadFileSource(LPCWSTR fileName, const std::function<bool(IUnknown* source)>& starting,
                       ComPtr<IBaseFilter>* source, std::vector<std::string>* log);

}  // namespace vantaro
