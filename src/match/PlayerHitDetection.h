#pragma once
// A fighter's hit box: a sensor tagged "Player" that uses up every pellet entering it and tells
// the owning body.
#include "engine/core/Behaviour.h"

class PlayerScript;

class PlayerHitDetection final : public engine::Behaviour {
public:
    PlayerScript* parentPlayer = nullptr;

    void OnTriggerEnter(engine::Collider& other) override;
};
