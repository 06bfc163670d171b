/*
 * Forwards each physics step to the current map while it is enabled.
 */
#include "match/CrowdStep.h"

#include "match/GameManager.h"
#include "match/MapScript.h"

void CrowdStep::FixedUpdate(float dt) {
    MapScript* map = game ? game->currentMap : nullptr;
    if (map && map->isActiveAndEnabled()) map->StepCrowd(dt);
}
