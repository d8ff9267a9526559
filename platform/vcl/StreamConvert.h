// Turning streamed values into the types of property setters. Each raises Exception
// saying what was expected and what was found; the reader adds the property and line.
#pragma once

#include "IdentTable.h"
#include "StreamValue.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vantaro {

std::int64_t StreamToInteger(const TStreamValue& v, std::int64_t min, std::int64_t max);
double StreamToFloat(const TStreamValue& v);
bool StreamToBool(const TStreamValue& v);
std::string StreamToString(const TStreamValue& v);
// An identifier from `table`, or (when `allowInteger`) a plain integer.
int StreamToIdentValue(const TStreamValue& v, const TIdentTable& table, bool allowInteger);
// The identifiers of a set, each from `table`.
std::vector<int> StreamToSet(const TStreamValue& v, const TIdentTable& table);
// A component name (an identifier); "nil" gives the empty string.
std::string StreamToReference(const TStreamValue& v);

}  // namespace vantaro
