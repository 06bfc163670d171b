/*
 * Settles each axis separately, so the view can be clamped on one and centred on the other.
 */
#include "match/ViewFraming.h"

#include <algorithm>

namespace {
float FrameAxis(float wanted, float halfView, float lo, float hi) {
    // The strict test keeps clamp's bounds in order. With halfView 5 and an arena from 0 to 30,
    // wanted 2 becomes 5.
    if (hi - lo > 2 * halfView) return std::clamp(wanted, lo + halfView, hi - halfView);
    return (lo + hi) / 2;
}
}  // namespace

engine::Vec2 ViewFraming::Frame(engine::Vec2 wanted, engine::Vec2 halfView, engine::Vec2 arenaLo,
                                engine::Vec2 arenaHi) {
    return {FrameAxis(wanted.x, halfView.x, arenaLo.x, arenaHi.x),
            FrameAxis(wanted.y, halfView.y, arenaLo.y, arenaHi.y)};
}
