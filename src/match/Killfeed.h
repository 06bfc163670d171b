#pragma once
// The kill feed: a new line takes the last hidden row (else the oldest, the last one, else a new row
// from the template).
#include <string>

#include "engine/core/Template.h"
#include "progression/DefinitionsManager.h"

class Killfeed {
public:
    static void Add(engine::SceneObject* group, const engine::Template& rowTemplate, const std::string& killerName,
                    const std::string& targetName, const DefinitionsManager::Item* weapon);
    static void Reset(engine::SceneObject* group);
};
