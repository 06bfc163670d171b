/*
 * Checks the content loader from two sides: the real content must load and hold enough for a game,
 * and damaged content must fail with a message that says where the damage is. Damage is done to a
 * temporary copy of the real files, edited as JSON on disk, then loaded, with the thrown error
 * turned into a string to compare. Each copy belongs to one test or block, so no damage carries
 * over. The edits and expected messages use indexes and ids of the real content, so reordering a
 * content file can mean changing them here too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>

#include "content/ContentLoader.h"
#include "engine/render/SpriteLibrary.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// A file that is absent or malformed makes parse throw, which fails the calling test instead of
// handing back an empty document.
json ReadJson(const fs::path& p) {
    std::ifstream in(p);
    return json::parse(in);
}
// The stream is a temporary, so it is closed and flushed at the end of the statement, and a load
// that follows reads the complete file.
void WriteJson(const fs::path& p, const json& j) { std::ofstream(p) << j.dump(1); }

// A copy of the real content in a fresh temporary folder named "content".
class ContentCopy {
public:
    // Copies the whole tree, because the loader needs the other files intact to get as far as the
    // one a test damages. The folder's name matches the "content/" that the expected messages
    // start with.
    ContentCopy() : dir_(root_ / "content") {
        fs::copy(ContentLoader::DefaultFolder(), dir_, fs::copy_options::recursive);
    }
    const fs::path& dir() const { return dir_; }
    // Only the file on disk changes, no member, hence const. The path is relative to the copy and
    // may include a subfolder, such as "sprites/icons.json". Since the file goes through a parse
    // and a dump, the result is still valid JSON whatever the change does to its fields.
    void Edit(const std::string& file, const std::function<void(json&)>& change) const {
        json j = ReadJson(dir_ / file);
        change(j);
        WriteJson(dir_ / file, j);
    }

private:
    // Must stay above dir_: members are built in the order they are declared, and dir_ is worked
    // out from root_.
    testsupport::TempDir root_{"arena-content"};
    fs::path dir_;
};

// An empty result means the content loaded. Comparing it with an expected message then fails, so
// damage that the loader accepts does not go unnoticed. Exceptions other than ContentError are not
// caught here and fail the test by themselves.
std::string LoadError(const fs::path& dir) {
    try {
        ContentLoader::Load(dir.string());
    } catch (const ContentError& e) {
        return e.what();
    }
    return "";
}

// Gives list.size() when no entry has the id. Passed on to erase, that index is out of range and
// throws, so an id renamed in the content fails the test instead of removing some other entry.
size_t IndexOfId(const json& list, const std::string& id) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]["itemId"] == id) return i;
    return list.size();
}

}  // namespace

// Lists that may grow are held to a minimum, while the numbers of tiers and maps are exact, so
// adding a map means changing this test.
TEST(ContentLoaderTest, RealContentLoadsAndHoldsAGamesWorth) {
    const GameContent c = ContentLoader::Load(ContentLoader::DefaultFolder());
    EXPECT_GE(c.characters.size(), 10u);
    EXPECT_EQ(c.characters.front().itemId, "characterDefault0");
    for (const auto& list : c.weapons) {
        EXPECT_GE(list.size(), 7u);
        std::set<int> tiers;
        for (const auto& w : list) tiers.insert(w.tier);
        // The set drops repeats, so a list may hold several weapons of one tier, but a list with
        // no tier 4 weapon, or with one of tier 7, would fail.
        EXPECT_EQ(tiers, (std::set<int>{0, 1, 2, 3, 4, 5, 6}));
    }
    EXPECT_GE(c.talents.size(), 12u);
    // An ASSERT rather than an EXPECT, because tiers[6] is read next and would be out of bounds in
    // a shorter table.
    ASSERT_EQ(c.tiers.size(), 7u);
    EXPECT_EQ(c.tiers[6].name, "Club");
    ASSERT_EQ(c.maps.size(), 3u);
    for (const auto& m : c.maps) {
        EXPECT_GE(m.spawnPoints.size(), 6u);
        EXPECT_FLOAT_EQ(m.floorSize.x, 40);
    }
    // Characters may lack parts, but some do have extras.
    EXPECT_TRUE(
        std::any_of(c.characters.begin(), c.characters.end(), [](const ItemData& d) { return !d.extras.empty(); }));
    EXPECT_TRUE(std::any_of(c.characters.begin(), c.characters.end(),
                            [](const ItemData& d) { return !d.connectedAtlas.count("Hat"); }));
}

// Compares two readers of the same files: the loader, which lists the sprite names, and the sprite
// library, which parses the drawings.
TEST(ContentLoaderTest, EverySpriteFileParsesWithTheSpriteLibrary) {
    const GameContent c = ContentLoader::Load(ContentLoader::DefaultFolder());
    engine::SpriteLibrary library;
    for (const auto& file : c.spriteFiles) {
        std::string error;
        EXPECT_TRUE(library.LoadSpritesFromFile(file, error)) << error;
    }
    // The count catches a sprite that the library holds but the loader did not list; the loop
    // after it catches a listed name that the library lacks.
    EXPECT_EQ(library.size(), c.spriteNames.size());
    for (const auto& name : c.spriteNames) EXPECT_TRUE(library.Contains(name)) << name;
}

TEST(ContentLoaderTest, SoundNamesAreCheckedOnlyWhenTheSoundsFileExists) {
    ContentCopy copy;
    // Without this file the load still succeeds. It leaves a note that names the file and clears
    // soundsChecked, so the unchecked names do not pass silently.
    fs::remove(copy.dir() / "sounds.json");
    const GameContent c = ContentLoader::Load(copy.dir().string());
    EXPECT_FALSE(c.soundsChecked);
    ASSERT_EQ(c.notes.size(), 1u);
    EXPECT_NE(c.notes[0].find("sounds.json"), std::string::npos);

    // Now the file exists but lists just two clips, so the same weapons that loaded a moment ago
    // are checked, and "gunLaser" at weapons0[3] is refused.
    WriteJson(copy.dir() / "sounds.json",
              json{{"version", 1}, {"sounds", {{"gunPistol", json::object()}, {"gunSmg", json::object()}}}});
    EXPECT_NE(
        LoadError(copy.dir()).find("content/weapons.json: weapons0[3] \"gunSound\": unknown sound clip \"gunLaser\""),
        std::string::npos);
}

namespace {
// One way to damage the content, and the error it must give.
struct BrokenCase {
    // Becomes the end of the test's name, so it must be unique in the table and made of letters,
    // digits or underscores.
    const char* label;
    const char* file;
    std::function<void(json&)> change;
    // Being a prefix, it can stop before a detail that does not matter: SpawnInsideWall ends at
    // "inside walls[" and so accepts whichever wall is reported.
    std::string expected;  // the message starts with this
};
}  // namespace

// Holds no state: the test body makes a new copy of the content for each case.
class ContentLoaderBrokenTest : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(ContentLoaderBrokenTest, NamesTheFileAndTheEntry) {
    const BrokenCase& bc = GetParam();
    ContentCopy copy;
    copy.Edit(bc.file, bc.change);
    const std::string error = LoadError(copy.dir());
    // substr cuts the error to the expected length, or leaves it whole if it is shorter, so an
    // empty error is a plain mismatch and not an exception. The full message is printed on
    // failure.
    EXPECT_EQ(error.substr(0, bc.expected.size()), bc.expected) << error;
}

// The file that is edited is not always the file that is named. Taking tier 6 out of tiers.json is
// reported at characters[12], which uses that tier, and a weapon id can clash with an id in
// another list. Where a limit is tested, the message repeats the value and the range, as in
// "2147483647 outside 1..100".
const BrokenCase kBroken[] = {
    // Every text the player reads comes in English and Finnish.
    {"NameWithoutFinnish", "characters.json", [](json& j) { j["characters"][3]["name"] = "Medic"; },
     "content/characters.json: characters[3] \"name\": expected [\"English\", \"Finnish\"]: the Finnish text is "
     "missing"},
    {"NameListWithEnglishOnly", "weapons.json", [](json& j) { j["weapons0"][1]["name"] = json::array({"Popper"}); },
     "content/weapons.json: weapons0[1] \"name\": the Finnish text is missing"},
    {"BlankFinnishDescription", "talents.json",
     [](json& j) {
         // The Finnish text is a single space, not an empty string: a text of blanks counts as
         // empty.
         j["talents"][2]["desc"] = json::array({"Fast.", " "});
     },
     "content/talents.json: talents[2] \"desc\": the Finnish text is empty"},
    {"EmptyEnglishProductName", "store.json",
     [](json& j) {
         // The array has its two entries, so the check of the count passes and the blank English
         // text is what gets reported.
         j["products"][4]["name"] = json::array({"", "Kolikoita"});
     },
     "content/store.json: products[4] \"name\": the English text is empty"},
    {"FinnishDescriptionNotAText", "characters.json",
     [](json& j) {
         // Two entries again, but the second is a number.
         j["characters"][0]["description"] = json::array({"New here.", 5});
     },
     "content/characters.json: characters[0] \"description\": the Finnish text is not a text"},
    {"ThirdLanguage", "weapons.json",
     [](json& j) {
         j["weapons2"][0]["description"] = json::array({"Wide.", "Leveä.", "Bred."});
     },
     "content/weapons.json: weapons2[0] \"description\": expected two texts, English and Finnish, got 3"},
    {"MapWithoutTitle", "maps.json", [](json& j) { j["maps"][1].erase("title"); },
     "content/maps.json: maps[1] \"title\": missing"},
    {"ProductWithoutName", "store.json", [](json& j) { j["products"][0].erase("name"); },
     "content/store.json: products[0] \"name\": missing"},
    {"DuplicateItemId", "weapons.json", [](json& j) { j["weapons1"][2]["itemId"] = "w0Popper"; },
     "content/weapons.json: weapons1[2] \"itemId\": duplicate item id \"w0Popper\" (first in content/weapons.json "
     "weapons0[1])"},
    {"DuplicateWithInactive", "characters.json", [](json& j) { j["inactiveItems"][0]["itemId"] = "charPunk"; },
     "content/characters.json: inactiveItems[0] \"itemId\": duplicate item id \"charPunk\""},
    {"MissingClubCharacter", "characters.json",
     [](json& j) { j["characters"].erase(IndexOfId(j["characters"], "clubCharacter")); },
     "content/characters.json: \"characters\": the character \"clubCharacter\" is missing"},
    {"TierSeven", "characters.json", [](json& j) { j["characters"][3]["tier"] = 7; },
     "content/characters.json: characters[3] \"tier\": tier 7 outside 0..6"},
    {"NegativeTier", "weapons.json", [](json& j) { j["weapons3"][1]["tier"] = -1; },
     "content/weapons.json: weapons3[1] \"tier\": tier -1 outside 0..6"},
    {"EmptyList", "weapons.json", [](json& j) { j["weapons2"] = json::array(); },
     "content/weapons.json: \"weapons2\": list is empty"},
    {"EmptyCharacters", "characters.json", [](json& j) { j["characters"] = json::array(); },
     "content/characters.json: \"characters\": list is empty"},
    {"MaxTalentLevelZero", "talents.json", [](json& j) { j["talents"][4]["maxTalentLevel"] = 0; },
     "content/talents.json: talents[4] \"maxTalentLevel\": must be at least 1, got 0"},
    {"TalentOnAStatTalentsDoNotReach", "talents.json", [](json& j) { j["talents"][0]["talentStat"] = "Range"; },
     "content/talents.json: talents[0] \"talentStat\": talents cannot raise \"Range\""},
    {"HugeMaxTalentLevel", "talents.json", [](json& j) { j["talents"][1]["maxTalentLevel"] = 2147483647; },
     "content/talents.json: talents[1] \"maxTalentLevel\": 2147483647 outside 1..100"},
    {"HugeStatsPerTalentLevel", "talents.json", [](json& j) { j["talents"][3]["statsPerTalentLevel"] = -2147483647; },
     "content/talents.json: talents[3] \"statsPerTalentLevel\": -2147483647 outside -100..100"},
    {"HugeStatLevel", "weapons.json", [](json& j) { j["weapons1"][0]["stats"][0]["statLevel"] = 2147483647; },
     "content/weapons.json: weapons1[0].stats[0] \"statLevel\": 2147483647 outside -1000..1000"},
    {"UnreachableTalent", "talents.json", [](json& j) { j["talents"][2]["talentCountRequirement"] = 500; },
     "content/talents.json: talents[2] \"talentCountRequirement\": 500 can never be reached"},
    {"MissingVersion", "maps.json", [](json& j) { j.erase("version"); }, "content/maps.json: \"version\": missing"},
    {"UnsupportedVersion", "talents.json", [](json& j) { j["version"] = 2; },
     "content/talents.json: \"version\": version 2 is not supported"},
    {"UnknownSpriteInAtlas", "characters.json",
     [](json& j) { j["characters"][2]["connectedAtlas"]["Hair"] = "noSuchSprite"; },
     "content/characters.json: characters[2].connectedAtlas \"Hair\": unknown sprite \"noSuchSprite\""},
    {"UnknownPartName", "characters.json",
     [](json& j) { j["characters"][1]["connectedUiAtlas"]["Hat"] = "uiPartHead"; },
     "content/characters.json: characters[1].connectedUiAtlas \"Hat\": unknown part name"},
    {"UnknownGunTopSprite", "weapons.json", [](json& j) { j["weapons0"][3]["gunTopSprite"] = "gunNothing"; },
     "content/weapons.json: weapons0[3] \"gunTopSprite\": unknown sprite \"gunNothing\""},
    {"UnknownTalentImage", "talents.json", [](json& j) { j["talents"][0]["talentImage"] = "nope"; },
     "content/talents.json: talents[0] \"talentImage\": unknown sprite \"nope\""},
    {"ItemInTheWrongList", "weapons.json", [](json& j) { j["weapons0"][2]["itemType"] = "Weapon1"; },
     "content/weapons.json: weapons0[2] \"itemType\": item of type \"Weapon1\" in the list of \"Weapon0\""},
    {"UnknownStatType", "weapons.json", [](json& j) { j["weapons1"][0]["stats"][1]["statType"] = "Speed"; },
     "content/weapons.json: weapons1[0].stats[1] \"statType\": unknown stat type \"Speed\""},
    {"NoStarterWeapon", "weapons.json",
     [](json& j) {
         // Raises every non-club weapon to level 2 or more: a requirement of 1 becomes 2, while 5
         // stays 5. Club weapons, those of tier 6, are left alone because they do not count as
         // starters. The get<int> is needed since std::max wants both arguments of one type.
         for (auto& w : j["weapons3"])
             if (w["tier"] != 6) w["unlockLevelRequirement"] = std::max(2, w["unlockLevelRequirement"].get<int>());
     },
     "content/weapons.json: \"weapons3\": needs a non-club weapon with unlockLevelRequirement of at most 1"},
    {"ClubWeaponFirst", "weapons.json",
     [](json& j) {
         // Relies on the last weapon of the list being a club weapon. It is copied by value,
         // because a reference would not survive the erase.
         auto club = j["weapons1"].back();
         j["weapons1"].erase(j["weapons1"].size() - 1);
         j["weapons1"].insert(j["weapons1"].begin(), club);
     },
     "content/weapons.json: weapons1[0]: the first weapon must be a non-club weapon"},
    {"UnknownHoldPose", "weapons.json", [](json& j) { j["weapons2"][0]["gunHoldAnim"] = "Juggle"; },
     "content/weapons.json: weapons2[0] \"gunHoldAnim\": unknown hold pose \"Juggle\""},
    {"MisspelledField", "characters.json", [](json& j) { j["characters"][5]["unlockLevelRequirment"] = 3; },
     "content/characters.json: characters[5] \"unlockLevelRequirment\": unknown field"},
    {"NoTierTableEntry", "tiers.json", [](json& j) { j["tiers"].erase(6); },
     "content/characters.json: characters[12] \"tier\": no entry for tier 6 in content/tiers.json"},
    {"TierTableOutOfOrder", "tiers.json", [](json& j) { std::swap(j["tiers"][1], j["tiers"][2]); },
     "content/tiers.json: tiers[1] \"tier\": expected tier 1, got 2"},
    {"MissingIcon", "tiers.json", [](json& j) { j["icons"].erase("trophySingle"); },
     "content/tiers.json: icons \"trophySingle\": missing"},
    {"SpawnInsideWall", "maps.json",
     [](json& j) {
         // The point must lie inside a wall of the first map, so moving that map's walls can make
         // this case load without an error.
         j["maps"][0]["spawnPoints"][2] = {0.5, 0.5};
     },
     "content/maps.json: maps[0].spawnPoints[2]: inside walls["},
    {"SpawnOutsideFloor", "maps.json",
     [](json& j) {
         // Floors are 40 wide, which from the centre is 20 to either side, so x = 25 lies 5 units
         // beyond the edge.
         j["maps"][1]["spawnPoints"][0] = {25, 0};
     },
     "content/maps.json: maps[1].spawnPoints[0]: outside the floor"},
    {"TooFewSpawns", "maps.json",
     [](json& j) {
         // Replaces the whole list, so the error is about the list and its count of 2, not about
         // one point.
         j["maps"][2]["spawnPoints"] = json::array({{0, 17}, {0, -17}});
     },
     "content/maps.json: maps[2] \"spawnPoints\": needs at least 6 spawn points, has 2"},
    {"NarrowGap", "maps.json",
     [](json& j) {
         // The new wall is 0.2 deep around 2.5, so it covers 2.4 to 2.6 and leaves 0.40 to its
         // neighbour, under the 1.20 required. push_back puts it last, at index 19, so the
         // expected message depends on the map having 19 walls before it.
         j["maps"][0]["walls"].push_back({{"center", {0, 2.5}}, {"size", {1, 0.2}}});
     },
     "content/maps.json: maps[0].walls[19]: gap of 0.40 units to walls[8] is narrower than 1.20"},
    {"BadColour", "maps.json", [](json& j) { j["maps"][1]["wallColor"] = "#12345"; },
     "content/maps.json: maps[1] \"wallColor\": expected a colour"},
    {"StoreUnknownItemType", "store.json", [](json& j) { j["products"][4]["items"][0]["itemType"] = "Crystals"; },
     "content/store.json: products[4].items[0] \"itemType\": unknown item type \"Crystals\""},
    {"StoreNegativeCost", "store.json", [](json& j) { j["products"][5]["purchaseCost"] = -1; },
     "content/store.json: products[5] \"purchaseCost\": must not be negative, got -1"},
    {"StoreMissingFixedId", "store.json", [](json& j) { j["products"].erase(2); },
     "content/store.json: \"products\": the product \"TripleRewards\" is missing"},
    {"StoreUnknownTimer", "store.json", [](json& j) { j["products"][3]["attachedTimerType"] = "Weekly"; },
     "content/store.json: products[3] \"attachedTimerType\": unknown timer type \"Weekly\""},
    {"StoreFreeSpinNotFree", "store.json", [](json& j) { j["products"][0]["purchaseType"] = "Ad"; },
     "content/store.json: products[0] \"purchaseType\": product \"FreeSpinner\" must be FREE"},
    {"StoreVersion", "store.json", [](json& j) { j["version"] = 2; },
     "content/store.json: \"version\": version 2 is not supported"},
};

// Names each case by its label instead of its position, as in
// Cases/ContentLoaderBrokenTest.NamesTheFileAndTheEntry/TierSeven, so adding a row does not rename
// the others.
INSTANTIATE_TEST_SUITE_P(Cases, ContentLoaderBrokenTest, ::testing::ValuesIn(kBroken),
                         [](const auto& info) { return std::string(info.param.label); });

// These cases need more than one edited file, a new or absent file, or text that is not JSON, or
// they compare the whole message. Each block makes its own copy, so its damage ends with it.
TEST(ContentLoaderTest, BrokenSpriteFilesAreNamed) {
    {
        ContentCopy copy;
        // The extra file is the one reported, with icons.json as the earlier holder of the name,
        // so icons.json has to come first in the loader's order. The "zz" puts the new file last
        // by name.
        WriteJson(copy.dir() / "sprites" / "zzExtra.json",
                  json{{"version", 1}, {"sprites", {{"iconCoin", {{"size", {1, 1}}, {"shapes", json::array()}}}}}});
        EXPECT_EQ(LoadError(copy.dir()),
                  "content/sprites/zzExtra.json: sprites \"iconCoin\": duplicate sprite name, already in "
                  "content/sprites/icons.json");
    }
    {
        ContentCopy copy;
        copy.Edit("sprites/icons.json", [](json& j) { j["sprites"]["iconGem"]["shapes"][0]["type"] = "blob"; });
        EXPECT_EQ(LoadError(copy.dir()),
                  "content/sprites/icons.json: sprites \"iconGem\".shapes[0] \"type\": unknown shape type \"blob\"");
    }
    {
        // Several broken sprites: the first in the loader's order is named, whichever file's check ends first.
        ContentCopy copy;
        // Takes the size from the first sprite in key order. This damage is in weapons.json and
        // must not be the one reported, since icons.json comes before it.
        copy.Edit("sprites/weapons.json", [](json& j) { j["sprites"].begin()->erase("size"); });
        copy.Edit("sprites/icons.json", [](json& j) {
            // Complete except for the radius, so that the radius is what the message is about.
            // iconTrophy is damaged in the same file but sorts after iconGem, and so must not be
            // named either.
            j["sprites"]["iconGem"]["shapes"][0] = json{{"type", "circle"}, {"center", {0, 0}}, {"radius", -1}};
            j["sprites"]["iconTrophy"]["shapes"][0]["type"] = "blob";
        });
        EXPECT_EQ(LoadError(copy.dir()),
                  "content/sprites/icons.json: sprites \"iconGem\".shapes[0] \"radius\": must be positive");
    }
    {
        ContentCopy copy;
        // Written as raw text, because WriteJson can only produce well-formed JSON. The list and
        // the object are never closed.
        std::ofstream(copy.dir() / "talents.json") << "{ \"version\": 1, \"talents\": [ ";
        // rfind with position 0 can match only at the start, which makes this a test for a prefix;
        // what follows it in the message is left open.
        EXPECT_EQ(LoadError(copy.dir()).rfind("content/talents.json: not valid JSON", 0), 0u);
    }
    {
        ContentCopy copy;
        // Unlike sounds.json, this file is required: its absence is an error and not a note.
        fs::remove(copy.dir() / "maps.json");
        EXPECT_EQ(LoadError(copy.dir()), "content/maps.json: cannot open the file");
    }
}
