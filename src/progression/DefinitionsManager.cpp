/*
 * Turns the loaded game content into item and talent records, and converts between the type enums
 * and their stored names. Load copies text, numbers and sprite names, and ResolveSprites then has
 * to run to turn those names into sprite pointers. Calling Load again replaces the lists, which
 * invalidates pointers to the old records and leaves the new ones without sprites until they are
 * resolved. The name and label tables are indexed by enum value, so their order must match the
 * enums.
 */
#include "progression/DefinitionsManager.h"

#include <array>
#include <cstdio>

#include "content/GameContent.h"

DefinitionsManager* DefinitionsManager::instance = nullptr;

namespace {

// One table serves both directions: a name's position is its enum value, so position 1 is Weapon0
// because Character takes 0. Changing the order would change what stored names mean.
constexpr const auto& kItemTypeNames = TypeNames::kItemTypes;
constexpr const auto& kStatTypeNames = TypeNames::kStatTypes;

// In the order of statType; the stored names stay the content's.
const std::array<std::vector<std::string>, TypeNames::kStatTypes.size()> kStatTypeLabels = {{
    {"SPEED", "NOPEUS"},
    {"FIRE RATE", "TULINOPEUS"},
    {"SHOT SPEED", "LUODIN NOPEUS"},
    {"RANGE", "KANTAMA"},
    {"BONUS XP", "LISÄ-XP"},
    {"BONUS COINS", "LISÄKOLIKOT"},
    {"SPEED %", "NOPEUS %"},
    {"FIRE RATE %", "TULINOPEUS %"},
    {"SHOT SPEED %", "LUODIN NOPEUS %"},
    {"RANGE %", "KANTAMA %"},
}};

}  // namespace

DefinitionsManager::DefinitionsManager() { instance = this; }

DefinitionsManager::~DefinitionsManager() {
    // Cleared only if it still points here, so destroying an older manager does not unset a newer
    // one that has taken its place.
    if (instance == this) instance = nullptr;
}

std::string_view DefinitionsManager::ItemTypeName(itemType type) {
    const int i = static_cast<int>(type);
    // An enum can hold any int32_t through a cast, so the range is checked before the value is
    // used as an index.
    return i >= 0 && i < kItemTypeCount ? kItemTypeNames[i] : std::string_view{};
}

std::string_view DefinitionsManager::StatTypeName(statType type) {
    const int i = static_cast<int>(type);
    return i >= 0 && i < kStatTypeCount ? kStatTypeNames[i] : std::string_view{};
}

const std::vector<std::string>& DefinitionsManager::StatTypeLabel(statType type) {
    // Static because the method returns a reference, which has to stay valid after the call.
    static const std::vector<std::string> kNone;
    const int i = static_cast<int>(type);
    return i >= 0 && i < kStatTypeCount ? kStatTypeLabels[static_cast<size_t>(i)] : kNone;
}

std::optional<DefinitionsManager::itemType> DefinitionsManager::ItemTypeFromName(std::string_view name) {
    const int i = TypeNames::IndexOf(kItemTypeNames, name);
    // A negative index means the name is not in the table. Callers get nullopt and choose their
    // own fallback.
    if (i < 0) return std::nullopt;
    return static_cast<itemType>(i);
}

std::optional<DefinitionsManager::statType> DefinitionsManager::StatTypeFromName(std::string_view name) {
    const int i = TypeNames::IndexOf(kStatTypeNames, name);
    if (i < 0) return std::nullopt;
    return static_cast<statType>(i);
}

// Copies one authored item into a runtime record. Sprite fields receive only their names here; the
// pointers stay null and the atlases and extras empty until ResolveSprites fills them.
DefinitionsManager::Item DefinitionsManager::MakeItem(const ItemData& d) {
    Item item;
    item.itemId = d.itemId;
    // The loader has checked the names; an unknown one would have stopped start-up.
    item.itemType = ItemTypeFromName(d.itemType).value_or(itemType::Character);
    item.tier = d.tier;
    item.purchaseType = d.purchaseType;
    item.purchaseCost = d.purchaseCost;
    item.name = d.name;
    item.description = d.description;
    for (const auto& s : d.stats)
        item.stats.push_back({StatTypeFromName(s.statType).value_or(statType::MovementSpeed), s.statLevel});
    item.upgradePrice = d.upgradePrice;
    item.uiSpriteName = d.uiSprite;
    item.uiCharacterSpriteName = d.uiCharacterSprite;
    item.skinColor = d.skinColor;
    item.worldObject = d.worldObject;
    item.connectedAtlasNames = d.connectedAtlas;
    item.connectedUiAtlasNames = d.connectedUiAtlas;
    item.customColor0 = d.customColor0;
    item.unlockLevelRequirement = d.unlockLevelRequirement;
    item.eligibleForStoreOffer = d.eligibleForStoreOffer;
    item.gunSound = d.gunSound;
    item.gunHoldAnim = d.gunHoldAnim;
    item.gunTopSpriteName = d.gunTopSprite;
    item.extraSpriteNames = d.extras;
    return item;
}

void DefinitionsManager::Load(const GameContent& content) {
    // Talents are appended one by one below, so the old ones must go first. The item lists need no
    // clearing, because each is assigned a freshly built vector.
    talents.clear();
    for (const auto& t : content.talents) {
        Talent talent;
        talent.talentId = t.talentId;
        talent.name = t.name;
        talent.desc = t.desc;
        talent.talentImageName = t.talentImage;
        talent.talentStat = StatTypeFromName(t.talentStat).value_or(statType::MovementSpeed);
        talent.statsPerTalentLevel = t.statsPerTalentLevel;
        talent.maxTalentLevel = t.maxTalentLevel;
        talent.talentColor = t.talentColor;
        talent.talentCountRequirement = t.talentCountRequirement;
        talents.push_back(std::move(talent));
    }
    auto convert = [](const std::vector<ItemData>& from) {
        std::vector<Item> out;
        out.reserve(from.size());
        for (const auto& d : from) out.push_back(MakeItem(d));
        return out;
    };
    characters = convert(content.characters);
    // An item's list follows from its place in the content, while its itemType is set separately
    // from the type name in MakeItem.
    weapons0 = convert(content.weapons[0]);
    weapons1 = convert(content.weapons[1]);
    weapons2 = convert(content.weapons[2]);
    weapons3 = convert(content.weapons[3]);
    inactiveItems = convert(content.inactiveItems);
}

// Carries on after a missing sprite, so a single run logs every missing name and not just the
// first. The records keep the raw pointers that lookup returns and do not own them, so the sprites
// must live as long as the records are drawn from.
bool DefinitionsManager::ResolveSprites(const SpriteLookup& lookup) {
    bool allFound = true;
    auto resolve = [&](const std::string& name, const std::string& owner) -> const engine::Sprite* {
        // An empty name means that no sprite is wanted. It gives null without a log line and does
        // not make the result false.
        if (name.empty()) return nullptr;
        const engine::Sprite* s = lookup(name);
        if (!s) {
            std::fprintf(stderr, "DefinitionsManager: no sprite \"%s\" for %s\n", name.c_str(), owner.c_str());
            allFound = false;
        }
        return s;
    };
    auto resolveAtlas = [&](const std::map<std::string, std::string>& names, engine::SpriteAtlas& atlas,
                            const std::string& owner) {
        // Emptied first so that a repeated call leaves no part from an earlier run behind when its
        // name no longer resolves.
        atlas.clear();
        for (const auto& [part, sprite] : names)
            if (const engine::Sprite* s = resolve(sprite, owner + " part " + part)) atlas[part] = s;
    };
    // The lists are visited through pointers so that the records themselves are changed, not
    // copies. Inactive items are included, so a missing sprite there also makes the result false.
    for (auto* list : {&characters, &weapons0, &weapons1, &weapons2, &weapons3, &inactiveItems})
        for (Item& item : *list) {
            item.uiSprite = resolve(item.uiSpriteName, "item " + item.itemId);
            item.uiCharacterSprite = resolve(item.uiCharacterSpriteName, "item " + item.itemId);
            item.gunTopSprite = resolve(item.gunTopSpriteName, "item " + item.itemId);
            resolveAtlas(item.connectedAtlasNames, item.connectedAtlas, "item " + item.itemId);
            resolveAtlas(item.connectedUiAtlasNames, item.connectedUiAtlas, "item " + item.itemId);
            // Cleared because the loop appends; a second call would otherwise double the extras.
            // Missing sprites are skipped, so names a, b, c with no sprite for b leave two
            // entries, and positions need not match extraSpriteNames.
            item.extras.clear();
            for (const auto& name : item.extraSpriteNames)
                if (const engine::Sprite* s = resolve(name, "item " + item.itemId + " extras"))
                    item.extras.push_back(s);
        }
    // Talents have a single image each, and a missing one counts against the result just as an
    // item's does.
    for (Talent& t : talents) t.talentImage = resolve(t.talentImageName, "talent " + t.talentId);
    return allFound;
}
