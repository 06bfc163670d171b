/*
 * Answers small requests from interface code, partly from tables and icons and partly by pure
 * computation. SetTiersAndIcons must run before the tier tables and ReturnSprite hold anything,
 * and the sprites stay borrowed pointers. The name, number and tag helpers are static and need no
 * instance; name generation draws on the shared random generator, so each call moves its sequence
 * on. The list helpers pass straight through to the engine.
 */
#include "match/UtilitiesManager.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "content/GameContent.h"
#include "engine/core/Random.h"
#include "engine/ui/Layout.h"

UtilitiesManager* UtilitiesManager::instance = nullptr;

UtilitiesManager::UtilitiesManager() { instance = this; }

UtilitiesManager::~UtilitiesManager() {
    // Clears the pointer only if it is still this object's, so destroying an older manager leaves
    // a newer one registered.
    if (instance == this) instance = nullptr;
}

bool UtilitiesManager::SetTiersAndIcons(const GameContent& content, const SpriteLookup& lookup) {
    bool allFound = true;
    // Notes a miss and carries on, so one call reports all the missing names instead of stopping
    // at the first.
    auto resolve = [&](const std::string& name) -> const engine::Sprite* {
        const engine::Sprite* s = lookup(name);
        if (!s) {
            std::fprintf(stderr, "UtilitiesManager: no sprite \"%s\"\n", name.c_str());
            allFound = false;
        }
        return s;
    };
    // Emptied first so that a second call replaces the tiers rather than appending to them. The
    // four lists grow together, and a missing frame still pushes null, which keeps one index valid
    // for the same tier in each.
    tierNames.clear();
    tierColors.clear();
    tierDarkColors.clear();
    tierSlots.clear();
    for (const auto& t : content.tiers) {
        tierNames.push_back(t.name);
        tierColors.push_back(t.color);
        tierDarkColors.push_back(t.darkColor);
        tierSlots.push_back(resolve(t.frameSprite));
    }
    const IconNames& n = content.icons;
    coinsSingle = resolve(n.coinsSingle);
    diamondSingle = resolve(n.diamondSingle);
    energySingle = resolve(n.energySingle);
    trophySingle = resolve(n.trophySingle);
    xpSprite0 = resolve(n.xpSprite0);
    emptySprite = resolve(n.emptySprite);
    statSymbolAgility = resolve(n.statSymbolAgility);
    statSymbolStamina = resolve(n.statSymbolStamina);
    statSymbolPower = resolve(n.statSymbolPower);
    statSymbolReach = resolve(n.statSymbolReach);
    coinsSprite0 = resolve(n.coinsSprite0);
    diamondsSprite0 = resolve(n.diamondsSprite0);
    energySprite0 = resolve(n.energySprite0);
    return allFound;
}

namespace {

template <size_t N>
std::string_view Pick(const std::array<std::string_view, N>& list) {
    // The integer Range leaves out its upper bound, so N itself is not drawn and the index stays
    // inside the list.
    return list[engine::Random::Range(0, static_cast<int>(N))];
}

}  // namespace

std::string UtilitiesManager::GenerateRandomName() {
    using engine::Random;
    std::string n;

    std::string_view decoration;
    // One name in ten gets a decoration. Front and back are then rolled separately at one in
    // three, so it can appear on both ends, on one or on neither.
    const bool hasDecoration = Random::Range(0, 10) == 0;
    if (hasDecoration) decoration = Pick(decorations);
    if (hasDecoration && Random::Range(0, 3) == 0) n += decoration;

    if (Random::Range(0, 4) == 0) {
        n += Pick(names);
    } else {
        // Drawn before the branch, so the generator advances by this step even when the
        // loose-letter path uses length instead.
        const int count = Random::Range(1, 4);
        if (Random::Range(0, 7) == 0) {
            const int length = Random::Range(2, 5);
            for (int i = 0; i < length; ++i) n += Random::Range(0, 2) == 1 ? Pick(vowels) : Pick(consonants);
        } else {
            for (int i = 0; i < count; ++i) {
                n += Pick(consonants);
                n += Pick(vowels);
            }
            // After one to three consonant-vowel pairs, a sixth of these names gain a closing
            // vowel, and a sixth of the rest a closing consonant.
            if (Random::Range(0, 6) == 0)
                n += Pick(vowels);
            else if (Random::Range(0, 6) == 0)
                n += Pick(consonants);
        }
    }

    if (Random::Range(0, 5) == 0) n += Pick(separators);

    if (Random::Range(0, 8) != 0) {
        if (Random::Range(0, 5) == 0) n += Pick(suffixes);
    } else {
        // Of the 101 values, 0 to 32 append a number from 85 to 98, 33 to 65 append "00" to "09",
        // and 66 to 100 append nothing.
        const int v = Random::Range(0, 101);
        if (v <= 32)
            n += std::to_string(Random::Range(85, 99));
        else if (v <= 65)
            n += "0" + std::to_string(Random::Range(0, 10));
    }

    if (hasDecoration && Random::Range(0, 3) == 0) n += decoration;

    // The two case rolls are independent; when both hit, upper case wins because it runs last.
    if (Random::Range(0, 10) == 0)
        for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (Random::Range(0, 10) == 0)
        for (char& c : n) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

    // Indexing the first character needs a non-empty name: every path above adds a listed name, at
    // least two loose letters or at least one pair.
    if (Random::Range(0.0f, 1.0f) < 0.7f) n[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(n[0])));
    return n;
}

std::string UtilitiesManager::HandleBigNumbers(int64_t number, bool onlySpaces) {
    std::string t = std::to_string(number);
    // Where spaces go, at most two (no list on the heap: wallets and wheels redraw often).
    size_t spaces[2];
    size_t count = 0;
    switch (t.size()) {
        case 4:
            spaces[count++] = 1;
            break;
        case 5:
            spaces[count++] = 2;
            break;
        case 6:
            if (onlySpaces) spaces[count++] = 3;
            break;
        case 7:
            if (onlySpaces) {
                spaces[count++] = 1;
                spaces[count++] = 4;
            }
            break;
        default:
            break;
    }
    // Both tests look at the original number, so the millions form overwrites the thousands form:
    // 1234567 ends as "1234K", while 12345678 becomes "12345K" and then "12M".
    if (!onlySpaces) {
        // Shortened in single precision, as the wallet display always has.
        if (number >= 100000)
            t = std::to_string(static_cast<int64_t>(std::floor(static_cast<float>(number) / 1000.0f))) + "K";
        if (number >= 10000000)
            t = std::to_string(static_cast<int64_t>(std::floor(static_cast<float>(number) / 1000000.0f))) + "M";
    }
    // Inserts from the right so that earlier positions stay true: 1234567 becomes "1234 567", then
    // "1 234 567". From the left, the first space would shift the second to give "1 23 4567".
    for (size_t i = count; i > 0; --i)
        if (spaces[i - 1] <= t.size()) t.insert(spaces[i - 1], 1, ' ');
    return t;
}

std::string UtilitiesManager::GetTextSymbol(std::string_view type) {
    if (type == "Currency") return std::string(currencyTextCode);
    if (type == "SpecialCurrency") return std::string(specialCurrencyTextCode);
    if (type == "Energy") return std::string(energyCurrencyTextCode);
    return "";
}

const engine::Sprite* UtilitiesManager::ReturnSprite(std::string_view type, int /*additionalInt*/) const {
    if (type == "Movement") return statSymbolAgility;
    if (type == "Stamina") return statSymbolStamina;
    if (type == "Power") return statSymbolPower;
    if (type == "Reach") return statSymbolReach;
    if (type == "Experience") return xpSprite0;
    if (type == "Currency") return coinsSingle;
    if (type == "SpecialCurrency") return diamondSingle;
    if (type == "Energy") return energySingle;
    if (type == "Trophy") return trophySingle;
    return emptySprite;
}

engine::SceneObject& UtilitiesManager::GetOrInstantiateAvailableChild(engine::SceneObject& parent,
                                                                      const engine::Template& tmpl) {
    // The engine:: qualifier matters here: without it the name would resolve to this member, which
    // would call itself without end. DisableAllChildren below relies on the same thing.
    return engine::GetOrInstantiateAvailableChild(parent, tmpl);
}

void UtilitiesManager::DisableAllChildren(engine::SceneObject& parent) { engine::DisableAllChildren(parent); }

void UtilitiesManager::RefreshList(engine::SceneObject& list) { engine::ui::ForceLayout(list); }

engine::Vec2 UtilitiesManager::RotateEntry(engine::Vec2 v, float degrees) { return engine::Rotate(v, degrees); }
