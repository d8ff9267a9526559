// Opening a media file: checks that the name is a readable file, then tries the
// registered file sources (class registry category "source") by merit until one
// loads it. The result names the problem: no such file, no permission, a
// directory, or the source's own verdict (unknown format, damaged file).
#pragma once

#include "GraphBuildHost.h"

namespace vantaro {

// Adds a source for fileName to the graph under filterName (the file name when
// null) and returns it in *source.
HRESULT AddFileSource(GraphBuildHost& host, LPCWSTR fileName, LPCWSTR filterName, ComPtr<IBaseFilter>* source);

// S_OK when path names a readable, non-empty regular file, else the failure that
// says why: no such file or folder, a name too long or looping through symbolic
// links, a directory, a device or pipe, no permission, or an empty file.
HRESULT CheckMediaFile(LPCWSTR fileName);

}  // namespace vantaro
