/*
 * Creates the sprite renderers of a fighter's body once, then dresses the body by swapping the
 * sprites inside them. Build leaves the slots empty except for the hands; UpdateSkin fills them
 * from a character's named parts and SetWeapon fills the gun slot. The rig holds plain pointers
 * into the scene tree under root, so it may be copied but is only usable while those objects live.
 * Extras work the other way: each character's own are built in advance and merely switched on or
 * off.
 */
#include "match/FighterRig.h"

#include <array>
#include <cstdio>

#include "engine/render/SpriteLibrary.h"

using engine::SceneObject;
using engine::SpriteRenderer;
using engine::Vec3;

namespace {
// Drawing order inside a fighter, back to front.
enum Layer {
    // Values run from 1 to 14, and the left and right pieces of a pair share one. Orders used
    // around the rig, such as the crown's 30, are chosen to stay clear of that range.
    kBack = 1,
    kShoe,
    kPants0,
    kPants1,
    kShirt0,
    kShirt1,
    kHand,
    kGlove,
    kGun,
    kExtras,
    kHead,
    kBeard,
    kHair,
    kHat
};

SpriteRenderer* Slot(SceneObject& parent, const char* name, Vec3 pos, int order, bool mirror = false) {
    SceneObject& o = parent.CreateChild(name);
    o.SetLocalPosition(pos);
    auto& sr = o.AddBehaviour<SpriteRenderer>(nullptr, order);
    // Both sides of a pair are given the same sprite, so the left one is mirrored here.
    sr.flipX = mirror;
    return &sr;
}
}  // namespace

FighterRig FighterRig::Build(SceneObject& parent, const engine::SpriteLibrary& sprites,
                             const std::vector<DefinitionsManager::Item>& characters, const engine::Sprite* empty) {
    FighterRig rig;
    rig.root = &parent.CreateChild("Rig");
    SceneObject& r = *rig.root;
    rig.emptySprite = empty;
    rig.defaultHead = sprites.Get("rigDefaultHead");
    rig.defaultShirt0 = sprites.Get("rigDefaultShirt0");
    rig.defaultPants0 = sprites.Get("rigDefaultPants0");
    rig.defaultShoe = sprites.Get("rigDefaultShoe");

    rig.backSr = Slot(r, "Back", {0, -0.2f}, kBack);
    rig.rightShoeSr = Slot(r, "RightShoe", {0.12f, 0.06f}, kShoe);
    rig.leftShoeSr = Slot(r, "LeftShoe", {-0.12f, -0.04f}, kShoe, true);
    rig.rightPantsSr0 = Slot(r, "RightPants0", {0.1f, -0.04f}, kPants0);
    rig.leftPantsSr0 = Slot(r, "LeftPants0", {-0.1f, -0.04f}, kPants0, true);
    rig.rightPantsSr1 = Slot(r, "RightPants1", {0.1f, -0.04f}, kPants1);
    rig.leftPantsSr1 = Slot(r, "LeftPants1", {-0.1f, -0.04f}, kPants1, true);
    rig.rightShirtSr0 = Slot(r, "RightShirt0", {0.13f, 0}, kShirt0);
    rig.leftShirtSr0 = Slot(r, "LeftShirt0", {-0.13f, 0}, kShirt0, true);
    rig.rightShirtSr1 = Slot(r, "RightShirt1", {0.13f, 0}, kShirt1);
    rig.leftShirtSr1 = Slot(r, "LeftShirt1", {-0.13f, 0}, kShirt1, true);
    rig.rightHandSr = Slot(r, "RightHand", {0.2f, 0.3f}, kHand);
    rig.leftHandSr = Slot(r, "LeftHand", {-0.12f, 0.36f}, kHand, true);
    // Set once: UpdateSkin only tints and hides the hands, it does not change their sprite.
    rig.rightHandSr->sprite = rig.leftHandSr->sprite = sprites.Get("rigHand");
    rig.rightGloveSr = Slot(r, "RightGlove", {0.2f, 0.3f}, kGlove);
    rig.leftGloveSr = Slot(r, "LeftGlove", {-0.12f, 0.36f}, kGlove, true);
    rig.gunSr = Slot(r, "Gun", {0.08f, 0.34f}, kGun);
    rig.headSr = Slot(r, "Head", {0, 0}, kHead);
    rig.beardSr = Slot(r, "Beard", {0, 0}, kBeard);
    rig.hairSr = Slot(r, "Hair", {0, 0}, kHair);
    rig.hatSr = Slot(r, "Hat", {0, 0}, kHat);
    rig.headSr->shadow = rig.rightShirtSr0->shadow = rig.leftShirtSr0->shadow = true;
    rig.skinSrs = {rig.headSr, rig.rightHandSr, rig.leftHandSr};

    rig.skinExtrasHolder = &r.CreateChild("SkinExtras");
    for (const auto& c : characters) {
        if (c.extras.empty()) continue;
        // The holder is named after the character because UpdateSkin finds the extras to show by
        // comparing that name.
        SceneObject& holder = rig.skinExtrasHolder->CreateChild(c.EnglishName());
        for (const engine::Sprite* s : c.extras) holder.CreateChild("Extra").AddBehaviour<SpriteRenderer>(s, kExtras);
        holder.SetActive(false);
    }
    return rig;
}

void FighterRig::UpdateSkinColorToNormal() {
    for (SpriteRenderer* sr : skinSrs) sr->color = normalSkinColor;
}

void FighterRig::UpdateSkin(const DefinitionsManager::Item& character) {
    // Stored first because the reset below reads it.
    normalSkinColor = character.skinColor;
    UpdateSkinColorToNormal();

    // A name that is absent and a name mapped to null both give the fallback.
    auto part = [&](const char* name, const engine::Sprite* fallback) {
        auto it = character.connectedAtlas.find(name);
        return it != character.connectedAtlas.end() && it->second ? it->second : fallback;
    };
    struct Row {
        const char* name;
        const engine::Sprite* fallback;
        std::array<SpriteRenderer*, 2> slots;  // one or two; the second may be null
    };
    const Row rows[] = {
        {"Head", defaultHead, {headSr}},
        {"Shirt0", defaultShirt0, {rightShirtSr0, leftShirtSr0}},
        {"Shirt1", emptySprite, {rightShirtSr1, leftShirtSr1}},
        {"Glove", emptySprite, {rightGloveSr, leftGloveSr}},
        {"Pants0", defaultPants0, {rightPantsSr0, leftPantsSr0}},
        {"Pants1", emptySprite, {rightPantsSr1, leftPantsSr1}},
        {"Shoe", defaultShoe, {leftShoeSr, rightShoeSr}},
        {"Hair", emptySprite, {hairSr}},
        {"Hat", emptySprite, {hatSr}},
        {"Back", emptySprite, {backSr}},
        {"Beard", emptySprite, {beardSr}},
    };
    for (const Row& row : rows) {
        // A character without a Shirt0 entry gets defaultShirt0, drawn as long as the library had
        // it; one without a Hat entry gets emptySprite, and that slot is switched off.
        const engine::Sprite* s = part(row.name, row.fallback);
        for (SpriteRenderer* slot : row.slots) {
            if (!slot) continue;
            slot->sprite = s;
            // A slot is drawn only when it holds a real part.
            slot->SetEnabled(s != nullptr && s != emptySprite);
        }
    }
    // Bare hands show where the character wears no gloves.
    bool gloves = rightGloveSr->enabled();
    // Relies on the glove slot's flag as the loop above has just set it, so it must come after
    // that loop.
    rightHandSr->SetEnabled(!gloves);
    leftHandSr->SetEnabled(!gloves);

    for (size_t i = 0; i < skinExtrasHolder->childCount(); ++i) {
        SceneObject* extra = skinExtrasHolder->child(i);
        // A character without extras has no holder, so no name matches and all the holders are
        // hidden.
        extra->SetActive(extra->name == character.EnglishName());
    }
}

void FighterRig::SetWeapon(const DefinitionsManager::Item* weapon) {
    // A null weapon and a weapon without a top sprite both end as an empty, hidden slot.
    gunSr->sprite = weapon ? weapon->gunTopSprite : nullptr;
    gunSr->SetEnabled(gunSr->sprite != nullptr);
}
