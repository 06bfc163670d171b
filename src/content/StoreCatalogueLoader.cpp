/*
 * Turns the parsed store catalogue into product records, kept in document order. Each product is
 * read field by field, with its type names tested against ContentLoader's lists and its sprite
 * names against the given set. Products with an id the game depends on then pass through
 * CheckFixedSettings, and once the list is read the required ids are looked for. The first broken
 * rule fails the load, so a caller gets the whole catalogue or none of it.
 */
#include "content/StoreCatalogueLoader.h"

#include <algorithm>
#include <array>
#include <map>

#include "content/ContentLoader.h"

using json = nlohmann::json;
using Ctx = ContentEntry;

namespace {

std::string Quote(std::string_view s) { return ContentEntry::Quote(s); }

// The match is exact, letter case included: "free" does not pass for "FREE".
template <size_t N>
bool Contains(const std::array<std::string_view, N>& names, std::string_view s) {
    return std::find(names.begin(), names.end(), s) != names.end();
}

// An empty name passes, because the sprite fields are optional and a missing key is read as "".
void CheckSprite(const Ctx& c, const std::set<std::string>& names, std::string_view key, const std::string& name) {
    if (!name.empty() && !names.count(name)) c.Fail(key, "unknown sprite " + Quote(name));
}

// What the game relies on for the products it looks up by id.
void CheckFixedSettings(const Ctx& c, const StoreProductData& d) {
    // The failure is reported under the key at fault, and its text names the product before the
    // rule, since the rule holds for that id only.
    auto require = [&](bool ok, std::string_view key, const std::string& what) {
        if (!ok) c.Fail(key, "product " + Quote(d.id) + " " + what);
    };
    // The size is compared first, so items[0] is read only when there is exactly one item. The
    // item's amount is left open.
    auto oneItem = [&](const char* type) {
        require(d.items.size() == 1 && d.items[0].itemType == type, "items",
                std::string("must give exactly one item of type \"") + type + "\"");
    };
    if (d.id == "FreeSpinner") {
        require(d.purchaseType == "FREE", "purchaseType", "must be FREE");
        require(d.attachedTimerType == "FreeSpinner", "attachedTimerType", "must use the timer \"FreeSpinner\"");
        oneItem("FreeSpinner");
    } else if (d.id == "AdSpinner") {
        require(d.purchaseType == "Ad", "purchaseType", "must be Ad");
        require(d.attachedTimerType == "AdSpinner", "attachedTimerType", "must use the timer \"AdSpinner\"");
        oneItem("AdSpinner");
    } else if (d.id == "TripleRewards") {
        require(d.purchaseType == "Ad", "purchaseType", "must be Ad");
        oneItem("TripleRewards");
    } else if (d.id == "CoinAd") {
        // Unlike the spinners, this product may give items of other types and more than one; only
        // its payment and timer are fixed. Ids not named in this chain pass with no further rule.
        require(d.purchaseType == "Ad", "purchaseType", "must be Ad");
        require(d.attachedTimerType == "CoinAd", "attachedTimerType", "must use the timer \"CoinAd\"");
    }
}

}  // namespace

std::vector<StoreProductData> LoadStoreCatalogue(const Ctx& ctx, const json& doc,
                                                 const std::set<std::string>& spriteNames) {
    ctx.OnlyKeys(doc, {"version", "products"});
    std::vector<StoreProductData> out;
    std::map<std::string, size_t> seen;
    const json& list = ctx.NonEmptyArray(doc, "products");
    for (size_t i = 0; i < list.size(); ++i) {
        const Ctx c = ctx.Index("products", i);
        const json& p = list[i];
        c.RequireObject(p);
        c.OnlyKeys(
            p, {"id", "name", "displayName", "description", "displayDesc", "productSprite", "slotSprite", "slotColor",
                "purchaseType", "purchaseCost", "savingsPercentage", "timesValue", "attachedTimerType", "items"});
        StoreProductData d;
        d.id = c.NonEmptyStr(p, "id");
        // emplace leaves an existing entry alone, so it->second is still the first index. With the
        // ids A, B, A the third product fails and the message points to products[0].
        if (auto [it, fresh] = seen.emplace(d.id, i); !fresh)
            c.Fail("id",
                   "duplicate product id " + Quote(d.id) + " (first in products[" + std::to_string(it->second) + "])");
        d.name = c.Texts(p, "name");
        d.displayName = c.BoolOr(p, "displayName", true);
        d.description = c.TextsOr(p, "description");
        d.displayDesc = c.BoolOr(p, "displayDesc", false);
        d.productSprite = c.StrOr(p, "productSprite", "");
        CheckSprite(c, spriteNames, "productSprite", d.productSprite);
        d.slotSprite = c.StrOr(p, "slotSprite", "");
        CheckSprite(c, spriteNames, "slotSprite", d.slotSprite);
        d.slotColor = c.ColorOr(p, "slotColor", engine::Color::Clear());
        // Read with no fallback, unlike the optional fields around it: the record's own default of
        // "FREE" never stands in for a missing key.
        d.purchaseType = c.Str(p, "purchaseType");
        if (!Contains(ContentLoader::kPurchaseTypes, d.purchaseType))
            c.Fail("purchaseType", "unknown purchase type " + Quote(d.purchaseType));
        d.purchaseCost = c.IntOr(p, "purchaseCost", 0);
        if (d.purchaseCost < 0) c.Fail("purchaseCost", "must not be negative, got " + std::to_string(d.purchaseCost));
        d.savingsPercentage = c.IntOr(p, "savingsPercentage", 0);
        d.timesValue = c.IntOr(p, "timesValue", 0);
        d.attachedTimerType = c.StrOr(p, "attachedTimerType", "");
        // Empty means the product has no timer, so only a name that is given has to be in the
        // list.
        if (!d.attachedTimerType.empty() && !Contains(ContentLoader::kTimerTypes, d.attachedTimerType))
            c.Fail("attachedTimerType", "unknown timer type " + Quote(d.attachedTimerType));
        const json& items = c.NonEmptyArray(p, "items");
        for (size_t k = 0; k < items.size(); ++k) {
            // Taken from the product's context c and not from ctx, so the index counts within this
            // product's items.
            const Ctx ic = c.Index("items", k);
            ic.RequireObject(items[k]);
            ic.OnlyKeys(items[k], {"itemType", "itemAmount", "productSprite"});
            StoreItemData item;
            item.itemType = ic.Str(items[k], "itemType");
            if (!Contains(ContentLoader::kStoreItemTypes, item.itemType))
                ic.Fail("itemType", "unknown item type " + Quote(item.itemType));
            item.itemAmount = ic.IntOr(items[k], "itemAmount", 0);
            if (item.itemAmount < 0) ic.Fail("itemAmount", "must not be negative");
            item.productSprite = ic.StrOr(items[k], "productSprite", "");
            CheckSprite(ic, spriteNames, "productSprite", item.productSprite);
            d.items.push_back(std::move(item));
        }
        // Has to come after the item loop, since some rules look at d.items, and before the move
        // below, which leaves d without its contents.
        CheckFixedSettings(c, d);
        out.push_back(std::move(d));
    }
    // Uses the ids gathered in seen. The failure goes to ctx because a missing product has no
    // entry of its own to name.
    for (std::string_view id : ContentLoader::kFixedProductIds)
        if (!seen.count(std::string(id))) ctx.Fail("products", "the product " + Quote(id) + " is missing");
    return out;
}
