#pragma once
// The layered sprite rig of a fighter (top-down, facing +y): back item, trousers and shoes, the
// two shirt halves, hands or gloves, the weapon, the head with beard, hair and hat. A character
// dresses it by part name; parts it lacks fall back to the rig's defaults or are hidden.
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/render/SpriteRenderer.h"
#include "progression/DefinitionsManager.h"

namespace engine {
class SpriteLibrary;
}

struct FighterRig {
    engine::SceneObject* root = nullptr;

    engine::SpriteRenderer *headSr = nullptr, *hairSr = nullptr, *hatSr = nullptr, *backSr = nullptr,
                           *beardSr = nullptr;
    engine::SpriteRenderer *rightShirtSr0 = nullptr, *leftShirtSr0 = nullptr, *rightShirtSr1 = nullptr,
                           *leftShirtSr1 = nullptr;
    engine::SpriteRenderer *rightPantsSr0 = nullptr, *leftPantsSr0 = nullptr, *rightPantsSr1 = nullptr,
                           *leftPantsSr1 = nullptr;
    engine::SpriteRenderer *rightGloveSr = nullptr, *leftGloveSr = nullptr, *rightShoeSr = nullptr,
                           *leftShoeSr = nullptr;
    engine::SpriteRenderer *rightHandSr = nullptr, *leftHandSr = nullptr, *gunSr = nullptr;
    std::vector<engine::SpriteRenderer*> skinSrs;  // tinted with the skin colour
    engine::SceneObject* skinExtrasHolder = nullptr;

    engine::Color normalSkinColor = engine::Color::White();
    const engine::Sprite *defaultHead = nullptr, *defaultShirt0 = nullptr, *defaultPants0 = nullptr,
                         *defaultShoe = nullptr, *emptySprite = nullptr;

    // Builds the rig under `parent`, with one extras child per character that has extras.
    static FighterRig Build(engine::SceneObject& parent, const engine::SpriteLibrary& sprites,
                            const std::vector<DefinitionsManager::Item>& characters, const engine::Sprite* emptySprite);

    void UpdateSkin(const DefinitionsManager::Item& character);
    void UpdateSkinColorToNormal();
    void SetWeapon(const DefinitionsManager::Item* weapon);
};
