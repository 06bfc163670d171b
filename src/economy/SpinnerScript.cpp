/*
 * Moves one wheel frame by frame. Spin picks a start several turns above a goal angle for the
 * section already drawn; Update then lowers spinAnglesToMake to that goal, slowing as it nears,
 * and derives the disc angle, the loop sound, the ticks and the pointer from it. Land ends the
 * spin and fires landed, after which the wheel rests until BackToIdle.
 */
#include "economy/SpinnerScript.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "match/AudioManager.h"

namespace {
// This is 360 / kSections; the two must change together.
constexpr float kSectionDegrees = 36;
constexpr float kIdleDegreesPerSecond = -1.8f;
constexpr float kCrawl = 3;  // degrees per second at the very end of a spin

engine::AudioSource* LoopSource() {
    return AudioManager::instance ? AudioManager::instance->spinnerSource.get() : nullptr;
}
}  // namespace

// The index runs against the angle: 72 degrees is k = 2 and section 8, while 350 rounds to k = 10
// and section 0.
int SpinnerScript::SectionUnderPointer(float z) {
    const int k = engine::Random::RoundToInt(z / kSectionDegrees);
    return ((10 - k) % 10 + 10) % 10;
}

// fmod keeps the sign, so -1.8 needs the added 360 to become 358.2.
void SpinnerScript::SetAngle(float z) {
    z = std::fmod(z, 360.0f);
    if (z < 0) z += 360;
    angle = z;
}

void SpinnerScript::Spin(int32_t winIndex, int32_t winRarity) {
    winningSection = winIndex;
    winningRarity = winRarity;
    spinning = true;
    idleSpinning = false;
    const int turns = engine::Random::Range(4, 8);
    // Whole turns plus the current angle, so the disc starts without a jump.
    spinAnglesToMake = spinAnglesToMakeOriginal = 360.0f * static_cast<float>(turns) + angle;
    // At most 17 degrees off centre, under the half section of 18, so the wheel rests inside the
    // chosen section: section 3 with offset 12 gives 264, which SectionUnderPointer reads back as
    // 3.
    const float offset =
        engine::Random::Range(0, 2) == 0 ? engine::Random::Range(10.0f, 15.0f) : engine::Random::Range(-17.0f, -10.0f);
    goalAngle = 360.0f - kSectionDegrees * static_cast<float>(winningSection) + offset;
    randomSpeed = static_cast<float>(engine::Random::Range(1250, 1350));
    if (auto* audio = AudioManager::instance) {
        audio->PlayRequestedClip(audio->spinnerStartSound, 0.3f);
        if (auto* loop = LoopSource()) {
            loop->clip = audio->GetClip("spinnerLoopSound");
            loop->loop = true;
            loop->Play();
        }
    }
}

void SpinnerScript::Update(float dt) {
    if (spinning && !storeSpinner) {
        timeSinceLastTickSound -= dt;
        // The speed falls with the distance left, half the way giving half of randomSpeed; without
        // the floor the goal would be approached ever more slowly.
        const float speed =
            std::max(kCrawl, randomSpeed * (spinAnglesToMake - goalAngle) / (spinAnglesToMakeOriginal - goalAngle));
        spinningSpeed = speed;
        spinAnglesToMake -= dt * speed;
        const bool arrived = spinAnglesToMake < goalAngle;
        if (arrived) spinAnglesToMake = goalAngle;
        SetAngle(spinAnglesToMake);
        // At 350 degrees per second a is 0.5, giving pitch 1.0 and volume 0.2.
        const float a = speed / 700;
        if (auto* loop = LoopSource()) {
            loop->pitch = std::min(0.9f + 0.2f * a, 1.1f);
            loop->volume = std::max(0.3f - 0.2f * (1 - a), 0.1f);
        }
        Ticks();
        Pointer();
        // Comes last, so the listeners find the angle and the pointer already set for the goal.
        if (arrived) Land();
        return;
    }
    if (idleSpinning) SetAngle(angle + kIdleDegreesPerSecond * dt);
    if (storeSpinner) return;
    Ticks();
    Pointer();
}

void SpinnerScript::Ticks() {
    const int k = engine::Random::RoundToInt(angle / kSectionDegrees);
    if (k == currentSection) return;
    currentSection = k;
    // k is 10 just below 360 and 0 just above it, the same section, so the section is compared
    // too. The interval keeps a fast wheel from sounding at each border.
    const int under = SectionUnderPointer(angle);
    if (under != lastSectionToFlash && spinning && timeSinceLastTickSound <= 0) {
        if (auto* audio = AudioManager::instance) audio->PlayRequestedClip(audio->spinnerTickSound, 0.5f);
        ++ticksPlayed;
        timeSinceLastTickSound = tickSoundInterval;
    }
    lastSectionToFlash = under;
}

void SpinnerScript::Pointer() {
    // m is 0 at a border, such as angle 18. During a spin p falls from 15 to 0 and narrows the
    // band around the border; at p = 0, m = 1.5 gives b = 0.5 and a deflection of 15 degrees.
    const float m = std::fmod(std::fmod(angle + 18, kSectionDegrees) + kSectionDegrees, kSectionDegrees);
    const float span = spinAnglesToMakeOriginal - goalAngle;
    // Before the first spin there is no span: the pointer only flicks over borders.
    const float p = span != 0 ? 15 * (spinAnglesToMake - goalAngle) / span : std::numeric_limits<float>::quiet_NaN();
    float b = 0;
    if (m < p + 3)
        b = 1 - m / (p + 3);
    else if (m > 34 - p)
        b = 1 - (36 - m) / (p + 2);
    pointerAngle = 30 * b + (std::isnan(p) ? 0 : p);
}

void SpinnerScript::Land() {
    // Cleared before landed fires, because the redraw that follows from it reads spinning.
    spinning = false;
    if (auto* loop = LoopSource()) loop->Stop();
    landed.Fire();
}
