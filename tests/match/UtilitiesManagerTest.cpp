/*
 * Checks the match helpers: number and symbol formatting, sprite lookup, tier and icon loading,
 * the reuse of hidden list children, rotation and random player names. Most helpers are called on
 * the class itself, while the sprite and tier tests fill in an object of their own. The name tests
 * seed the shared random generator before drawing, so their results repeat from run to run. Names
 * are checked in two directions: a pattern rejects what must not appear, and a large sample shows
 * that the different kinds of name do appear.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <regex>
#include <set>

#include "content/ContentLoader.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "match/UtilitiesManager.h"

using UM = UtilitiesManager;

// The inner braces end the object's life before the last check, so both halves are covered:
// construction sets the static pointer and destruction clears it.
TEST(UtilitiesManagerTest, InstanceLivesWithTheObject) {
    {
        UM um;
        EXPECT_EQ(UM::instance, &um);
    }
    EXPECT_EQ(UM::instance, nullptr);
}

// Spacing follows the length of the written number, sign included. Four characters split 1+3 and
// five split 2+3; six (3+3) and seven (1+3+3) are split only with onlySpaces, and eight or more
// stay whole. So -999, four characters long, becomes "- 999", and -1234567, with eight, gets no
// space.
TEST(UtilitiesManagerTest, HandleBigNumbers) {
    struct Case {
        int64_t number;
        // Turns off the K and M forms, which otherwise start at 100000 and 10000000. Negative
        // numbers get neither form, with or without it.
        bool onlySpaces;
        const char* expected;
    };
    const Case cases[] = {
        {0, false, "0"},
        {999, false, "999"},
        {1000, false, "1 000"},
        {1234, false, "1 234"},
        {1234, true, "1 234"},
        {12345, false, "12 345"},
        {99999, false, "99 999"},
        {123456, false, "123K"},
        {123456, true, "123 456"},
        {100000, false, "100K"},
        {100000, true, "100 000"},
        {1234567, false, "1234K"},
        {1234567, true, "1 234 567"},
        {9999999, false, "9999K"},
        {10000000, false, "10M"},
        {12345678, false, "12M"},
        {12345678, true, "12345678"},
        {99999999, false, "100M"},  // single precision rounds 99999999 up to 1e8
        {16777217, false, "16M"},
        // The sign counts as a character when placing spaces.
        {-999, false, "- 999"},
        {-1234, false, "-1 234"},
        {-12345, false, "-12345"},
        {-12345, true, "-12 345"},
        {-123456, false, "-123456"},
        {-123456, true, "- 123 456"},
        {-1234567, true, "-1234567"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UM::HandleBigNumbers(c.number, c.onlySpaces), c.expected)
            << c.number << " onlySpaces=" << c.onlySpaces;
}

// The match is exact and case counts; an unknown type gives an empty string rather than an error.
// Trophy has an icon in ReturnSprite but no text symbol.
TEST(UtilitiesManagerTest, GetTextSymbol) {
    EXPECT_EQ(UM::GetTextSymbol("Currency"), "<sprite=0>");
    EXPECT_EQ(UM::GetTextSymbol("SpecialCurrency"), "<sprite=1>");
    EXPECT_EQ(UM::GetTextSymbol("Energy"), "<sprite=2>");
    EXPECT_EQ(UM::GetTextSymbol("currency"), "");
    EXPECT_EQ(UM::GetTextSymbol("Trophy"), "");
    EXPECT_EQ(UM::GetTextSymbol(""), "");
}

TEST(UtilitiesManagerTest, ReturnSprite) {
    UM um;
    // Only the addresses matter: ten distinct sprites let a pointer comparison tell which field
    // was returned.
    engine::Sprite s[10];
    um.statSymbolAgility = &s[0];
    um.statSymbolStamina = &s[1];
    um.statSymbolPower = &s[2];
    um.statSymbolReach = &s[3];
    um.xpSprite0 = &s[4];
    um.coinsSingle = &s[5];
    um.diamondSingle = &s[6];
    um.energySingle = &s[7];
    um.trophySingle = &s[8];
    um.emptySprite = &s[9];
    // The last three rows are a type without an icon, a wrong case and an empty name; each falls
    // back to emptySprite.
    const std::pair<const char*, const engine::Sprite*> cases[] = {
        {"Movement", &s[0]},   {"Stamina", &s[1]},   {"Power", &s[2]},           {"Reach", &s[3]},
        {"Experience", &s[4]}, {"Currency", &s[5]},  {"SpecialCurrency", &s[6]}, {"Energy", &s[7]},
        {"Trophy", &s[8]},     {"Character", &s[9]}, {"movement", &s[9]},        {"", &s[9]}};
    // The second argument, even a negative one, must not change the result for these types.
    for (const auto& [type, expected] : cases)
        for (int extra : {0, 1, 7, -3}) EXPECT_EQ(um.ReturnSprite(type, extra), expected) << type << " " << extra;
}

TEST(UtilitiesManagerTest, TiersAndIconsComeFromTheContent) {
    const GameContent content = ContentLoader::Load(ContentLoader::DefaultFolder());
    // The object keeps pointers to these sprites, so the map must outlive their use. Map entries
    // do not move when others are added, which keeps the addresses good.
    std::map<std::string, engine::Sprite> sprites;
    for (const auto& n : content.spriteNames) sprites[n].name = n;
    UM um;
    // The lookup returns null for a name the content does not list, so a true result means the
    // names asked for were found.
    EXPECT_TRUE(um.SetTiersAndIcons(content, [&](const std::string& n) -> const engine::Sprite* {
        auto it = sprites.find(n);
        return it == sprites.end() ? nullptr : &it->second;
    }));
    ASSERT_EQ(um.tierNames.size(), 7u);
    ASSERT_EQ(um.tierColors.size(), 7u);
    ASSERT_EQ(um.tierDarkColors.size(), 7u);
    ASSERT_EQ(um.tierSlots.size(), 7u);
    EXPECT_EQ(um.tierNames[0], content.tiers[0].name);
    EXPECT_EQ(um.tierColors[6], content.tiers[6].color);
    EXPECT_EQ(um.tierSlots[3]->name, content.tiers[3].frameSprite);
    EXPECT_EQ(um.coinsSingle->name, content.icons.coinsSingle);
    EXPECT_EQ(um.emptySprite->name, content.icons.emptySprite);
    EXPECT_EQ(um.energySprite0->name, content.icons.energySprite0);
    EXPECT_TRUE(um.emptySprite != um.coinsSingle);

    // A failed lookup is reported but not rolled back: the icon set by the first call is
    // overwritten with null. A caller that gets false cannot count on the earlier sprites.
    EXPECT_FALSE(um.SetTiersAndIcons(content, [](const std::string&) { return nullptr; }));
    EXPECT_EQ(um.coinsSingle, nullptr);
}

// A child counts as free while it is hidden, and the call does not change that state. The caller
// has to show what it gets, or the next call hands out the same child again.
TEST(UtilitiesManagerTest, ChildPoolReusesHiddenChildrenAndCreatesWhenAllShown) {
    engine::SceneObject parent("List");
    int built = 0;
    const engine::Template tmpl = [&](engine::SceneObject& p) -> engine::SceneObject& {
        ++built;
        return p.CreateChild("Row" + std::to_string(built));
    };
    engine::SceneObject& a = UM::GetOrInstantiateAvailableChild(parent, tmpl);
    EXPECT_EQ(built, 1);
    EXPECT_TRUE(a.activeSelf()) << "the shown state is left to the caller";
    // The first child is still shown, so it is in use and a second one has to be built.
    engine::SceneObject& b = UM::GetOrInstantiateAvailableChild(parent, tmpl);
    EXPECT_EQ(built, 2);
    EXPECT_NE(&a, &b);
    EXPECT_EQ(parent.childCount(), 2u);

    UM::DisableAllChildren(parent);
    EXPECT_FALSE(a.activeSelf());
    EXPECT_FALSE(b.activeSelf());
    // Both are hidden now, and the first in child order wins. Only after it is shown does the next
    // call move on to the second.
    EXPECT_EQ(&UM::GetOrInstantiateAvailableChild(parent, tmpl), &a);
    a.SetActive(true);
    EXPECT_EQ(&UM::GetOrInstantiateAvailableChild(parent, tmpl), &b);
    b.SetActive(true);
    engine::SceneObject& c = UM::GetOrInstantiateAvailableChild(parent, tmpl);
    ASSERT_EQ(parent.childCount(), 3u);
    EXPECT_EQ(&c, parent.child(2));
    EXPECT_EQ(built, 3);
}

// A quarter turn takes (1, 0) to (0, 1), which fixes the direction; a half turn negates both parts
// whatever the sign of the angle. The tolerances absorb rounding in the sine and cosine.
TEST(UtilitiesManagerTest, RotateEntryTurnsCounterClockwise) {
    const engine::Vec2 r = UM::RotateEntry({1, 0}, 90);
    EXPECT_NEAR(r.x, 0, 1e-6);
    EXPECT_NEAR(r.y, 1, 1e-6);
    const engine::Vec2 s = UM::RotateEntry({2, 1}, -180);
    EXPECT_NEAR(s.x, -2, 1e-5);
    EXPECT_NEAR(s.y, -1, 1e-5);
}

namespace {

std::string Lower(std::string s) {
    // The cast matters because tolower is undefined for negative values, which a plain char can
    // hold.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The name grammar: optional decoration, base, optional separator, optional suffix or number,
// optional decoration. Case changes are applied afterwards, so match without case.
std::regex NameGrammar() {
    std::string names;
    for (auto n : UM::names) names += (names.empty() ? "" : "|") + std::string(n);
    std::string suffixes;
    for (auto s : UM::suffixes) suffixes += (suffixes.empty() ? "" : "|") + std::string(s);
    // Here "u" is a consonant and "s" and "z" are missing, in step with the generator's own list,
    // which FragmentListsAreTheFixedOnes checks for "s" and "u".
    const std::string V = "[aeioy]", C = "[bcdfghjklmnpqrtuvwx]";
    // Either a listed name, two to four loose letters, or one to three consonant-vowel pairs with
    // perhaps one letter more, so at most 3 × 2 + 1 = 7 letters.
    const std::string base =
        "(?:" + names + "|[aeioybcdfghjklmnpqrtuvwx]{2,4}|(?:" + C + V + "){1,3}(?:" + V + "|" + C + ")?)";
    // The hyphen stands first in each class so that it is literal and not a range. The numbers
    // allowed are 85 to 98 and 00 to 09. "xLuke_90" reads as decoration x, base Luke, separator _
    // and number 90.
    const std::string pattern = "^[-xX_Co]?" + base + "[-_ x]?(?:" + suffixes + "|8[5-9]|9[0-8]|0[0-9])?[-xX_Co]?$";
    return std::regex(pattern, std::regex::icase | std::regex::optimize);
}

}  // namespace

TEST(UtilitiesManagerTest, GeneratedNamesFollowTheGrammar) {
    engine::Random::Seed(7);
    const std::regex grammar = NameGrammar();
    for (int i = 0; i < 3000; ++i) {
        const std::string n = UM::GenerateRandomName();
        ASSERT_FALSE(n.empty());
        EXPECT_TRUE(std::regex_match(n, grammar)) << '"' << n << '"';
    }
}

// Seeding again must restart the sequence from the beginning. The third seed guards against names
// that repeat only because the seed is ignored.
TEST(UtilitiesManagerTest, GeneratedNamesAreDeterministicForASeed) {
    std::vector<std::string> first, second;
    engine::Random::Seed(1234);
    for (int i = 0; i < 200; ++i) first.push_back(UM::GenerateRandomName());
    engine::Random::Seed(1234);
    for (int i = 0; i < 200; ++i) second.push_back(UM::GenerateRandomName());
    EXPECT_EQ(first, second);
    engine::Random::Seed(1235);
    std::vector<std::string> other;
    for (int i = 0; i < 200; ++i) other.push_back(UM::GenerateRandomName());
    EXPECT_NE(first, other);
}

// The fixed seed makes the counts repeatable. The thresholds are floors that show a branch is
// taken, not estimates of how often.
TEST(UtilitiesManagerTest, GeneratedNamesReachEveryBranch) {
    engine::Random::Seed(99);
    std::set<std::string> numbers, zeroDigits;
    int allLower = 0, allUpper = 0, longNames = 0, startsSmall = 0, withSpace = 0;
    for (int i = 0; i < 20000; ++i) {
        const std::string n = UM::GenerateRandomName();
        ASSERT_FALSE(n.empty());
        bool hasUpper = false, hasLower = false;
        int letters = 0;
        for (char c : n) {
            ASSERT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == ' ') << n;
            hasUpper |= std::isupper(static_cast<unsigned char>(c)) != 0;
            hasLower |= std::islower(static_cast<unsigned char>(c)) != 0;
            letters += std::isalpha(static_cast<unsigned char>(c)) != 0;
        }
        allLower += hasLower && !hasUpper;
        // Three letters are required so that a name with just one or two capitals does not pass
        // for one that was upper-cased.
        allUpper += hasUpper && !hasLower && letters >= 3;
        startsSmall += std::islower(static_cast<unsigned char>(n[0])) != 0;
        withSpace += n.find(' ') != std::string::npos;
        // Names only the names branch can produce (the letter branches give at most 7 letters
        // without "s" or "z").
        const std::string low = Lower(n);
        // Compared in lower case because case changes come after the name is put together.
        // "pelaaja" has seven letters and no "s", but its double "a" in the middle does not fit
        // the consonant-vowel pairs.
        for (const char* only : {"johannes", "muhammed", "pelaaja", "slayer", "wilson", "tobias", "sophia"})
            if (low.find(only) != std::string::npos) ++longNames;
        // Collects each pair of neighbouring digits. The sets must match exactly at the end, so a
        // longer number would fail too: 1985 would add "19".
        for (size_t p = 0; p + 1 < n.size(); ++p) {
            if (!std::isdigit(static_cast<unsigned char>(n[p])) || !std::isdigit(static_cast<unsigned char>(n[p + 1])))
                continue;
            const std::string two = n.substr(p, 2);
            (two[0] == '0' ? zeroDigits : numbers).insert(two);
        }
    }
    EXPECT_GT(allLower, 500);
    EXPECT_GT(allUpper, 500);
    EXPECT_GT(startsSmall, 1000);  // 30% keep their first letter as drawn
    EXPECT_GT(longNames, 50);
    EXPECT_GT(withSpace, 100);
    // Fourteen values from 85 to 98 and ten from 00 to 09; each must have turned up and nothing
    // else may have.
    std::set<std::string> expectedNumbers, expectedZero;
    for (int v = 85; v <= 98; ++v) expectedNumbers.insert(std::to_string(v));
    for (int d = 0; d <= 9; ++d) expectedZero.insert("0" + std::to_string(d));
    EXPECT_EQ(numbers, expectedNumbers);
    EXPECT_EQ(zeroDigits, expectedZero);
}

// Pins the lists by size, ends and oddities. Luke is there twice on purpose of this check, so
// dropping the duplicate fails both the size and the count.
TEST(UtilitiesManagerTest, FragmentListsAreTheFixedOnes) {
    EXPECT_EQ(UM::names.size(), 124u);
    EXPECT_EQ(std::count(UM::names.begin(), UM::names.end(), "Luke"), 2);
    EXPECT_EQ(UM::names.front(), "Jon");
    EXPECT_EQ(UM::names.back(), "Duke");
    EXPECT_EQ(std::count(UM::consonants.begin(), UM::consonants.end(), "s"), 0);
    EXPECT_EQ(std::count(UM::consonants.begin(), UM::consonants.end(), "u"), 1);
}
