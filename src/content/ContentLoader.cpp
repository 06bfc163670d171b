/*
 * Reads a content folder into a GameContent and stops with a ContentError at the first rule found
 * broken. Run() has the files parsed ahead and then takes them in an order the checks depend on:
 * sprite names before whatever refers to a sprite, sounds and tiers before the items that name
 * them. Each step gets its document from ReadDocument(), reads fields through a ContentEntry and
 * moves the finished data into the shared content_, which Run() gives away at the end. Callers can
 * receive the sprite and sound documents early, while the remaining files are still to be checked.
 */
#include "content/ContentLoader.h"

#include "content/ContentEntry.h"
#include "content/ContentPrefetch.h"
#include "content/SpriteShapeCheck.h"
#include "content/StoreCatalogueLoader.h"
#include "content/TypeNames.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

using json = nlohmann::json;
namespace fs = std::filesystem;

namespace {

// The comparison is exact, so "character" does not match "Character".
template <size_t N>
bool Contains(const std::array<std::string_view, N>& names, std::string_view s) {
    return std::find(names.begin(), names.end(), s) != names.end();
}

// Two decimals for messages: 0.456 gives "0.46". snprintf() cuts a text that would not fit, so a
// huge value cannot overrun the buffer.
std::string Fixed(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

using Ctx = ContentEntry;

// Good for a single Run(), which moves content_ out. The item ids gathered in ids_ span the
// character and weapon files, so an id is unique across both.
class Loader {
public:
    // Messages show only the folder's last name. "data/content" gives "content"; with a trailing
    // slash filename() is empty, so the parent path supplies the same "content". A path with no
    // name at all, such as "/", is shown as given.
    explicit Loader(const std::string& folder) : folder_(folder) {
        std::string base = fs::path(folder).lexically_normal().filename().string();
        if (base.empty()) base = fs::path(folder).lexically_normal().parent_path().filename().string();
        label_ = base.empty() ? folder : base;
        content_.folder = folder;
    }

    GameContent Run(const ContentLoader::Handoff& handoff) {
        Prefetch();
        LoadSprites();
        // Called before the other files are checked, so a receiver may already hold the sprites
        // when a later step throws.
        if (handoff.spritesChecked) handoff.spritesChecked(content_.spriteFiles, content_.spriteDocuments);
        LoadSounds();
        // The document is null when there is no sounds.json, and then the callback is not called.
        if (handoff.soundsChecked && content_.soundDocument) handoff.soundsChecked(content_.soundDocument);
        LoadTiers();
        LoadTalents();
        LoadCharacters();
        LoadWeapons();
        LoadMaps();
        LoadStore();
        // A member is not moved implicitly on return, so without std::move the whole content would
        // be copied.
        return std::move(content_);
    }

private:
    std::string Label(const std::string& relative) const { return label_ + "/" + relative; }

    // Every file the loader is going to read, parsed meanwhile (ContentPrefetch), in the order the
    // checks below ask for them; the checks are reported here, in their order (those of the sprites'
    // shapes, made on the files' threads, when the loader reaches the sprite), so a broken file is
    // reported exactly as before.
    void Prefetch() {
        std::vector<std::string> files;
        // With the error code a missing folder yields no entries instead of an exception;
        // LoadSprites() is the one to report it.
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(fs::path(folder_) / "sprites", ec))
            if (e.is_regular_file() && e.path().extension() == ".json")
                files.push_back("sprites/" + e.path().filename().string());
        // Directory order is unspecified. LoadSprites() sorts its names too, so both go through
        // the sprite files in the same order.
        std::sort(files.begin(), files.end());
        for (const char* rel : {"sounds.json", "tiers.json", "talents.json", "characters.json", "weapons.json",
                                "maps.json", "store.json"})
            files.push_back(rel);
        // The shapes of every sprite are checked on the files' threads as well: the longest check.
        prefetched_.Start(folder_, files, [this](const std::string& relative, const json& doc) {
            // rfind() with position 0 tests only the start of the path, so it means "begins with
            // sprites/". This runs on other threads and reads nothing of the loader but label_,
            // which stays unchanged after the constructor.
            return relative.rfind("sprites/", 0) == 0 ? SpriteShapeCheck::FirstRefused(Label(relative), doc)
                                                      : std::nullopt;
        });
    }

    // Reads one file and checks its version; returns the top-level object. `refused`: what the
    // prefetch's check found in it.
    json ReadDocument(const std::string& relative, std::optional<ContentPrefetch::Refusal>* refused = nullptr) {
        // The entry is empty because these failures concern the file as a whole.
        const Ctx ctx{Label(relative), ""};
        ContentPrefetch::Parsed p = prefetched_.Take(relative);
        // The order gives the most basic cause: an unopened file is reported as such before its
        // parse result or content is looked at.
        if (!p.opened) ctx.Fail("", "cannot open the file");
        if (!p.parseError.empty()) ctx.Fail("", "not valid JSON: " + p.parseError);
        // The refusal is passed on rather than thrown here, because a problem earlier in the same
        // file must be reported first.
        if (refused) *refused = std::move(p.refused);
        json doc = std::move(p.doc);
        ctx.RequireObject(doc);
        const json* version = ctx.Find(doc, "version");
        if (!version) ctx.Fail("version", "missing");
        const int32_t v = ctx.ToInt(*version, "version");
        // Only the exact version passes; older and newer files are refused alike.
        if (v != ContentLoader::kSupportedVersion)
            ctx.Fail("version", "version " + std::to_string(v) + " is not supported (expected " +
                                    std::to_string(ContentLoader::kSupportedVersion) + ")");
        return doc;
    }

    // ---- sprites: only names and structure; the renderer reads the shapes.
    void LoadSprites() {
        const fs::path dir = fs::path(folder_) / "sprites";
        std::error_code ec;
        if (!fs::is_directory(dir, ec)) Ctx{Label("sprites"), ""}.Fail("", "folder missing");
        std::vector<std::string> files;
        for (const auto& e : fs::directory_iterator(dir, ec))
            if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path().filename().string());
        // Sorting makes the outcome the same on every machine: if a.json and b.json both define a
        // sprite "x", b.json is the one refused, with a.json named as its first place.
        std::sort(files.begin(), files.end());
        if (files.empty()) Ctx{Label("sprites"), ""}.Fail("", "no sprite files");
        // Sprite name to the file that defined it. It catches repeats between files; within one
        // file the parsed object already holds each key only once.
        std::map<std::string, std::string> owner;
        for (const auto& f : files) {
            const std::string rel = "sprites/" + f;
            std::optional<ContentPrefetch::Refusal> refused;
            json doc = ReadDocument(rel, &refused);
            const Ctx ctx{Label(rel), ""};
            ctx.OnlyKeys(doc, {"version", "sprites"});
            const json& sprites = ctx.Get(doc, "sprites");
            ctx.RequireObject(sprites, "sprites");
            for (auto it = sprites.begin(); it != sprites.end(); ++it) {
                const Ctx sc = ctx.At("sprites " + Ctx::Quote(it.key()));
                if (it.key().empty()) sc.Fail("", "sprite name must not be empty");
                if (auto prev = owner.find(it.key()); prev != owner.end())
                    sc.Fail("", "duplicate sprite name, already in " + prev->second);
                // The shape problem found ahead of time is raised only when the loop reaches that
                // sprite, after its name checks and after all sprites before it. Throwing it
                // earlier would change which error a file with several faults reports.
                if (refused && refused->entry == it.key()) std::rethrow_exception(refused->error);
                owner[it.key()] = Label(rel);
                content_.spriteNames.insert(it.key());
            }
            // Paths and documents are added in step, so the same index in both lists means the
            // same file.
            content_.spriteFiles.push_back((fs::path(folder_) / rel).string());
            // Moved only now, as the loop above still reads from the document. Holding it as
            // shared and const lets a receiver keep it without a copy.
            content_.spriteDocuments.push_back(std::make_shared<const json>(std::move(doc)));
        }
    }

    // Works only once LoadSprites() has filled spriteNames; before that every name would be
    // unknown.
    std::string SpriteName(const json& obj, std::string_view key, const Ctx& ctx) const {
        std::string name = ctx.NonEmptyStr(obj, key);
        RequireSprite(name, key, ctx);
        return name;
    }
    void RequireSprite(const std::string& name, std::string_view key, const Ctx& ctx) const {
        if (!content_.spriteNames.count(name)) ctx.Fail(key, "unknown sprite " + Ctx::Quote(name));
    }

    // ---- sounds: only the clip names, when the file exists.
    void LoadSounds() {
        std::error_code ec;
        // A missing file is not an error: it leaves a note, and soundsChecked stays false, which
        // makes ReadItem() accept any clip name that is not empty.
        if (!fs::exists(fs::path(folder_) / "sounds.json", ec)) {
            content_.notes.push_back(Label("sounds.json") + " not found: weapon sound names not checked");
            return;
        }
        json doc = ReadDocument("sounds.json");
        const Ctx ctx{Label("sounds.json"), ""};
        // The list may be called "sounds" or "clips", and "sounds" wins if both are there. `key`
        // follows the choice so that messages name the field actually used. Other fields are not
        // refused in this file.
        const json* list = ctx.Find(doc, "sounds");
        std::string key = "sounds";
        if (!list) {
            list = ctx.Find(doc, "clips");
            key = "clips";
        }
        if (!list) ctx.Fail("sounds", "missing");
        // Two layouts are read: an object whose keys are the clip names, or a list of objects that
        // each carry a "name".
        if (list->is_object()) {
            for (auto it = list->begin(); it != list->end(); ++it) content_.soundNames.insert(it.key());
        } else if (list->is_array()) {
            for (size_t i = 0; i < list->size(); ++i) {
                const Ctx c = ctx.Index(key, i);
                c.RequireObject((*list)[i]);
                content_.soundNames.insert(c.NonEmptyStr((*list)[i], "name"));
            }
        } else {
            ctx.Fail(key, "expected an object or a list");
        }
        content_.soundsChecked = true;
        content_.soundDocument = std::make_shared<const json>(std::move(doc));
    }

    // ---- tiers and icons
    void LoadTiers() {
        const json doc = ReadDocument("tiers.json");
        const Ctx ctx{Label("tiers.json"), ""};
        ctx.OnlyKeys(doc, {"version", "tiers", "icons"});
        const json& tiers = ctx.NonEmptyArray(doc, "tiers");
        for (size_t i = 0; i < tiers.size(); ++i) {
            const Ctx c = ctx.Index("tiers", i);
            const json& t = tiers[i];
            c.RequireObject(t);
            c.OnlyKeys(t, {"tier", "name", "color", "darkColor", "frameSprite"});
            TierData d;
            d.tier = c.Int(t, "tier");
            if (d.tier < 0 || d.tier > ContentLoader::kHighestTier)
                c.Fail("tier",
                       "tier " + std::to_string(d.tier) + " outside 0.." + std::to_string(ContentLoader::kHighestTier));
            // The tables are indexed by tier, so entry i describes tier i.
            if (d.tier != static_cast<int32_t>(i))
                c.Fail("tier", "expected tier " + std::to_string(i) + ", got " + std::to_string(d.tier));
            d.name = c.NonEmptyStr(t, "name");
            d.color = c.Color(t, "color");
            d.darkColor = c.Color(t, "darkColor");
            d.frameSprite = SpriteName(t, "frameSprite", c);
            content_.tiers.push_back(std::move(d));
        }
        const json& icons = ctx.Get(doc, "icons");
        const Ctx ic = ctx.At("icons");
        ic.RequireObject(icons);
        IconNames& n = content_.icons;
        // One table drives both the check for unknown fields and the reading, so a new icon needs
        // a single line here. The pointers lead straight into content_.icons.
        const std::pair<std::string_view, std::string*> fields[] = {{"coinsSingle", &n.coinsSingle},
                                                                    {"diamondSingle", &n.diamondSingle},
                                                                    {"energySingle", &n.energySingle},
                                                                    {"trophySingle", &n.trophySingle},
                                                                    {"xpSprite0", &n.xpSprite0},
                                                                    {"emptySprite", &n.emptySprite},
                                                                    {"statSymbolAgility", &n.statSymbolAgility},
                                                                    {"statSymbolStamina", &n.statSymbolStamina},
                                                                    {"statSymbolPower", &n.statSymbolPower},
                                                                    {"statSymbolReach", &n.statSymbolReach},
                                                                    {"coinsSprite0", &n.coinsSprite0},
                                                                    {"diamondsSprite0", &n.diamondsSprite0},
                                                                    {"energySprite0", &n.energySprite0}};
        // Unknown names are refused before any icon is read, so a misspelt key is reported as
        // unknown rather than as a missing icon.
        for (auto it = icons.begin(); it != icons.end(); ++it)
            if (std::none_of(std::begin(fields), std::end(fields), [&](const auto& f) { return f.first == it.key(); }))
                ic.Fail(it.key(), "unknown field");
        // Each icon in the table is required and must name a known sprite.
        for (const auto& [key, target] : fields) *target = SpriteName(icons, key, ic);
    }

    // ---- talents
    void LoadTalents() {
        const json doc = ReadDocument("talents.json");
        const Ctx ctx{Label("talents.json"), ""};
        ctx.OnlyKeys(doc, {"version", "talents"});
        const json& list = ctx.NonEmptyArray(doc, "talents");
        for (size_t i = 0; i < list.size(); ++i) {
            const Ctx c = ctx.Index("talents", i);
            const json& t = list[i];
            c.RequireObject(t);
            c.OnlyKeys(t, {"talentId", "name", "desc", "talentImage", "talentStat", "statsPerTalentLevel",
                           "maxTalentLevel", "talentColor", "talentCountRequirement"});
            TalentData d;
            d.talentId = c.StrOr(t, "talentId", "");
            d.name = c.Texts(t, "name");
            d.desc = c.TextsOr(t, "desc");
            d.talentImage = SpriteName(t, "talentImage", c);
            d.talentStat = c.Str(t, "talentStat");
            // Two tests for two mistakes: a name that is no stat type at all, and a real stat type
            // that talents may not raise.
            if (!Contains(TypeNames::kStatTypes, d.talentStat))
                c.Fail("talentStat", "unknown stat type " + Ctx::Quote(d.talentStat));
            if (!Contains(ContentLoader::kTalentStatTypeNames, d.talentStat))
                c.Fail("talentStat", "talents cannot raise " + Ctx::Quote(d.talentStat) +
                                         ": its total comes from the fighter's items only");
            // The range is symmetric, so a talent may also lower a stat.
            d.statsPerTalentLevel = c.IntIn(t, "statsPerTalentLevel", -ContentLoader::kMaxStatsPerTalentLevel,
                                            ContentLoader::kMaxStatsPerTalentLevel);
            d.maxTalentLevel = c.Int(t, "maxTalentLevel");
            if (d.maxTalentLevel < 1)
                c.Fail("maxTalentLevel", "must be at least 1, got " + std::to_string(d.maxTalentLevel));
            if (d.maxTalentLevel > ContentLoader::kMaxTalentLevel)
                c.Fail("maxTalentLevel", std::to_string(d.maxTalentLevel) + " outside 1.." +
                                             std::to_string(ContentLoader::kMaxTalentLevel));
            d.talentColor = c.ColorOr(t, "talentColor", engine::Color::White());
            // 0, the default, means that no other upgrades are needed first.
            d.talentCountRequirement = c.IntOr(t, "talentCountRequirement", 0);
            if (d.talentCountRequirement < 0) c.Fail("talentCountRequirement", "must not be negative");
            content_.talents.push_back(std::move(d));
        }
        // A talent is drawn only once enough other upgrades were made; the others must be able to give them.
        int64_t total = 0;
        // Runs after the whole list is read, since a talent may depend on later ones. The sum is
        // 64-bit so that many large levels cannot overflow it.
        for (const auto& t : content_.talents) total += t.maxTalentLevel;
        for (size_t i = 0; i < content_.talents.size(); ++i) {
            const TalentData& t = content_.talents[i];
            // A talent cannot count towards its own requirement. With maximum levels 2, 3 and 5
            // the total is 10, so the third may ask for at most 10 - 5 = 5; asking for 6 is
            // refused. A lone talent must ask for 0.
            const int64_t others = total - t.maxTalentLevel;
            if (t.talentCountRequirement > others)
                ctx.Index("talents", i)
                    .Fail("talentCountRequirement", std::to_string(t.talentCountRequirement) +
                                                        " can never be reached (the other talents give " +
                                                        std::to_string(others) + " upgrades)");
        }
    }

    // ---- items
    ItemData ReadItem(const json& it, const Ctx& c, std::string_view expectedType) {
        // Reads one item of any kind. An empty `expectedType` accepts each known type, which the
        // list of inactive items uses.
        c.RequireObject(it);
        // The allowed fields are those of characters and weapons together; the branches further
        // down refuse the ones that belong to the other kind.
        c.OnlyKeys(it, {"itemId",
                        "itemType",
                        "tier",
                        "purchaseType",
                        "purchaseCost",
                        "name",
                        "description",
                        "stats",
                        "upgradePrice",
                        "uiSprite",
                        "uiCharacterSprite",
                        "skinColor",
                        "worldObject",
                        "connectedAtlas",
                        "connectedUiAtlas",
                        "customColor0",
                        "unlockLevelRequirement",
                        "eligibleForStoreOffer",
                        "gunSound",
                        "gunHoldAnim",
                        "gunTopSprite",
                        "extras"});
        ItemData d;
        d.itemId = c.NonEmptyStr(it, "itemId");
        if (auto prev = ids_.find(d.itemId); prev != ids_.end())
            c.Fail("itemId", "duplicate item id " + Ctx::Quote(d.itemId) + " (first in " + prev->second + ")");
        // Remembers the file and entry for the message about a later duplicate. Storing it before
        // the other fields are checked does no harm, because any failure ends the load.
        ids_[d.itemId] = c.file + " " + c.entry;
        d.itemType = c.Str(it, "itemType");
        if (!Contains(TypeNames::kItemTypes, d.itemType))
            c.Fail("itemType", "unknown item type " + Ctx::Quote(d.itemType));
        // Reports a valid item placed in the wrong list, as opposed to an unknown type.
        if (!expectedType.empty() && d.itemType != expectedType)
            c.Fail("itemType",
                   "item of type " + Ctx::Quote(d.itemType) + " in the list of " + Ctx::Quote(expectedType));
        d.tier = c.Int(it, "tier");
        if (d.tier < 0 || d.tier > ContentLoader::kHighestTier)
            c.Fail("tier",
                   "tier " + std::to_string(d.tier) + " outside 0.." + std::to_string(ContentLoader::kHighestTier));
        // The tiers file may describe fewer tiers than the highest one allowed, so a tier within
        // the range can still lack an entry. This is why LoadTiers() has to run first.
        if (d.tier >= static_cast<int32_t>(content_.tiers.size()))
            c.Fail("tier", "no entry for tier " + std::to_string(d.tier) + " in " + Label("tiers.json"));
        // The default goes through the same check as an authored value, so "FREE" must stay in
        // kPurchaseTypes.
        d.purchaseType = c.StrOr(it, "purchaseType", "FREE");
        if (!Contains(ContentLoader::kPurchaseTypes, d.purchaseType))
            c.Fail("purchaseType", "unknown purchase type " + Ctx::Quote(d.purchaseType));
        d.purchaseCost = c.IntOr(it, "purchaseCost", 0);
        d.name = c.Texts(it, "name");
        d.description = c.TextsOr(it, "description");
        // The list is required but may be empty, for an item without stats.
        const json& stats = c.Array(it, "stats");
        for (size_t s = 0; s < stats.size(); ++s) {
            const Ctx sc = c.Index("stats", s);
            sc.RequireObject(stats[s]);
            sc.OnlyKeys(stats[s], {"statType", "statLevel"});
            StatData st;
            st.statType = sc.Str(stats[s], "statType");
            if (!Contains(TypeNames::kStatTypes, st.statType))
                sc.Fail("statType", "unknown stat type " + Ctx::Quote(st.statType));
            st.statLevel = sc.IntIn(stats[s], "statLevel", -ContentLoader::kMaxStatLevel, ContentLoader::kMaxStatLevel);
            d.stats.push_back(st);
        }
        d.upgradePrice = c.IntOr(it, "upgradePrice", 0);
        d.uiSprite = SpriteName(it, "uiSprite", c);
        // Leaving the field out is fine; once present, it must name a known sprite, and an empty
        // text is refused.
        if (c.Find(it, "uiCharacterSprite")) d.uiCharacterSprite = SpriteName(it, "uiCharacterSprite", c);
        d.worldObject = c.StrOr(it, "worldObject", "");
        d.customColor0 = c.ColorOr(it, "customColor0", engine::Color::White());
        d.unlockLevelRequirement = c.Int(it, "unlockLevelRequirement");
        if (d.unlockLevelRequirement < 0) c.Fail("unlockLevelRequirement", "must not be negative");
        d.eligibleForStoreOffer = c.BoolOr(it, "eligibleForStoreOffer", false);
        const bool isCharacter = d.itemType == "Character";
        // Each branch also refuses the other kind's fields, so that a misplaced one is reported
        // instead of being ignored.
        if (isCharacter) {
            d.skinColor = c.Color(it, "skinColor");
            d.connectedAtlas = ReadAtlas(it, "connectedAtlas", ContentLoader::kAtlasPartNames, c);
            d.connectedUiAtlas = ReadAtlas(it, "connectedUiAtlas", ContentLoader::kUiAtlasPartNames, c);
            if (const json* ex = c.Find(it, "extras")) {
                if (!ex->is_array()) c.Fail("extras", "expected a list");
                for (size_t e = 0; e < ex->size(); ++e) {
                    const std::string name = c.ToStr((*ex)[e], "extras");
                    RequireSprite(name, "extras", c);
                    d.extras.push_back(name);
                }
            }
            for (std::string_view weaponOnly : {"gunSound", "gunHoldAnim", "gunTopSprite"})
                if (c.Find(it, weaponOnly)) c.Fail(weaponOnly, "only weapons have this field");
        } else {
            // Optional here and white by default, while a character must give its skin colour.
            d.skinColor = c.ColorOr(it, "skinColor", engine::Color::White());
            for (std::string_view characterOnly : {"connectedAtlas", "connectedUiAtlas", "extras"})
                if (c.Find(it, characterOnly)) c.Fail(characterOnly, "only characters have this field");
            d.gunSound = c.NonEmptyStr(it, "gunSound");
            // The clip name can be checked only if a sounds file was read; without one soundNames
            // is empty and would refuse every weapon.
            if (content_.soundsChecked && !content_.soundNames.count(d.gunSound))
                c.Fail("gunSound",
                       "unknown sound clip " + Ctx::Quote(d.gunSound) + " (not in " + Label("sounds.json") + ")");
            d.gunHoldAnim = c.Str(it, "gunHoldAnim");
            if (!Contains(ContentLoader::kHoldPoses, d.gunHoldAnim))
                c.Fail("gunHoldAnim", "unknown hold pose " + Ctx::Quote(d.gunHoldAnim));
            d.gunTopSprite = SpriteName(it, "gunTopSprite", c);
        }
        return d;
    }

    // Maps part names to sprites. Only unknown parts are refused: an atlas that leaves some out is
    // accepted, and those parts are absent from the result.
    template <size_t N>
    std::map<std::string, std::string> ReadAtlas(const json& it, std::string_view key,
                                                 const std::array<std::string_view, N>& parts, const Ctx& c) const {
        const json& a = c.Get(it, key);
        if (!a.is_object()) c.Fail(key, "expected an object of part name to sprite name");
        std::map<std::string, std::string> out;
        const Ctx ac = c.At("." + std::string(key));
        for (auto e = a.begin(); e != a.end(); ++e) {
            if (!Contains(parts, e.key())) ac.Fail(e.key(), "unknown part name");
            const std::string sprite = ac.ToStr(*e, e.key());
            // Covers an empty sprite name too, since LoadSprites() never admits one.
            RequireSprite(sprite, e.key(), ac);
            out[e.key()] = sprite;
        }
        return out;
    }

    std::vector<ItemData> ReadItemList(const json& doc, const Ctx& ctx, const std::string& key, std::string_view type,
                                       bool mayBeEmpty) {
        // The result keeps the authored order, and callers give the first entry a special role.
        // Passing false for `mayBeEmpty` is what makes their front() valid.
        const json& list = mayBeEmpty ? ctx.Array(doc, key) : ctx.NonEmptyArray(doc, key);
        std::vector<ItemData> out;
        for (size_t i = 0; i < list.size(); ++i) out.push_back(ReadItem(list[i], ctx.Index(key, i), type));
        return out;
    }

    void LoadCharacters() {
        const json doc = ReadDocument("characters.json");
        const Ctx ctx{Label("characters.json"), ""};
        ctx.OnlyKeys(doc, {"version", "characters", "inactiveItems"});
        content_.characters = ReadItemList(doc, ctx, "characters", "Character", false);
        // These ids must be present, but they may stand anywhere in the list.
        for (std::string_view id : ContentLoader::kFixedCharacterIds)
            if (std::none_of(content_.characters.begin(), content_.characters.end(),
                             [&](const ItemData& d) { return d.itemId == id; }))
                ctx.Fail("characters", "the character " + Ctx::Quote(id) + " is missing");
        // The first character is every player's starting character, available with a best streak of 0.
        const ItemData& first = content_.characters.front();
        if (first.tier == ContentLoader::kHighestTier || first.unlockLevelRequirement != 0)
            ctx.Index("characters", 0)
                .Fail("", "the first character must be a non-club character unlocked from the start");
        // The section may be absent or empty and may mix item types. Its ids are registered like
        // the others, so an inactive item cannot share an id with an active one.
        if (ctx.Find(doc, "inactiveItems")) content_.inactiveItems = ReadItemList(doc, ctx, "inactiveItems", "", true);
    }

    void LoadWeapons() {
        const json doc = ReadDocument("weapons.json");
        const Ctx ctx{Label("weapons.json"), ""};
        ctx.OnlyKeys(doc, {"version", "weapons0", "weapons1", "weapons2", "weapons3"});
        for (int slot = 0; slot < 4; ++slot) {
            const std::string key = "weapons" + std::to_string(slot);
            auto& list = content_.weapons[slot];
            // The slot picks the expected type by position: slot 0 takes kItemTypes[1] and slot 3
            // takes kItemTypes[4], so the order of that table matters here.
            list = ReadItemList(doc, ctx, key, TypeNames::kItemTypes[slot + 1], false);
            // Bots and new players need a weapon of each slot from level 1 that is not a club item.
            auto starter = [](const ItemData& d) {
                // The highest tier is what marks a club item. Level requirements 0 and 1 both
                // count as available from level 1.
                return d.tier != ContentLoader::kHighestTier && d.unlockLevelRequirement <= 1;
            };
            // The test on the first weapon below is the stricter one; this one gives a clearer
            // message when no weapon in the list would do.
            if (std::none_of(list.begin(), list.end(), starter))
                ctx.Fail(key, "needs a non-club weapon with unlockLevelRequirement of at most 1");
            if (!starter(list.front()))
                ctx.Index(key, 0).Fail(
                    "", "the first weapon must be a non-club weapon with unlockLevelRequirement of at most 1");
        }
    }

    // ---- maps
    static std::array<engine::Vec2, 4> Corners(const WallData& w) {
        // The corners go round the rectangle, so each one and the next form an edge; Overlap() and
        // WallDistance() step through them that way. A wall of 4 by 2 gives (-2,-1), (2,-1), (2,1)
        // and (-2,1) before it is turned and moved to its centre.
        const engine::Vec2 h = w.size * 0.5f;
        const engine::Vec2 local[4] = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
        std::array<engine::Vec2, 4> out;
        for (int i = 0; i < 4; ++i) out[i] = w.center + engine::Rotate(local[i], w.angle);
        return out;
    }
    static float PointSegmentDistance(engine::Vec2 p, engine::Vec2 a, engine::Vec2 b) {
        const engine::Vec2 ab = b - a;
        const float len2 = ab.SqrLength();
        // Projects the point onto the line and clamps the result to the segment. From (0,0) to
        // (4,0), the point (6,0) gives 24 / 16 = 1.5, clamped to 1, so the distance is 2, measured
        // from the end. The length test avoids dividing by zero when both ends coincide.
        const float t = len2 > 0 ? std::clamp(engine::Dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        return engine::Distance(p, a + ab * t);
    }
    static bool Overlap(const std::array<engine::Vec2, 4>& a, const std::array<engine::Vec2, 4>& b) {
        // Separating axes of two rectangles: the edge normals of both.
        for (const auto* poly : {&a, &b})
            for (int i = 0; i < 4; ++i) {
                const engine::Vec2 e = (*poly)[(i + 1) % 4] - (*poly)[i];
                // The normal is not scaled to length 1: both rectangles are projected on the same
                // axis and only compared, so its length does not matter.
                const engine::Vec2 n{-e.y, e.x};
                float amin = 1e30f, amax = -1e30f, bmin = 1e30f, bmax = -1e30f;
                for (auto p : a) {
                    float d = engine::Dot(p, n);
                    amin = std::min(amin, d);
                    amax = std::max(amax, d);
                }
                for (auto p : b) {
                    float d = engine::Dot(p, n);
                    bmin = std::min(bmin, d);
                    bmax = std::max(bmax, d);
                }
                // One axis with separate ranges proves that the rectangles are apart. The
                // comparison is strict, so ranges that just touch count as overlapping.
                if (amax < bmin || bmax < amin) return false;
            }
        return true;
    }
    static float WallDistance(const WallData& wa, const WallData& wb) {
        const auto a = Corners(wa), b = Corners(wb);
        // Tested first because distances from corners to edges stay above zero when one wall lies
        // inside the other or two walls cross like a plus sign.
        if (Overlap(a, b)) return 0;
        float best = 1e30f;
        // Between two separate rectangles the shortest distance always involves a corner of one of
        // them, so measuring corners against edges in both directions, 32 distances in all, is
        // enough.
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                best = std::min(best, PointSegmentDistance(a[i], b[j], b[(j + 1) % 4]));
                best = std::min(best, PointSegmentDistance(b[i], a[j], a[(j + 1) % 4]));
            }
        return best;
    }
    // Signed distance from a point to a wall: negative inside.
    static float PointWallDistance(engine::Vec2 p, const WallData& w) {
        // Turned back by the wall's angle, the point can be compared with a rectangle that lies
        // straight along the axes.
        const engine::Vec2 l = engine::Rotate(p - w.center, -w.angle);
        // How far the point lies beyond each pair of sides. For a wall of 4 by 2, the point (5,5)
        // gives 3 and 4, so its distance is 5; the point (1,0) gives -1 and -1, so it is inside at
        // -1.
        const float dx = std::abs(l.x) - w.size.x * 0.5f, dy = std::abs(l.y) - w.size.y * 0.5f;
        // Inside, the larger of the two is the nearest side; a point exactly on the edge gives 0.
        if (dx <= 0 && dy <= 0) return std::max(dx, dy);
        // An axis on which the point is within the wall adds nothing, which leaves the straight
        // distance to the side.
        return engine::Vec2{std::max(dx, 0.0f), std::max(dy, 0.0f)}.Length();
    }

    void LoadMaps() {
        const json doc = ReadDocument("maps.json");
        const Ctx ctx{Label("maps.json"), ""};
        ctx.OnlyKeys(doc, {"version", "maps"});
        const json& list = ctx.NonEmptyArray(doc, "maps");
        for (size_t i = 0; i < list.size(); ++i) {
            const Ctx c = ctx.Index("maps", i);
            const json& m = list[i];
            c.RequireObject(m);
            c.OnlyKeys(m, {"name", "title", "floor", "floorColor", "gridColor", "wallColor", "walls", "spawnPoints"});
            MapData d;
            d.name = c.NonEmptyStr(m, "name");
            for (const auto& other : content_.maps)
                if (other.name == d.name) c.Fail("name", "duplicate map name " + Ctx::Quote(d.name));
            d.title = c.Texts(m, "title");
            const json& floor = c.Get(m, "floor");
            const Ctx fc = c.At(".floor");
            fc.RequireObject(floor);
            fc.OnlyKeys(floor, {"center", "size"});
            d.floorCenter = fc.Vec2(floor, "center");
            d.floorSize = fc.Vec2(floor, "size");
            // Both dimensions must be positive, as the spawn checks below measure from half the
            // floor's size.
            if (d.floorSize.x <= 0 || d.floorSize.y <= 0) fc.Fail("size", "must be positive");
            d.floorColor = c.Color(m, "floorColor");
            d.gridColor = c.Color(m, "gridColor");
            d.wallColor = c.Color(m, "wallColor");
            // A map needs at least one wall.
            const json& walls = c.NonEmptyArray(m, "walls");
            for (size_t w = 0; w < walls.size(); ++w) {
                const Ctx wc = c.Index("walls", w);
                wc.RequireObject(walls[w]);
                wc.OnlyKeys(walls[w], {"center", "size", "angle"});
                WallData wd;
                wd.center = wc.Vec2(walls[w], "center");
                wd.size = wc.Vec2(walls[w], "size");
                if (wd.size.x <= 0 || wd.size.y <= 0) wc.Fail("size", "must be positive");
                wd.angle = wc.FloatOr(walls[w], "angle", 0);
                // Separate walls leave a passage a fighter fits through; touching walls form one block.
                for (size_t o = 0; o < d.walls.size(); ++o) {
                    // Comparing with the walls read so far covers each pair once, and the later
                    // wall of the pair is the one named in the error.
                    const float gap = WallDistance(wd, d.walls[o]);
                    // Up to 0.01 counts as touching, which absorbs rounding in the corners: a gap
                    // of 0.005 passes. A gap of exactly kMinWallGap passes too.
                    if (gap > 0.01f && gap < ContentLoader::kMinWallGap)
                        wc.Fail("", "gap of " + Fixed(gap) + " units to walls[" + std::to_string(o) +
                                        "] is narrower than " + Fixed(ContentLoader::kMinWallGap));
                }
                // Added only after the comparison, so that a wall is never measured against
                // itself.
                d.walls.push_back(wd);
            }
            const json& spawns = c.Array(m, "spawnPoints");
            if (spawns.size() < static_cast<size_t>(ContentLoader::kMinSpawnPoints))
                c.Fail("spawnPoints", "needs at least " + std::to_string(ContentLoader::kMinSpawnPoints) +
                                          " spawn points, has " + std::to_string(spawns.size()));
            const engine::Vec2 half = d.floorSize * 0.5f;
            const float r = ContentLoader::kSpawnClearance;
            for (size_t s = 0; s < spawns.size(); ++s) {
                const Ctx sc = c.Index("spawnPoints", s);
                // The empty key keeps the message to the entry itself, such as
                // maps[0].spawnPoints[2].
                const engine::Vec2 p = sc.ToVec2(spawns[s], "");
                const engine::Vec2 l = p - d.floorCenter;
                // The whole clearance must fit on the floor, not just the point: with a floor 20
                // wide and a clearance of 1, the point may be at most 9 from the centre.
                if (std::abs(l.x) > half.x - r || std::abs(l.y) > half.y - r) sc.Fail("", "outside the floor");
                for (size_t w = 0; w < d.walls.size(); ++w) {
                    const float dist = PointWallDistance(p, d.walls[w]);
                    // A negative distance means inside. It is tested before the clearance, which
                    // would also refuse the point but with a less exact message.
                    if (dist < 0) sc.Fail("", "inside walls[" + std::to_string(w) + "]");
                    if (dist < r) sc.Fail("", "closer than " + Fixed(r) + " units to walls[" + std::to_string(w) + "]");
                }
                d.spawnPoints.push_back(p);
            }
            // Reached only when the whole map has passed, so content_.maps holds complete maps,
            // and the duplicate name check compares with those.
            content_.maps.push_back(std::move(d));
        }
    }

    void LoadStore() {
        const json doc = ReadDocument("store.json");
        // The sprite names are passed along, so this step too depends on LoadSprites() having run.
        content_.storeProducts = LoadStoreCatalogue(Ctx{Label("store.json"), ""}, doc, content_.spriteNames);
    }

    std::string folder_;
    // The folder's short name used in messages; files are opened through folder_.
    std::string label_;
    GameContent content_;
    // Declared after label_, which its shape check reads through `this`: members are destroyed in
    // reverse order, so label_ goes later.
    ContentPrefetch prefetched_;
    std::map<std::string, std::string> ids_;  // item id -> where it was first defined
};

}  // namespace

// The folder comes from a macro, so it is fixed when the program is built.
std::string ContentLoader::DefaultFolder() { return ARENA_CONTENT_DIR; }

// Each call uses a fresh Loader, so nothing carries over between loads. Either callback of the
// handoff may be left empty.
GameContent ContentLoader::Load(const std::string& folder, const Handoff& handoff) {
    return Loader(folder).Run(handoff);
}
