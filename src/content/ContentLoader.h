#pragma once
// Reads and checks every authored content file of the game. Content that breaks a rule the code
// relies on stops start-up: Load throws ContentError naming the file and the entry.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/ContentError.h"
#include "content/GameContent.h"
#include "content/TypeNames.h"

class ContentLoader {
public:
    static constexpr int kSupportedVersion = 1;
    static constexpr int kHighestTier = 6;  // tier 6 marks a club item
    static constexpr int kMinSpawnPoints = 6;
    static constexpr float kMinWallGap = 1.2f;      // narrowest passage between two separate walls
    static constexpr float kSpawnClearance = 0.5f;  // a fighter's radius
    static constexpr auto kItemTypeNames = TypeNames::kItemTypes;
    static constexpr auto kStatTypeNames = TypeNames::kStatTypes;
    // The stat types whose totals count the talents (the percentages and the kill bonuses); the
    // flat fighter stats come from the fighter's own items only, so a talent on one would do nothing.
    static constexpr std::array<std::string_view, 6> kTalentStatTypeNames = {
        "BonusXp",        "BonusCoins", "MovementSpeedPercentage", "FireRatePercentage", "VelocityPercentage",
        "RangePercentage"};
    // Sane ranges: far beyond what is authored, and small enough that no sum of them can overflow.
    static constexpr int32_t kMaxStatLevel = 1000;
    static constexpr int32_t kMaxStatsPerTalentLevel = 100;
    static constexpr int32_t kMaxTalentLevel = 100;
    static constexpr std::array<std::string_view, 5> kPurchaseTypes = {"FREE", "Ad", "Currency", "SpecialCurrency",
                                                                       "Energy"};
    static constexpr std::array<std::string_view, 4> kTimerTypes = {"FreeSpinner", "AdSpinner", "DiamondAd", "CoinAd"};
    // What a store product line can give: wallet keys, a wheel spin, the run's tripling.
    static constexpr std::array<std::string_view, 7> kStoreItemTypes = {
        "Currency", "SpecialCurrency", "Experience", "Energy", "FreeSpinner", "AdSpinner", "TripleRewards"};
    // Products other parts of the game look up by id.
    static constexpr std::array<std::string_view, 13> kFixedProductIds = {
        "FreeSpinner", "AdSpinner",     "CoinAd",  "Coins0",  "Coins2",  "Coins3", "Coins4",
        "Coins5",      "TripleRewards", "Energy0", "Energy1", "Energy2", "Energy3"};
    static constexpr std::array<std::string_view, 3> kHoldPoses = {"OneHand", "TwoHand", "Heavy"};
    // Part names of a character's in-match sprite set and of its menu picture.
    static constexpr std::array<std::string_view, 11> kAtlasPartNames = {
        "Head", "Shirt0", "Shirt1", "Glove", "Pants0", "Pants1", "Shoe", "Hair", "Hat", "Back", "Beard"};
    static constexpr std::array<std::string_view, 9> kUiAtlasPartNames = {
        "Head", "Body", "Shirt0", "Shirt1", "Glove", "Pants0", "Pants1", "Back", "Shoe"};
    static constexpr std::array<std::string_view, 3> kFixedCharacterIds = {"characterDefault0", "characterDefault1",
                                                                           "clubCharacter"};

    // The content folder the build was made from.
    static std::string DefaultFolder();

    // Files handed over as soon as they have passed, before the rest of the loading, so the caller
    // can build from them while the other files are checked. The documents stay as they are.
    struct Handoff {
        // The sprite files' names and documents.
        std::function<void(const std::vector<std::string>& files,
                           const std::vector<std::shared_ptr<const nlohmann::json>>& documents)>
            spritesChecked;
        // sounds.json; not called when there is none.
        std::function<void(const std::shared_ptr<const nlohmann::json>& document)> soundsChecked;
    };
    // Loads characters.json, weapons.json, talents.json, tiers.json, maps.json, store.json, sprites/*.json and,
    // when present, sounds.json from `folder`. Throws ContentError on the first broken entry.
    static GameContent Load(const std::string& folder, const Handoff& handoff = {});
};
