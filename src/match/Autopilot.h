#pragma once
// Plays the local fighter in headless runs by pressing the same two sticks a player does: it moves
// towards open space (away from the fighters and pellets nearby), aims at the nearest fighter and
// keeps the aim stick held so the fighter fires. It reads the arena, never drives the fighter.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

class GameManager;
class PlayerScript;
class VirtualJoystick;

class Autopilot : public engine::Behaviour {
public:
    // Threats closer than this push the movement away.
    static constexpr float kCrowdRadius = 6;
    // Beyond this the nearest fighter is not worth aiming at.
    static constexpr float kAimRange = 12;
    // Seconds between two choices of the wander direction.
    static constexpr float kWanderInterval = 1.5f;

    VirtualJoystick* movementStick = nullptr;
    VirtualJoystick* aimStick = nullptr;
    GameManager* game = nullptr;  // null reads GameManager::instance

    // Decides and presses the sticks; runs before the fighters' control step when placed before
    // the body pool in the scene.
    void FixedUpdate(float dt) override;
    void OnDisable() override;

    // What the last step pressed (tests read these).
    engine::Vec2 lastMove() const { return lastMove_; }
    engine::Vec2 lastAim() const { return lastAim_; }
    bool aiming() const { return aiming_; }

    // The local body in the arena, or null.
    static PlayerScript* LocalBody(const GameManager& gm);

private:
    engine::Vec2 lastMove_, lastAim_;
    engine::Vec2 wander_;
    float wanderCooldown_ = 0;
    bool aiming_ = false;
};
