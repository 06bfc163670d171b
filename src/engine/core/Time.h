#pragma once
// Frame and physics clocks, set by the frame loop (read anywhere, like a game engine's Time).
#include <cstdint>

namespace engine {

struct Time {
    static constexpr float fixedDeltaTime = 0.02f;  // one physics step
    static inline float deltaTime = 0;              // this frame's time
    static inline float time = 0;                   // game time at the start of this frame
    static inline float fixedTime = 0;              // game time of the current physics step
    static inline double unscaledTime = 0;          // wall clock since the loop started
    static inline int64_t frameCount = 0;
    static inline bool inFixedStep = false;
    static void Reset() {
        deltaTime = 0;
        time = 0;
        fixedTime = 0;
        unscaledTime = 0;
        frameCount = 0;
        inFixedStep = false;
    }
};

}  // namespace engine
