/*
 * Checks that the definitions manager turns loaded game content into item and talent lists in the
 * content's order, with enum values in place of type names, and that sprite pointers are filled in
 * by a second pass. The content is loaded first, then handed to Load, and ResolveSprites comes
 * last with a callback from name to sprite. The manager also publishes itself through a static
 * pointer for as long as the object lives, so the tests keep one manager per scope.
 */
#include <gtest/gtest.h>

#include "content/ContentLoader.h"
#include "engine/render/SpriteLibrary.h"
#include "progression/DefinitionsManager.h"

using Defs = DefinitionsManager;

TEST(DefinitionsManagerTest, InstanceLivesWithTheObject) {
    // Holds only while no other manager is alive in the process. The inner scope then shows that
    // construction sets the pointer and destruction clears it.
    EXPECT_EQ(Defs::instance, nullptr);
    {
        Defs defs;
        EXPECT_EQ(Defs::instance, &defs);
    }
    EXPECT_EQ(Defs::instance, nullptr);
}

TEST(DefinitionsManagerTest, EnumNamesRoundTripAndMatchTheContentNames) {
    // Asserted, not just expected, because the loop indexes the content table by enum value and
    // would read past its end if the table were shorter.
    ASSERT_EQ(ContentLoader::kStatTypeNames.size(), static_cast<size_t>(Defs::kStatTypeCount));
    for (int i = 0; i < Defs::kStatTypeCount; ++i) {
        const auto type = static_cast<Defs::statType>(i);
        EXPECT_EQ(Defs::StatTypeName(type), ContentLoader::kStatTypeNames[i]);
        // Going to text and back must give the same value, which also rules out two enum values
        // sharing one name.
        EXPECT_EQ(Defs::StatTypeFromName(Defs::StatTypeName(type)), type);
    }
    ASSERT_EQ(ContentLoader::kItemTypeNames.size(), static_cast<size_t>(Defs::kItemTypeCount));
    for (int i = 0; i < Defs::kItemTypeCount; ++i) {
        const auto type = static_cast<Defs::itemType>(i);
        EXPECT_EQ(Defs::ItemTypeName(type), ContentLoader::kItemTypeNames[i]);
        EXPECT_EQ(Defs::ItemTypeFromName(Defs::ItemTypeName(type)), type);
    }
    // The stored names are fixed text.
    EXPECT_EQ(Defs::ItemTypeName(Defs::itemType::Weapon3), "Weapon3");
    EXPECT_EQ(Defs::StatTypeName(Defs::statType::RangePercentage), "RangePercentage");
    // Values outside the enum give an empty name, and text that names no value gives an empty
    // optional.
    EXPECT_EQ(Defs::StatTypeName(static_cast<Defs::statType>(10)), "");
    EXPECT_EQ(Defs::ItemTypeName(static_cast<Defs::itemType>(-1)), "");
    EXPECT_FALSE(Defs::StatTypeFromName("movementSpeed").has_value());
    EXPECT_FALSE(Defs::ItemTypeFromName("").has_value());
}

TEST(DefinitionsManagerTest, LoadsTheContentInDefinitionOrderAndResolvesSprites) {
    const GameContent content = ContentLoader::Load(ContentLoader::DefaultFolder());
    engine::SpriteLibrary library;
    // The library needs the content's sprite files before ResolveSprites runs, because the lookup
    // below asks nothing else.
    for (const auto& f : content.spriteFiles) {
        std::string error;
        ASSERT_TRUE(library.LoadSpritesFromFile(f, error)) << error;
    }
    Defs defs;
    defs.Load(content);
    ASSERT_EQ(defs.characters.size(), content.characters.size());
    ASSERT_EQ(defs.weapons2.size(), content.weapons[2].size());
    ASSERT_EQ(defs.talents.size(), content.talents.size());
    for (size_t i = 0; i < defs.weapons2.size(); ++i) {
        EXPECT_EQ(defs.weapons2[i].itemId, content.weapons[2][i].itemId);
        EXPECT_EQ(defs.weapons2[i].itemType, Defs::itemType::Weapon2);
    }
    EXPECT_EQ(defs.inactiveItems.size(), content.inactiveItems.size());

    // This reference is taken before ResolveSprites and read after it, so the sprites must be
    // filled in place without rebuilding the vector.
    const Defs::Item& first = defs.characters[0];
    EXPECT_EQ(first.itemId, "characterDefault0");
    EXPECT_EQ(first.skinColor, content.characters[0].skinColor);
    ASSERT_FALSE(first.stats.empty());
    EXPECT_EQ(first.stats[0].statType, Defs::StatTypeFromName(content.characters[0].stats[0].statType));
    EXPECT_EQ(first.uiSprite, nullptr) << "sprites resolve in a separate step";

    EXPECT_TRUE(defs.ResolveSprites([&](const std::string& n) { return library.Get(n); }));
    EXPECT_EQ(first.uiSprite, library.Get(first.uiSpriteName));
    ASSERT_TRUE(first.connectedAtlas.count("Head"));
    EXPECT_EQ(first.connectedAtlas.at("Head")->name, first.connectedAtlasNames.at("Head"));
    // A name without a sprite gets no map entry, so equal sizes mean that none was left
    // unresolved.
    EXPECT_EQ(first.connectedAtlas.size(), first.connectedAtlasNames.size());
    EXPECT_EQ(first.connectedUiAtlas.size(), first.connectedUiAtlasNames.size());
    for (const auto* list : {&defs.weapons0, &defs.weapons1, &defs.weapons2, &defs.weapons3})
        for (const auto& w : *list) {
            EXPECT_NE(w.gunTopSprite, nullptr) << w.itemId;
            EXPECT_FALSE(w.gunSound.empty()) << w.itemId;
        }
    for (const auto& t : defs.talents) EXPECT_NE(t.talentImage, nullptr) << t.talentId;
    const auto pirate = std::find_if(defs.characters.begin(), defs.characters.end(),
                                     [](const Defs::Item& c) { return !c.extraSpriteNames.empty(); });
    ASSERT_NE(pirate, defs.characters.end());
    EXPECT_EQ(pirate->extras.size(), pirate->extraSpriteNames.size());
}

TEST(DefinitionsManagerTest, UnresolvedSpriteNamesReportFailureAndStayNull) {
    Defs defs;
    Defs::Item c;
    c.itemId = "c";
    c.uiSpriteName = "known";
    c.connectedAtlasNames = {{"Head", "known"}, {"Hat", "missing"}};
    defs.characters.push_back(c);
    engine::Sprite known;
    known.name = "known";
    // One missing name makes the call return false, yet the others are still resolved: "Head" is
    // set, while "Hat" has no key at all instead of a null entry.
    EXPECT_FALSE(defs.ResolveSprites([&](const std::string& n) { return n == "known" ? &known : nullptr; }));
    EXPECT_EQ(defs.characters[0].uiSprite, &known);
    EXPECT_EQ(defs.characters[0].connectedAtlas.count("Hat"), 0u);
    EXPECT_EQ(defs.characters[0].connectedAtlas.at("Head"), &known);
}
