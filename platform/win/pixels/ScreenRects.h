// Rectangle arithmetic for screen areas (RECT: right and bottom exclusive). An
// empty rectangle has no width or no height; results that cover nothing are {}.
#pragma once

#include "platform/com/Types.h"

#include <algorithm>
#include <vector>

namespace vantaro {

inline bool RectsEqual(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline bool RectEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

inline RECT RectIntersection(const RECT& a, const RECT& b) {
    const RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                 std::min(a.bottom, b.bottom)};
    return RectEmpty(r) ? RECT{} : r;
}

// The bounding rectangle of both; an empty one adds nothing.
inline RECT RectUnion(const RECT& a, const RECT& b) {
    if (RectEmpty(a)) return b;
    if (RectEmpty(b)) return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

// The parts of `r` outside `hole`: up to four bands (above, below, left, right),
// none empty.
inline std::vector<RECT> RectsOutside(const RECT& r, const RECT& hole) {
    const RECT h = RectIntersection(r, hole);
    if (RectEmpty(h)) return RectEmpty(r) ? std::vector<RECT>{} : std::vector<RECT>{r};
    std::vector<RECT> parts{RECT{r.left, r.top, r.right, h.top}, RECT{r.left, h.bottom, r.right, r.bottom},
                            RECT{r.left, h.top, h.left, h.bottom}, RECT{h.right, h.top, r.right, h.bottom}};
    parts.erase(std::remove_if(parts.begin(), parts.end(), RectEmpty), parts.end());
    return parts;
}

inline bool RectContains(const RECT& outer, const RECT& inner) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

}  // namespace vantaro
