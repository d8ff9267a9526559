// Conversions between the linear 0..10000 scales the components offer and the
// graph's logarithmic scale in hundredths of a decibel, and between reference
// time (100-ns units) and milliseconds.
#pragma once

#include "platform/com/Types.h"

namespace vantaro {

// Linear volume 0..10000 to graph volume -10000..0: Round(Ln(V + 1) × K) - 10000,
// K = 1085.73, ties rounded to even. Values below 0 count as 0. Results beyond
// the integer range (only from arguments far outside the scales) saturate.
INT SetBasicAudioVolume(INT Value);
// Graph volume to linear: Round(Exp((V + 10000) / K) - 1).
INT GetBasicAudioVolume(INT Value);
// Linear balance to graph balance: magnitude Round(Ln(|V| + 1) × K), sign opposite to V's.
INT SetBasicAudioPan(INT Value);
// Graph balance to linear: magnitude Round(Exp(|V| / K) - 1), sign of V kept.
INT GetBasicAudioPan(INT Value);

// T div 10000, truncated toward zero, as its low 32 bits.
INT RefTimeToMiliSec(LONGLONG RefTime);
// M × 10000.
LONGLONG MiliSecToRefTime(LONGLONG MiliSec);

}  // namespace vantaro
