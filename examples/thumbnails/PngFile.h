// Writes a bitmap as a PNG file: 8-bit RGB, one zlib stream, no filtering.
#pragma once

#include "platform/vcl/Bitmap.h"

#include <string>

bool SavePng(const vantaro::TBitmap& Bitmap, const std::string& FileName);
