#pragma once
// The game's definitions: every character, weapon and talent, in definition order. Filled once at
// start-up from the authored content and read-only afterwards; other managers refer to these
// records by pointer, the player document by item id or talent index.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/TypeNames.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/render/Sprite.h"

struct GameContent;
struct ItemData;

class DefinitionsManager : public engine::Behaviour {
public:
    // Names are stored as keys in the player document: never rename.
    enum class itemType : int32_t { Character = 0, Weapon0 = 1, Weapon1 = 2, Weapon2 = 3, Weapon3 = 4 };
    enum class statType : int32_t {
        MovementSpeed = 0,
        FireRate = 1,
        Velocity = 2,
        Range = 3,
        BonusXp = 4,
        BonusCoins = 5,
        MovementSpeedPercentage = 6,
        FireRatePercentage = 7,
        VelocityPercentage = 8,
        RangePercentage = 9,
    };
    static constexpr int kItemTypeCount = static_cast<int>(TypeNames::kItemTypes.size());
    static constexpr int kStatTypeCount = static_cast<int>(TypeNames::kStatTypes.size());

    // "" for a value outside the enumeration.
    static std::string_view ItemTypeName(itemType type);
    static std::string_view StatTypeName(statType type);
    static std::optional<itemType> ItemTypeFromName(std::string_view name);
    static std::optional<statType> StatTypeFromName(std::string_view name);
    // The stat's name as players read it, English and Finnish (empty outside the enumeration).
    static const std::vector<std::string>& StatTypeLabel(statType type);

    struct Stat {
        DefinitionsManager::statType statType = DefinitionsManager::statType::MovementSpeed;
        int32_t statLevel = 0;
    };

    struct Item {
        std::string itemId;
        DefinitionsManager::itemType itemType = DefinitionsManager::itemType::Character;
        int32_t tier = 0;
        std::string purchaseType = "FREE";  // the store's purchase kind, by name; carried only
        int32_t purchaseCost = 0;
        // Translation lists (English, Finnish); the English name also names a character's extras.
        std::vector<std::string> name;
        std::vector<std::string> description;
        std::vector<Stat> stats;
        int32_t upgradePrice = 0;
        const engine::Sprite* uiSprite = nullptr;
        const engine::Sprite* uiCharacterSprite = nullptr;
        engine::Color skinColor = engine::Color::White();
        std::string worldObject;
        engine::SpriteAtlas connectedAtlas;    // part name -> sprite, resolved from connectedAtlasNames
        engine::SpriteAtlas connectedUiAtlas;  // part name -> sprite, resolved from connectedUiAtlasNames
        engine::Color customColor0 = engine::Color::White();
        int32_t unlockLevelRequirement = 0;
        bool eligibleForStoreOffer = false;
        std::string gunSound;     // sound clip name
        std::string gunHoldAnim;  // hold pose name: "OneHand", "TwoHand" or "Heavy"
        const engine::Sprite* gunTopSprite = nullptr;

        // Names behind the sprite references, resolved by ResolveSprites.
        std::string uiSpriteName;
        std::string uiCharacterSpriteName;
        std::string gunTopSpriteName;
        std::map<std::string, std::string> connectedAtlasNames;
        std::map<std::string, std::string> connectedUiAtlasNames;
        // Character extras: body decorations shown under a holder child named like the character.
        std::vector<std::string> extraSpriteNames;
        std::vector<const engine::Sprite*> extras;

        // The name in English, which stays the same whatever language is shown.
        std::string EnglishName() const { return name.empty() ? std::string() : name.front(); }
    };

    struct Talent {
        std::string talentId;
        std::vector<std::string> name;  // translation lists (English, Finnish)
        std::vector<std::string> desc;
        const engine::Sprite* talentImage = nullptr;
        DefinitionsManager::statType talentStat = DefinitionsManager::statType::MovementSpeed;
        int32_t statsPerTalentLevel = 0;
        int32_t maxTalentLevel = 1;
        engine::Color talentColor = engine::Color::White();
        int32_t talentCountRequirement = 0;

        std::string talentImageName;
    };

    struct Reward {
        std::string type;
        int32_t amount = 0;
        std::string additionalInfo;
    };

    using SpriteLookup = std::function<const engine::Sprite*(const std::string& name)>;

    static DefinitionsManager* instance;

    DefinitionsManager();
    ~DefinitionsManager() override;

    // Replaces every list with the loaded content (sprites stay unresolved until ResolveSprites).
    void Load(const GameContent& content);
    static Item MakeItem(const ItemData& data);

    // Points every sprite reference at the sprite of its name. Returns false, and logs each name,
    // when some name has no sprite; those references stay null (atlas entries left out).
    bool ResolveSprites(const SpriteLookup& lookup);

    std::vector<Talent> talents;
    std::vector<Item> characters;
    std::vector<Item> weapons0;
    std::vector<Item> weapons1;
    std::vector<Item> weapons2;
    std::vector<Item> weapons3;
    std::vector<Item> inactiveItems;
    std::vector<const engine::Sprite*> fanMaleHeadsLight, fanMaleHeadsDark, fanFemaleHeadsLight, fanFemaleHeadsDark,
        fanTorsoLight, fanTorsoDark;
    std::vector<engine::Color> fanLegColors;
    std::vector<const engine::Sprite*> fanFeet;
    const engine::Sprite* handLight = nullptr;
    const engine::Sprite* handDark = nullptr;
    const engine::Sprite* uncoloredPelvis = nullptr;
    const engine::Sprite* uncoloredLeg0 = nullptr;
    const engine::Sprite* uncoloredLeg1 = nullptr;
};
