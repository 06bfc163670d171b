// Dressing a body from its character: parts, fallbacks, reuse and extras.
#include <gtest/gtest.h>

#include "PlayerScriptFixture.h"

namespace {

using namespace fightertest;

// A missing sprite fails the test by name but does not stop it; the null pointer is still
// returned.
const engine::Sprite* AnySprite(const char* name) {
    const engine::Sprite* s = matchtest::Sprites().Get(name);
    EXPECT_NE(s, nullptr) << name;
    return s;
}

// A part counts as hidden if its renderer is off or has no sprite, so either way of hiding it
// satisfies the tests.
bool Drawn(const engine::SpriteRenderer* sr) { return sr->enabled() && sr->sprite; }

TEST(PlayerScriptAppearance, MissingPartsFallBackOrHide) {
    Arena arena;
    PlayerScript& body = arena.Spawn(false, arena.Entry(true, 0), {0, 0});
    // Only a head and one shirt layer are given. Trousers and shoes must then take the rig's
    // defaults, while the optional parts and second layers must not be drawn.
    Item character = MakeItem("headAndShirt", DefinitionsManager::itemType::Character, 1, {});
    character.skinColor = engine::Color{0.8f, 0.6f, 0.4f, 1};
    character.connectedAtlas["Head"] = AnySprite("partHeadRound");
    character.connectedAtlas["Shirt0"] = AnySprite("chrBrawlerShirt0");
    // Spawn has already dressed the body in the content's first character, so a part this item
    // lacks has to be reset, not merely left alone.
    body.UpdateSkin(character);

    const FighterRig& rig = body.rig;
    EXPECT_EQ(rig.headSr->sprite, character.connectedAtlas["Head"]);
    EXPECT_EQ(rig.rightShirtSr0->sprite, character.connectedAtlas["Shirt0"]);
    EXPECT_EQ(rig.leftShirtSr0->sprite, character.connectedAtlas["Shirt0"]);
    for (auto* sr : {rig.rightPantsSr0, rig.leftPantsSr0}) {
        EXPECT_EQ(sr->sprite, rig.defaultPants0);
        EXPECT_TRUE(Drawn(sr));
    }
    for (auto* sr : {rig.rightShoeSr, rig.leftShoeSr}) {
        EXPECT_EQ(sr->sprite, rig.defaultShoe);
        EXPECT_TRUE(Drawn(sr));
    }
    for (auto* sr : {rig.hairSr, rig.hatSr, rig.beardSr, rig.backSr, rig.rightGloveSr, rig.leftGloveSr,
                     rig.rightShirtSr1, rig.leftShirtSr1, rig.rightPantsSr1, rig.leftPantsSr1})
        EXPECT_FALSE(Drawn(sr)) << sr->object().name;
    for (auto* sr : rig.skinSrs) EXPECT_EQ(sr->color, character.skinColor);
}

TEST(PlayerScriptAppearance, AReusedBodyDropsTheOldBeard) {
    Arena arena;
    auto& entry = arena.Entry(true, 0);
    Item bearded = MakeItem("bearded", DefinitionsManager::itemType::Character, 1, {});
    bearded.connectedAtlas["Beard"] = AnySprite("chrHikerBeard");
    Item shaven = MakeItem("shaven", DefinitionsManager::itemType::Character, 1, {});
    entry.character = &bearded;
    PlayerScript& body = arena.Spawn(false, entry, {0, 0});
    EXPECT_TRUE(Drawn(body.rig.beardSr));

    body.object().SetActive(false);
    entry.character = &shaven;
    // Deactivating the body frees it for the pool. Getting the same one back is a precondition: a
    // different body would have no old beard to drop.
    ASSERT_EQ(arena.gm->GetNewPlayer(false), &body);
    body.ResetPlayer(false, entry);
    EXPECT_FALSE(Drawn(body.rig.beardSr));
    // The second character brings no parts at all, so the head returns to the default too.
    EXPECT_EQ(body.rig.headSr->sprite, body.rig.defaultHead);
}

TEST(PlayerScriptAppearance, OnlyTheCharactersOwnExtrasShow) {
    Arena arena;
    const Item* withExtras = nullptr;
    // Keeps the last match; the assertion below stops the test before a null pointer could be
    // dereferenced.
    for (const Item& c : arena.definitions->characters)
        if (!c.extras.empty()) withExtras = &c;
    ASSERT_NE(withExtras, nullptr) << "the content has characters with extras";
    PlayerScript& body = arena.Spawn(false, arena.Entry(true, 0), {0, 0});
    body.UpdateSkin(*withExtras);
    engine::SceneObject& holder = *body.rig.skinExtrasHolder;
    // With at least two extras on the holder, showing the right one can be told from showing them
    // all. They are matched by object name against the character's English name.
    ASSERT_GE(holder.childCount(), 2u);
    for (size_t i = 0; i < holder.childCount(); ++i)
        EXPECT_EQ(holder.child(i)->activeSelf(), holder.child(i)->name == withExtras->EnglishName())
            << holder.child(i)->name;
    // The first character is expected to match none of the holder's extras, so the one shown
    // before must be hidden again.
    body.UpdateSkin(arena.definitions->characters.front());
    for (size_t i = 0; i < holder.childCount(); ++i) EXPECT_FALSE(holder.child(i)->activeSelf());
}

}  // namespace
