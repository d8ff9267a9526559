// Graph files: a graph saved so that it can be built again, by this run of the
// program or another. The file is a compound file (CompoundFileIo.h) with one
// stream "Graph" in the layout of GraphFileFormat.h: each filter's class id and
// name, the settings of those that persist themselves (IPersistStream), the
// file a source reads (IFileSourceFilter), and every connection with its pin
// ids and media type.
//
// A filter the graph already holds under a saved filter's name and of its class
// is used as it is, in that filter's place (its settings are left alone).
//
// Loading refuses a file before it changes the graph when the file is not one
// of ours, is damaged, names a class that is not registered, or names a source
// file that a file source would refuse (CheckMediaFile: missing, a device, a
// pipe, ...). A failure while building (a pin that is not there, a connection
// refused) removes what it added, so the graph is left as it was.
//
// Failures come with a reason for the user in *reason (UTF-8, one sentence
// without the result code's own text).
#pragma once

#include "platform/dshow/interfaces/FilterInterfaces.h"

#include <string>

namespace vantaro {

inline constexpr char16_t kGraphFileStream[] = u"Graph";

// Writes the graph to path (replacing the file once the new one is complete).
// VFW_E_NOT_ALLOWED_TO_SAVE when a filter could not be made again from the file
// (no class id, a class that is not registered, settings that fail to save);
// the compound file's STG_E_* codes when it cannot be written.
HRESULT SaveGraphFile(IFilterGraph* graph, const std::string& path, std::string* reason);

// Builds the saved graph into graph. The graph file itself must be a readable regular file (CheckMediaFile
// codes otherwise); then the STG_E_* codes of a file that is no compound file,
// VFW_E_INVALID_FILE_FORMAT when it has no stream "Graph", the codes of
// DecodeGraphFile for its bytes, REGDB_E_CLASSNOTREG for an unknown class,
// CheckMediaFile's codes for a source file, VFW_E_NOT_FOUND for a missing pin,
// and the graph's own failure for a connection it refuses.
HRESULT LoadGraphFile(IFilterGraph* graph, const std::string& path, std::string* reason);

}  // namespace vantaro
