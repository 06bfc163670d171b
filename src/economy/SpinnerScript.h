#pragma once
// One prize wheel's motion: the slow idle turn, a spin that decelerates onto a chosen section, the
// pointer's flick over section borders and the tick, start, loop and win sounds. The wheel is a
// model (its angle and the pointer's); the screens draw it from `angle` and `pointerAngle`.
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

class SpinnerScript : public engine::Behaviour {
public:
    static constexpr int kSections = 10;

    explicit SpinnerScript(bool isStoreSpinner) : storeSpinner(isStoreSpinner) {}

    void Update(float dt) override;
    // Starts the spin onto section `winIndex` (drawn beforehand).
    void Spin(int32_t winIndex, int32_t winRarity);
    void BackToIdle() { idleSpinning = true; }
    // The section under the pointer for a wheel angle.
    static int SectionUnderPointer(float angle);

    // Fired once when a spin comes to rest on `goalAngle`.
    engine::Event<> landed;

    bool storeSpinner;
    int32_t sectionsAmount = kSections;
    float angle = 0;         // the disc's rotation, degrees in [0, 360)
    float pointerAngle = 0;  // the pointer's deflection, degrees
    float spinningSpeed = 0;
    bool spinning = false;
    bool idleSpinning = true;
    float spinAnglesToMake = 0;
    float spinAnglesToMakeOriginal = 0;
    float goalAngle = 0;
    int32_t currentSection = -1;
    int32_t lastSectionToFlash = -1;
    int32_t winningSection = 0;
    int32_t winningRarity = 0;
    float randomSpeed = 0;
    float timeSinceLastTickSound = 0;
    float tickSoundInterval = 0.1f;
    int ticksPlayed = 0;

private:
    void SetAngle(float z);
    void Ticks();
    void Pointer();
    void Land();
};
