#pragma once
// Looks items up among the definitions, and owns the wallet (one 32-bit amount per currency,
// each under its own key of the player document) and the inventory ("Inventory": item type name
// -> item id -> {"Amount", "Level"}). All changes go through ModifyAmount and UpdateInventory.
#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Template.h"
#include "progression/DefinitionsManager.h"

class CurrencySlot;
namespace engine {
class SceneObject;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace engine

class CollectionManager : public engine::Behaviour {
public:
    static CollectionManager* instance;

    // Inline icon tags of the currencies for rich text.
    static constexpr std::string_view currencyTmproId = "<sprite=0>";
    static constexpr std::string_view specialCurrencyTmproId = "<sprite=1>";
    static constexpr std::string_view energyTmproId = "<sprite=2>";
    static constexpr std::string_view crystalTmproId = "<sprite=3>";

    CollectionManager();
    ~CollectionManager() override;

    // The first item with exactly this id in characters, weapons0..weapons3 (inactive items are
    // never found); nullptr when none matches.
    const DefinitionsManager::Item* GetItemWithId(const std::string& id) const;
    // The definition list of a type; nullptr for a value outside the enumeration.
    const std::vector<DefinitionsManager::Item>* GetListWithType(DefinitionsManager::itemType type) const;

    // Adds `amount` (negative to spend) to the balance under `currency`. A spend larger than the
    // balance is refused: the store is told (HandleCantAfford), nothing changes, false is returned.
    // `source` is not used.
    bool ModifyAmount(const std::string& currency, int32_t amount, engine::SceneObject* source = nullptr);
    // The stored balance; 0 when absent or not a 32-bit whole number.
    int32_t RequestAmount(const std::string& type) const;
    // Start-up grants (25 coins, 5 gems for a new player) and the counters' first values.
    void SetAmounts();
    // Load hook, run once the player document has loaded.
    void SubLoaded();
    // actionType "Obtain" adds `amount` (a tier-0 item stays at 1), "Upgrade" adds a level; any
    // other action rewrites the entry unchanged. `notify` marks a first-obtained item new.
    void UpdateInventory(const DefinitionsManager::Item* item, const std::string& actionType, int32_t amount,
                         bool notify);
    // The item's "Amount" or "Level"; 0 without an entry or for any other wantedData.
    int32_t ReadInventory(const DefinitionsManager::Item* item, const std::string& wantedData) const;
    // Sends one pooled flying icon from `source` (defaultSource when null) to `goal`.
    void HandleAddAnim(engine::SceneObject* source, engine::SceneObject* goal);
    // Refreshes the menu's loadout pictures and class tabs: recomputes menuView and tells the
    // loadout panel.
    void UpdateMenuItems();
    void UpdateClassesTabs();

    // What the menu's loadout panel draws: the selected class, how many classes there are, and the
    // selected character and weapons (indexed by item type).
    struct MenuView {
        int32_t selectedClass = 0;
        int32_t classCount = 0;
        std::array<const DefinitionsManager::Item*, DefinitionsManager::kItemTypeCount> selected{};
    };
    MenuView menuView;
    engine::Event<> menuItemsChanged;  // the loadout pictures changed
    engine::Event<> classTabsChanged;  // the class tabs changed
    // The number of classes is the number of class tabs on the menu; the panel that draws them
    // sets it.
    int32_t classCount = 4;

    // The item selection screen: the type it lists, its title and the items in card order (club
    // items first, the last-defined one leading; then the others in definition order).
    struct CollectionView {
        bool open = false;
        DefinitionsManager::itemType type = DefinitionsManager::itemType::Character;
        std::string title;
        std::vector<const DefinitionsManager::Item*> items;
        bool lobbyItemChangingShown = true;
    };
    CollectionView collectionView;
    engine::Event<> collectionChanged;
    void OpenCharacterCollection();
    // Slot 1, 2, 3: Weapon1..Weapon3; any other slot: Weapon0.
    void OpenWeaponCollection(int32_t slot);
    void OpenItemCollection(DefinitionsManager::itemType type);
    void CloseItemCollection();
    // Rebuilds the card list of `type` (drawn when the screen shows that type).
    void UpdateItemCollection(DefinitionsManager::itemType type);
    void HideShowLobbyItemChanging(bool show);
    static std::string CollectionTitle(DefinitionsManager::itemType type);
    DefinitionsManager::itemType itemTypeSelectedForCollectionScreen = DefinitionsManager::itemType::Character;

    // Classes: loadouts stored under "Classes" -> class index -> item type name -> item id. The
    // character is shared and always stored under class "0". A type without a stored choice, or
    // whose stored id names no item, uses the first item of its list.
    int32_t GetSelectedClassIndex() const;
    void SelectClass(int32_t index);
    bool HasAccessToClass(int32_t index) const;
    const DefinitionsManager::Item* GetSelectedItemWithType(DefinitionsManager::itemType type,
                                                            int32_t classIndex) const;
    const DefinitionsManager::Item* GetDefaultItemWithType(DefinitionsManager::itemType type) const;
    bool IsItemEquipped(const DefinitionsManager::Item* item, int32_t classIndex) const;
    // Stores the choice, refreshes the menu and the open item list, plays the equip sound.
    void EquipItem(const DefinitionsManager::Item* item);

    // Stat totals. Over the given items, adding each item's upgrade level per matching entry when
    // `my`; and for the local player's selected character, level included, plus the talents.
    int32_t GetTotalStatAmountForStatTypeWithEntryItems(DefinitionsManager::statType type,
                                                        const std::vector<const DefinitionsManager::Item*>& items,
                                                        bool my) const;
    // The same over a list written in place, with no list built on the heap (every spawn asks).
    int32_t GetTotalStatAmountForStatTypeWithEntryItems(DefinitionsManager::statType type,
                                                        std::initializer_list<const DefinitionsManager::Item*> items,
                                                        bool my) const;
    int32_t GetTotalStatAmountForStatType(DefinitionsManager::statType statTypeToCheck) const;

    // Unlocks, prices and upgrades. An item's level is its inventory "Level", 0 for a new item;
    // upgrades are paid in coins from a table by tier + level, purchases in gems by tier.
    static constexpr int32_t kClubTier = 6;  // club items are never upgraded
    static constexpr std::array<int32_t, 25> upgradePrices = {
        50,       250,      500,      1000,     2500,     5000,     10000,   25000,    50000,
        100000,   250000,   500000,   750000,   1000000,  2500000,  5000000, 10000000, 10000000,
        10000000, 10000000, 10000000, 10000000, 10000000, 10000000, 10000000};
    static constexpr std::array<int32_t, 10> purchasePrices = {10, 25, 100, 250, 500, 1000, 1000, 1000, 1000, 1000};
    // The upgrade screen's stat rows animate from 1.75 s after it opens, half a second apart.
    static constexpr float kUpgradeRowDelay = 1.75f;
    static constexpr float kUpgradeRowStep = 0.5f;
    // Canvas pixels per sprite unit when a picture is shown at its own size.
    static constexpr float kPicturePixelsPerUnit = 300;

    // A weapon unlocks by the player level, a character by the best kill streak ("statBestStreak");
    // both compare against the item's unlockLevelRequirement.
    bool IsItemUnlockedByLevel(const DefinitionsManager::Item* item, int32_t level) const;
    bool IsItemUnlockedByStreak(const DefinitionsManager::Item* item, int32_t bestStreak) const;
    // The rule the item cards apply: weapons against the player level, characters the best streak.
    bool IsItemUnlocked(const DefinitionsManager::Item* item) const;
    // Highest item level: club items 0, Weapon0..Weapon3 2..5, characters tier + 1.
    int32_t GetItemMaxPotentialLevel(const DefinitionsManager::Item* item) const;
    bool IsItemAbsolutelyMaxed(const DefinitionsManager::Item* item) const;
    int32_t GetUpgradePrice(const DefinitionsManager::Item* item) const;
    int32_t GetItemPurchasePrice(const DefinitionsManager::Item* item) const;
    // Pays coins and raises the item one level, then shows the upgrade screen; nothing at the
    // highest level or when the wallet refuses.
    void UpgradeItem(const DefinitionsManager::Item* item);
    // Pays gems and records the item as obtained (marked new when it was not held).
    void PurchaseItem(const DefinitionsManager::Item* item);
    // Shows the animated summary of an upgrade from oldLevel to newLevel.
    void UpgradeScreen(const DefinitionsManager::Item* item, int32_t oldLevel, int32_t newLevel);
    // Plays the upgrade sound now and shows the continue button after `delay` seconds.
    void UpgradeScreenContinueButtonOrder(float delay);
    void CloseUpgradeScreen();

    // What the upgrade screen shows; `upgradeChanged` fires whenever it changes.
    struct UpgradeView {
        bool shown = false;
        const DefinitionsManager::Item* item = nullptr;
        int32_t oldLevel = 0;
        int32_t newLevel = 0;
        bool continueShown = false;  // once the stat rows have counted up
        int32_t opens = 0;           // one more for every upgrade shown: the screen restarts its rows
    };
    UpgradeView upgradeView;
    engine::Event<> upgradeChanged;

    int32_t selectedClassCached = 0;  // 0 at every start; never saved

    // Scene references, filled by whoever builds the top bar; each may be null.
    CurrencySlot* currencySlot = nullptr;
    CurrencySlot* specialCurrencySlot = nullptr;
    engine::SceneObject* addAnimHolder = nullptr;
    engine::SceneObject* defaultSource = nullptr;
    // Builds a fresh flying icon when every icon of the holder is in flight; when empty, a plain
    // icon object carrying an AddAnimScript is made.
    engine::Template addAnimTemplate;

    int menuItemsUpdates = 0;

private:
    engine::Subscription languageSub_;
    engine::Sequence ContinueButtonOrder(float delay);
    engine::SequenceHandle upgradeContinueHandle_;
};
