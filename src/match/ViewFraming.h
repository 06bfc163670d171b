#pragma once
// Where the camera may stand so the arena fills the view: on an axis where the arena is larger
// than the view, the view stays inside it (no void past its edge); where it is smaller, the arena
// sits in the middle of the view (the void split evenly on both sides, never all on one).
#include "engine/core/Math.h"

struct ViewFraming {
    // `wanted` is where the camera would stand; `halfView` half the visible world size; the arena
    // runs from `arenaLo` to `arenaHi`.
    static engine::Vec2 Frame(engine::Vec2 wanted, engine::Vec2 halfView, engine::Vec2 arenaLo, engine::Vec2 arenaHi);
};
