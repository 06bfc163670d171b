#include "economy/AddAnimScript.h"

void AddAnimScript::Spawn(engine::SceneObject* spawn, engine::SceneObject* goali) {
    start = spawn;
    goal = goali;
    ++spawnCount;
}
