#pragma once
// One frame of the game, always in this order:
//   main-thread continuations
//   for each due physics step: FixedUpdate pass -> physics step -> trigger callbacks
//   Update pass
//   sequences whose time or frame wait has run out
//   render
//   end-of-frame waits
#include <functional>

#include "engine/core/MainThreadQueue.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace engine {

class FrameLoop {
public:
    explicit FrameLoop(Scene& scene) : scene_(scene) {}

    // Physics world step and the delivery of its queued contacts; set by whoever owns the world.
    std::function<void(float)> physicsStep;
    std::function<void()> deliverTriggers;
    std::function<void()> render;
    // Most physics steps one frame may run; beyond that the game slows down instead of spiralling.
    int maxStepsPerFrame = 8;

    MainThreadQueue& continuations() { return continuations_; }

    void RunFrame(float dt);
    int stepsLastFrame() const { return stepsLastFrame_; }

private:
    Scene& scene_;
    MainThreadQueue continuations_;
    double accumulator_ = 0;
    double clock_ = 0;
    int stepsLastFrame_ = 0;
};

}  // namespace engine
