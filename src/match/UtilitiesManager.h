#pragma once
// Small shared helpers: bot player names, big-number text, currency sprite tags and icons, pooled
// children of interface lists, and the per-tier presentation tables.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Template.h"
#include "engine/render/Sprite.h"

struct GameContent;

class UtilitiesManager : public engine::Behaviour {
public:
    static UtilitiesManager* instance;

    // Inline sprite tags of the text renderer.
    static constexpr std::string_view currencyTextCode = "<sprite=0>";
    static constexpr std::string_view specialCurrencyTextCode = "<sprite=1>";
    static constexpr std::string_view energyCurrencyTextCode = "<sprite=2>";

    // Name fragments of the generator, in draw order ("Luke" is listed twice on purpose).
    static constexpr std::array<std::string_view, 124> names = {
        "Jon",    "Anna",   "Anne",     "Mik",    "Matte",  "Tobias", "Luke",  "Matias",  "Jonna",    "Suomi", "Smith",
        "Sophia", "Cooper", "Johannes", "Arthur", "Sean",   "Slayer", "Ade",   "Ode",     "Ninja",    "Hero",  "Pro",
        "Ez",     "Gamer",  "Master",   "Jenna",  "Melina", "Sofia",  "Apina", "Pelaaja", "Player",   "Serg",  "Aim",
        "An",     "Hardy",  "Oj",       "Erk",    "Mage",   "Beast",  "Marie", "Mari",    "Muhammed", "Ali",   "Pew",
        "Soar",   "Faze",   "Winz",     "Oll",    "Reg",    "Owe",    "Bel",   "Fin",     "Sw",       "Gee",   "Jeez",
        "Edin",   "Rick",   "Will",     "Wils",   "Wilson", "Ivene",  "Imane", "Boi",     "Boyy",     "Playa", "Monka",
        "Pepe",   "Soda",   "Asmon",    "Fanboy", "Qq",     "xQ",     "Orc",   "Elf",     "Aa",       "Bbb",   "Abc",
        "Lol",    "Mat",    "Chloe",    "Esa",    "Miz",    "Ann",    "Lisa",  "Lydia",   "Mark",     "Marc",  "Seb",
        "Ollie",  "Peter",  "Pier",     "Pierre", "Pyry",   "Tom",    "Syn",   "Frank",   "Franke",   "Anu",   "Guy",
        "Billie", "Bill",   "Lena",     "Luke",   "Vilma",  "Georg",  "Floyd", "Dan",     "Jan",      "Dani",  "Alissa",
        "Alisa",  "Bran",   "Arya",     "Turner", "Trek",   "Kurt",   "Hugo",  "Connor",  "Ben",      "Moore", "Nea",
        "Nees",   "Nuke",   "Duke"};
    static constexpr std::array<std::string_view, 4> separators = {"-", "_", " ", "x"};
    static constexpr std::array<std::string_view, 11> suffixes = {"og", "OG", "jr", "ek", "dd", "fi",
                                                                  "de", "ge", "ca", "en", "us"};
    static constexpr std::array<std::string_view, 6> decorations = {"x", "-", "X", "_", "C", "o"};
    static constexpr std::array<std::string_view, 5> vowels = {"a", "e", "i", "o", "y"};
    static constexpr std::array<std::string_view, 19> consonants = {"b", "c", "d", "f", "g", "h", "j", "k", "l", "m",
                                                                    "n", "p", "q", "r", "t", "u", "v", "w", "x"};

    // Per-tier presentation, indexed by an item's tier.
    std::vector<std::string> tierNames;
    std::vector<engine::Color> tierColors;
    std::vector<engine::Color> tierDarkColors;
    std::vector<const engine::Sprite*> tierSlots;

    const engine::Sprite* coinsSingle = nullptr;
    const engine::Sprite* diamondSingle = nullptr;
    const engine::Sprite* energySingle = nullptr;
    const engine::Sprite* trophySingle = nullptr;
    const engine::Sprite* xpSprite0 = nullptr;
    const engine::Sprite* emptySprite = nullptr;
    const engine::Sprite* statSymbolAgility = nullptr;
    const engine::Sprite* statSymbolStamina = nullptr;
    const engine::Sprite* statSymbolPower = nullptr;
    const engine::Sprite* statSymbolReach = nullptr;
    const engine::Sprite* coinsSprite0 = nullptr;
    const engine::Sprite* diamondsSprite0 = nullptr;
    const engine::Sprite* energySprite0 = nullptr;

    using SpriteLookup = std::function<const engine::Sprite*(const std::string& name)>;

    UtilitiesManager();
    ~UtilitiesManager() override;

    // Fills the tier tables and icons from the content. Returns false, logging each name, when a
    // sprite name has no sprite (that reference stays null).
    bool SetTiersAndIcons(const GameContent& content, const SpriteLookup& lookup);

    // A random player-like name drawn with the shared generator; never empty.
    static std::string GenerateRandomName();
    // 1234 -> "1 234", 123456 -> "123K" ("123 456" with onlySpaces), 12345678 -> "12M".
    static std::string HandleBigNumbers(int64_t number, bool onlySpaces);
    // The inline sprite tag of a wallet key ("Currency", "SpecialCurrency", "Energy"), else "".
    static std::string GetTextSymbol(std::string_view type);
    // The icon of a reward or stat kind; emptySprite for anything unknown. additionalInt is unused.
    const engine::Sprite* ReturnSprite(std::string_view type, int additionalInt) const;

    static engine::SceneObject& GetOrInstantiateAvailableChild(engine::SceneObject& parent,
                                                               const engine::Template& tmpl);
    static void DisableAllChildren(engine::SceneObject& parent);
    // Lays the list out now so its size and children's positions are current this frame.
    static void RefreshList(engine::SceneObject& list);
    // v turned counter-clockwise by degrees.
    static engine::Vec2 RotateEntry(engine::Vec2 v, float degrees);
};
