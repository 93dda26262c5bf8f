/*
 * Keeps the last press and the last painted state to compare new ones with: secondPress updates
 * its record on every call, whereas differs only reads and depends on remember being called after
 * a paint.
 */
#include "editor/input/desktop_input.h"

#include <cmath>
#include <cstring>

namespace Panel {

bool DoubleClick::secondPress(uint32_t timeMs, double x, double y)
{
    // Unsigned subtraction survives the clock's wrap: from 0xFFFFFF00 to 0x00000064 gives 356 ms,
    // still within the limit.
    const bool second = armed && static_cast<uint32_t>(timeMs - lastTime) <= kDoubleClickMs &&
                        std::fabs(x - lastX) <= kDoubleClickPx && std::fabs(y - lastY) <= kDoubleClickPx;
    armed = !second;
    lastTime = timeMs;
    lastX = x;
    lastY = y;
    return second;
}

bool ShownPanel::differs(const double (&values)[Mini::kParamCount], int appearance) const
{
    return !valid || appearance != shownAppearance || std::memcmp(values, shown, sizeof(shown)) != 0;
}

void ShownPanel::remember(const double (&values)[Mini::kParamCount], int appearance)
{
    std::memcpy(shown, values, sizeof(shown));
    shownAppearance = appearance;
    valid = true;
}

} // namespace Panel
