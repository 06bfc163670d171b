/*
 * Finds item definitions and keeps the wallet and inventory in the player document held by
 * CloudManager. A change reads the stored value, computes the new one, writes it back and then
 * refreshes the badges. Wallet changes also drive the top bar counters and, for experience, the
 * level. SubLoaded must run after the document has loaded, because its grants depend on what is
 * already stored. The other managers are reached through their instance pointers, and a missing
 * one is skipped.
 */
#include "progression/CollectionManager.h"

#include "engine/core/Saturating.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "account/CloudManager.h"
#include "account/DocumentKeys.h"
#include "account/DocumentValues.h"
#include "account/SettingsManager.h"
#include "economy/AddAnimScript.h"
#include "economy/CurrencySlot.h"
#include "economy/StoreManager.h"
#include "engine/core/SceneObject.h"
#include "progression/LevelManager.h"
#include "progression/NotiBallsManager.h"

CollectionManager* CollectionManager::instance = nullptr;

CollectionManager::CollectionManager() {
    instance = this;
    // The open collection shows names and a title: it is drawn again in the new language.
    languageSub_ = SettingsManager::languageChanged.Subscribe([this] {
        // A closed collection needs no redraw.
        if (!collectionView.open) return;
        collectionView.title = CollectionTitle(collectionView.type);
        collectionChanged.Fire();
    });
}

CollectionManager::~CollectionManager() {
    // Cleared only if it still points here, so destroying an older manager does not unregister a
    // newer one.
    if (instance == this) instance = nullptr;
}

const DefinitionsManager::Item* CollectionManager::GetItemWithId(const std::string& id) const {
    const DefinitionsManager* defs = DefinitionsManager::instance;
    if (!defs) return nullptr;
    // A few dozen items: a fresh joined walk per call keeps lookups in definition order.
    std::vector<const DefinitionsManager::Item*> all;
    for (const auto* list : {&defs->characters, &defs->weapons0, &defs->weapons1, &defs->weapons2, &defs->weapons3})
        for (const auto& item : *list) all.push_back(&item);
    // The lists are searched as characters first, then weapons0 to weapons3, so an id used twice
    // resolves to the earliest.
    for (const auto* item : all)
        if (item->itemId == id) return item;
    return nullptr;
}

const std::vector<DefinitionsManager::Item>* CollectionManager::GetListWithType(
    DefinitionsManager::itemType type) const {
    const DefinitionsManager* defs = DefinitionsManager::instance;
    if (!defs) return nullptr;
    switch (type) {
        case DefinitionsManager::itemType::Character:
            return &defs->characters;
        case DefinitionsManager::itemType::Weapon0:
            return &defs->weapons0;
        case DefinitionsManager::itemType::Weapon1:
            return &defs->weapons1;
        case DefinitionsManager::itemType::Weapon2:
            return &defs->weapons2;
        case DefinitionsManager::itemType::Weapon3:
            return &defs->weapons3;
    }
    // Reached only by a value outside the enumeration. The switch has no default, which lets
    // compilers warn when a new type is not handled.
    return nullptr;
}

namespace {

// Balances stay inside 32 bits: a sum past either end stops at that end instead of wrapping.
using engine::ClampToInt32;

// Sets the target amount but leaves the displayed numbers alone, so the slot still has a
// difference to count through after `delay`.
void SetCounter(CurrencySlot* slot, int32_t amount, float delay) {
    if (!slot) return;
    slot->amount = amount;
    slot->updatingAmount2 = true;
    slot->visualAmountDelay = delay;
}

// Sets the displayed numbers along with the target, so there is nothing left to count and the
// balance appears at once.
void ForceCounter(CurrencySlot* slot, int32_t amount) {
    if (!slot) return;
    slot->amount = amount;
    slot->visualAmount = static_cast<float>(amount);
    slot->visualAmount2 = static_cast<float>(amount);
    slot->visualAmountDelay = 0;
    slot->updatingAmount2 = true;
}

}  // namespace

bool CollectionManager::ModifyAmount(const std::string& currency, int32_t amount, engine::SceneObject* /*source*/) {
    LevelManager* levels = LevelManager::instance;
    const bool experience = currency == DocumentKeys::kExperience;
    // Read before the write below, so that the levels before and after the gain can be compared.
    const int32_t oldLevel = experience && levels ? levels->GetPlayerLevel() : 0;

    const int32_t current = RequestAmount(currency);
    // Widened to 64 bits because negating the lowest 32-bit value would overflow. With a balance
    // of 30, spending 50 is refused, while spending 30 passes and leaves 0.
    if (amount < 0 && static_cast<int64_t>(current) < -static_cast<int64_t>(amount)) {
        if (StoreManager::instance) StoreManager::instance->HandleCantAfford(amount, currency);
        return false;
    }
    // Summed in 64 bits and then limited: 2147483600 plus 100 stops at 2147483647.
    const int32_t updated = ClampToInt32(static_cast<int64_t>(current) + amount);
    // A gain starts counting up after the flying icons; a spend shows at once.
    const float delay = amount >= 0 ? 0.75f : 0.0f;
    if (currency == DocumentKeys::kCurrency) SetCounter(currencySlot, updated, delay);
    if (currency == DocumentKeys::kSpecialCurrency) SetCounter(specialCurrencySlot, updated, delay);

    // The whole new balance is stored, not the difference.
    if (CloudManager::instance) CloudManager::instance->Write(currency, Value(updated));

    if (experience && levels) {
        levels->UpdateTopBarLevel();
        // Only the level reached is queued, however many a single gain crosses.
        const int32_t newLevel = levels->GetPlayerLevel();
        // A gain from level 3 to level 6 makes one call with 3 and 6, not three calls.
        if (oldLevel < newLevel) levels->LevelReached(oldLevel, newLevel);
    }
    // The upgrade badges count what the coins pay for.
    if (NotiBallsManager::instance) NotiBallsManager::instance->UpdateNotiBalls();
    return true;
}

// Without a CloudManager each balance reads as 0.
int32_t CollectionManager::RequestAmount(const std::string& type) const {
    return CloudManager::instance ? CloudManager::instance->ReadAmount(type) : 0;
}

void CollectionManager::SetAmounts() {
    CloudManager* cloud = CloudManager::instance;
    // Tests for a missing value, not for zero, so a player who has spent everything is not granted
    // the starting amount again.
    const auto absent = [cloud](const char* key) { return !cloud || cloud->Read(key).is_null(); };
    if (absent(DocumentKeys::kCurrency)) ModifyAmount(DocumentKeys::kCurrency, 25);
    // Runs after the grant and overrides the delayed count it started, so the first value shows
    // immediately.
    ForceCounter(currencySlot, RequestAmount(DocumentKeys::kCurrency));
    if (absent(DocumentKeys::kSpecialCurrency)) ModifyAmount(DocumentKeys::kSpecialCurrency, 5);
    ForceCounter(specialCurrencySlot, RequestAmount(DocumentKeys::kSpecialCurrency));
    if (LevelManager::instance) LevelManager::instance->UpdateTopBarLevel();
}

void CollectionManager::SubLoaded() {
    SetAmounts();
    for (const char* id : {"characterDefault0", "characterDefault1"}) {
        const DefinitionsManager::Item* item = GetItemWithId(id);
        // Only logged: UpdateInventory returns at once for a null item, and the loop goes on to
        // the next id.
        if (!item) std::fprintf(stderr, "CollectionManager: no item \"%s\" to grant\n", id);
        // Runs at every load. A tier-0 item is set to 1 again, while a higher tier would gain one
        // more each time. Passing false keeps the grant from being marked as new.
        UpdateInventory(item, "Obtain", 1, false);
    }
    UpdateMenuItems();
}

void CollectionManager::UpdateInventory(const DefinitionsManager::Item* item, const std::string& actionType,
                                        int32_t amount, bool notify) {
    if (!item) return;
    CloudManager* cloud = CloudManager::instance;
    if (!cloud) return;
    const std::string typeName(DefinitionsManager::ItemTypeName(item->itemType));

    // Whole values are changed in place and written back, so keys we don't know survive.
    Value inventory = ValueAsMap(cloud->Read(DocumentKeys::kInventory));
    // The path is item type name, then item id, then entry. A level that is missing starts as an
    // empty object, so a first item needs no special case.
    Value typeMap = inventory.contains(typeName) ? ValueAsMap(inventory[typeName]) : Value::object();
    Value entry = typeMap.contains(item->itemId) ? ValueAsMap(typeMap[item->itemId]) : Value::object();
    const int32_t held = entry.contains("Amount") ? ValueToInt32(entry["Amount"]) : 0;
    int32_t newAmount = held;
    int32_t level = entry.contains("Level") ? ValueToInt32(entry["Level"]) : 0;

    if (actionType == "Obtain") {
        if (item->tier == 0)
            newAmount = 1;
        else
            newAmount = std::max(0, ClampToInt32(static_cast<int64_t>(held) + amount));
        // Tests the count held before this change, so further copies of an item are not marked as
        // new.
        if (notify && held < 1 && NotiBallsManager::instance) NotiBallsManager::instance->HandleNewItems(item, true);
    } else if (actionType == "Upgrade") {
        level = ClampToInt32(static_cast<int64_t>(level) + 1);
    }

    entry["Amount"] = newAmount;
    entry["Level"] = level;
    // Nested back from the inside out: each map is moved into its parent, so `entry` and `typeMap`
    // must not be read afterwards.
    typeMap[item->itemId] = std::move(entry);
    inventory[typeName] = std::move(typeMap);
    cloud->Write(DocumentKeys::kInventory, inventory);
    // Comes after the write, so the badges are recounted against the stored inventory.
    if (NotiBallsManager::instance) NotiBallsManager::instance->UpdateNotiBalls();
}

int32_t CollectionManager::ReadInventory(const DefinitionsManager::Item* item, const std::string& wantedData) const {
    if (!item || !CloudManager::instance) return 0;
    // Read in place: stat totals ask at every spawn and kill, and a copy of the inventory allocates.
    const Value* inventory = CloudManager::instance->Find(std::string(DocumentKeys::kInventory));
    // Each step yields null when its key is missing, and the next step passes the null on, so a
    // player without the item gets 0.
    const Value* typeMap =
        inventory ? FindField(*inventory, std::string(DefinitionsManager::ItemTypeName(item->itemType))) : nullptr;
    const Value* entry = typeMap ? FindField(*typeMap, item->itemId) : nullptr;
    if (!entry || (wantedData != "Amount" && wantedData != "Level")) return 0;
    const Value* field = FindField(*entry, wantedData);
    return field ? ValueToInt32(*field) : 0;
}

// Reuses the first hidden child of the holder as the flying icon. A child counts as free when it
// is inactive and not destroyed, so an icon must be hidden again after its flight to be reused.
void CollectionManager::HandleAddAnim(engine::SceneObject* source, engine::SceneObject* goal) {
    if (!addAnimHolder) return;
    engine::SceneObject* icon = nullptr;
    for (size_t i = 0; i < addAnimHolder->childCount() && !icon; ++i) {
        engine::SceneObject* c = addAnimHolder->child(i);
        if (!c->activeSelf() && !c->destroyed()) icon = c;
    }
    if (!icon) {
        // Every icon is in flight: the pool grows by one, left hidden until its flight shows it.
        if (addAnimTemplate) {
            icon = &addAnimTemplate(*addAnimHolder);
        } else {
            // A new icon takes the name of the first child, or "AddAnim" when the holder is empty.
            const std::string name = addAnimHolder->childCount() ? addAnimHolder->child(0)->name : "AddAnim";
            icon = &addAnimHolder->CreateChild(name);
            icon->AddBehaviour<AddAnimScript>();
        }
        icon->SetActive(false);
    }
    if (!source) source = defaultSource;
    // Without any source nothing flies. An icon added just above stays hidden in the holder and
    // serves a later call.
    if (!icon || !source) return;
    // A child without an AddAnimScript is passed over silently.
    if (auto* anim = icon->GetBehaviour<AddAnimScript>()) anim->Spawn(source, goal);
}
