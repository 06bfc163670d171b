#include "match/PlayerHitDetection.h"

#include "engine/physics/Collider.h"
#include "match/AmmoScript.h"
#include "match/PlayerScript.h"

void PlayerHitDetection::OnTriggerEnter(engine::Collider& other) {
    if (other.tag() != "Ammo") return;
    AmmoScript* ammo = other.object().GetBehaviour<AmmoScript>();
    if (!ammo) return;
    // The pellet is used up whether or not the hit counts.
    ammo->Despawn();
    if (parentPlayer) parentPlayer->OnHit(*ammo);
}
