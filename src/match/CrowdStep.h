#pragma once
// Steps the played map's crowd once a physics step, after the bodies: by then each has handed its
// position over and read its direction, so the plan can run on the crowd's worker through the
// physics step and the frame, until the bodies' turn in the next step waits for it.
#include "engine/core/Behaviour.h"

class GameManager;

class CrowdStep : public engine::Behaviour {
public:
    GameManager* game = nullptr;

    void FixedUpdate(float dt) override;
};
