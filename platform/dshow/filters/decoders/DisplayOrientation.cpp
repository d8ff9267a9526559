/*
 * Reduces a display matrix to quarter turns and a mirror flag; an angle not near a quarter turn,
 * such as 45, gives neither.
 */
#include "platform/dshow/filters/decoders/DisplayOrientation.h"

extern "C" {
#include <libavutil/display.h>
}

#include <cmath>

namespace vantaro {

void OrientationFromMatrix(const std::int32_t matrix[9], int* turns, bool* mirror) {
    // The matrix turns counter-clockwise by this angle; showing it turns back.
    double theta = -std::round(av_display_rotation_get(matrix));
    // Brings the angle into 0 to 359: -90 becomes 270, three turns clockwise.
    theta -= 360.0 * std::floor(theta / 360.0 + 0.9 / 360.0);
    *turns = 0;
    *mirror = false;
    if (std::fabs(theta - 90) < 1.0) {
        *mirror = matrix[3] > 0;
        *turns = *mirror ? 3 : 1;
    } else if (std::fabs(theta - 180) < 1.0) {
        // Both axes negative is a plain half turn; one alone is a mirror.
        const bool h = matrix[0] < 0;
        const bool v = matrix[4] < 0;
        *mirror = h != v;
        *turns = v ? 2 : 0;
    } else if (std::fabs(theta - 270) < 1.0) {
        *mirror = matrix[3] < 0;
        *turns = *mirror ? 1 : 3;
    } else if (std::fabs(theta) < 1.0 && matrix[4] < 0) {
        *mirror = true;
        *turns = 2;
    }
}

}  // namespace vantaro
