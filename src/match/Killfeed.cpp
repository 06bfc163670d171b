/*
 * Picks the row for a new kill among the group's children and leaves showing it to the row's
 * KillfeedElement.
 */
#include "match/Killfeed.h"

#include "engine/core/SceneObject.h"
#include "match/KillfeedElement.h"

using engine::SceneObject;

void Killfeed::Add(SceneObject* group, const engine::Template& rowTemplate, const std::string& killerName,
                   const std::string& targetName, const DefinitionsManager::Item* weapon) {
    if (!group) return;
    SceneObject* row = nullptr;
    // The index is tested before it is lowered, so an empty group ends the loop without wrapping
    // around.
    for (size_t i = group->childCount(); i-- > 0 && !row;)
        if (!group->child(i)->activeSelf()) row = group->child(i);
    // ActivateElement moves each new row to the front, which leaves the oldest at the end.
    if (!row && group->childCount() > 0) row = group->child(group->childCount() - 1);
    if (!row && rowTemplate) row = &rowTemplate(*group);
    if (!row) return;
    if (auto* el = row->GetBehaviour<KillfeedElement>()) el->ActivateElement(killerName, targetName, weapon);
}

void Killfeed::Reset(SceneObject* group) {
    if (group) engine::DisableAllChildren(*group);
}
