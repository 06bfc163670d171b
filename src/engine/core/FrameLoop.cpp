/*
 * Splits variable frame time into fixed steps, carrying the remainder over to later frames. The
 * clock moves on only at the end, so the whole frame sees one Time::time.
 */
#include "engine/core/FrameLoop.h"

namespace engine {

void FrameLoop::RunFrame(float dt) {
    Time::deltaTime = dt;
    Time::time = static_cast<float>(clock_);

    continuations_.Drain();

    accumulator_ += dt;
    stepsLastFrame_ = 0;
    while (accumulator_ + 1e-9 >= Time::fixedDeltaTime && stepsLastFrame_ < maxStepsPerFrame) {
        accumulator_ -= Time::fixedDeltaTime;
        Time::inFixedStep = true;
        scene_.RunFixedUpdate(Time::fixedDeltaTime);
        if (physicsStep) physicsStep(Time::fixedDeltaTime);
        if (deliverTriggers) deliverTriggers();
        Time::inFixedStep = false;
        Time::fixedTime += Time::fixedDeltaTime;
        ++stepsLastFrame_;
    }
    // Drops the backlog once the cap is hit: with a 0.02 s step and a cap of 8, a 0.5 s frame
    // simulates 0.16 s and discards 0.34 s.
    if (stepsLastFrame_ == maxStepsPerFrame && accumulator_ >= Time::fixedDeltaTime) accumulator_ = 0;

    scene_.RunUpdate(dt);
    scene_.sequences().ResumeTimeWaits(Time::time, Time::frameCount);
    if (render) render();
    scene_.sequences().ResumeEndOfFrame(Time::frameCount);
    scene_.CollectGarbage();

    clock_ += dt;
    Time::unscaledTime += dt;
    ++Time::frameCount;
}

}  // namespace engine
