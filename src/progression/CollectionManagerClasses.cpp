// Classes: several loadouts stored under "Classes" -> class index -> item type name -> item id.
// The character is shared by every class and always lives under class "0".
#include <string>

#include "account/CloudManager.h"
#include "account/DocumentKeys.h"
#include "account/DocumentValues.h"
#include "match/AudioManager.h"
#include "progression/CollectionManager.h"

using Item = DefinitionsManager::Item;
using itemType = DefinitionsManager::itemType;

namespace {
// Gives the second level of the stored path. Character with classIndex 3 yields "0", while Weapon1
// with classIndex 3 yields "3". Reads and writes must both build their key here, or a choice would
// be saved under one class and looked up under another.
std::string ClassKey(itemType type, int32_t classIndex) {
    return type == itemType::Character ? "0" : std::to_string(classIndex);
}

// Returns the whole stored map by value, so EquipItem can edit it and write it back. Without a
// CloudManager the result is an empty object.
Value ReadClasses() {
    return CloudManager::instance ? ValueAsMap(CloudManager::instance->Read(DocumentKeys::kClasses)) : Value::object();
}

// A class with no stored entry yet comes back as an empty object, so the first item equipped in it
// starts a new map.
Value ClassMap(const Value& classes, itemType type, int32_t classIndex) {
    auto it = classes.find(ClassKey(type, classIndex));
    return it != classes.end() ? ValueAsMap(*it) : Value::object();
}

// The stored choice of `type` in a class, read in place (every respawn asks), or null.
const Value* StoredChoice(itemType type, int32_t classIndex) {
    // Each lookup runs only if the one before it found something, so a missing manager, document,
    // class or type all end as null, which callers read as "nothing chosen".
    const Value* classes = CloudManager::instance ? CloudManager::instance->Find(DocumentKeys::kClasses) : nullptr;
    const Value* classMap = classes ? FindField(*classes, ClassKey(type, classIndex)) : nullptr;
    return classMap ? FindField(*classMap, std::string(DefinitionsManager::ItemTypeName(type))) : nullptr;
}

// Whether a stored choice names `id`, as its text would.
bool NamesId(const Value& choice, const std::string& id) {
    return choice.is_string() ? choice.get_ref<const std::string&>() == id : ValueText(choice) == id;
}
}  // namespace

int32_t CollectionManager::GetSelectedClassIndex() const { return selectedClassCached; }

void CollectionManager::SelectClass(int32_t index) {
    // The index must be stored before UpdateMenuItems, which reads it to pick the items to show.
    // Nothing is written to the player document here.
    selectedClassCached = index;
    UpdateMenuItems();
}

bool CollectionManager::HasAccessToClass(int32_t) const { return true; }

const Item* CollectionManager::GetDefaultItemWithType(itemType type) const {
    const auto* list = GetListWithType(type);
    // The first item in definition order is the default, so reordering a list changes what players
    // with no stored choice get.
    return list && !list->empty() ? &list->front() : nullptr;
}

const Item* CollectionManager::GetSelectedItemWithType(itemType type, int32_t classIndex) const {
    const Value* choice = StoredChoice(type, classIndex);
    if (!choice) return GetDefaultItemWithType(type);
    // A stored choice that names no item any more falls back to the default of its type.
    const Item* item =
        choice->is_string() ? GetItemWithId(choice->get_ref<const std::string&>()) : GetItemWithId(ValueText(*choice));
    return item ? item : GetDefaultItemWithType(type);
}

bool CollectionManager::IsItemEquipped(const Item* item, int32_t classIndex) const {
    if (!item) return false;
    const Value* choice = StoredChoice(item->itemType, classIndex);
    // With nothing stored, the default item counts as equipped. The test compares addresses, so
    // the caller must pass the record from the definition list and not a copy of it.
    if (!choice) return item == GetDefaultItemWithType(item->itemType);
    return NamesId(*choice, item->itemId);
}

void CollectionManager::EquipItem(const Item* item) {
    if (!item || !CloudManager::instance) return;
    // The map is read whole, changed in one place and written back whole, which keeps the other
    // classes and the other types of this class. Equipping a Weapon1 item in class 2 replaces just
    // the Weapon1 entry under "2".
    Value classes = ReadClasses();
    const std::string key = ClassKey(item->itemType, selectedClassCached);
    Value classMap = ClassMap(classes, item->itemType, selectedClassCached);
    classMap[std::string(DefinitionsManager::ItemTypeName(item->itemType))] = item->itemId;
    classes[key] = std::move(classMap);
    CloudManager::instance->Write(DocumentKeys::kClasses, std::move(classes));
    // This has to follow the write, because the refresh looks the choices up in the stored
    // document again.
    UpdateMenuItems();
    UpdateItemCollection(itemTypeSelectedForCollectionScreen);
    if (AudioManager* audio = AudioManager::instance) audio->PlayRequestedClip(audio->equipSound, 0.5f);
}

void CollectionManager::UpdateMenuItems() {
    ++menuItemsUpdates;
    menuView.selectedClass = selectedClassCached;
    // Relies on the itemType values running from 0 without gaps, since t serves both as the enum
    // value and as the index into the view.
    for (int t = 0; t < DefinitionsManager::kItemTypeCount; ++t)
        menuView.selected[static_cast<size_t>(t)] =
            GetSelectedItemWithType(static_cast<itemType>(t), selectedClassCached);
    menuItemsChanged.Fire();
    UpdateClassesTabs();
}

void CollectionManager::UpdateClassesTabs() {
    // Set here as well as in UpdateMenuItems, so the tabs are right when this method is called by
    // itself.
    menuView.selectedClass = selectedClassCached;
    menuView.classCount = classCount;
    classTabsChanged.Fire();
}
