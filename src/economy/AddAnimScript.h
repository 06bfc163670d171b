#pragma once
// One flying currency icon, pooled under the wallet's icon holder. The flight itself comes with
// the currency display; for now a spawn only remembers where it was sent.
#include "engine/core/Behaviour.h"

namespace engine {
class SceneObject;
}

class AddAnimScript : public engine::Behaviour {
public:
    // Starts one flight from the position of `spawn` toward `goali`.
    void Spawn(engine::SceneObject* spawn, engine::SceneObject* goali);

    engine::SceneObject* start = nullptr;
    engine::SceneObject* goal = nullptr;
    int spawnCount = 0;
};
