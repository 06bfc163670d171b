/*
 * Fills one roster entry from a single difficulty number between 0 and 1. That number sets the
 * character's level limit, the weapons' level limit and the band of upgrade levels, so a bot's
 * gear stays consistent with its strength. A separate one-in-fifteen draw swaps in the club
 * character and also admits club-tier weapons.
 */
#include "match/BotGenerator.h"

#include <cstdio>

#include "account/CloudManager.h"
#include "engine/core/Random.h"
#include "match/UtilitiesManager.h"
#include "progression/CollectionManager.h"

using engine::Random;
using Item = MatchPlayer::Item;

namespace {
constexpr int kClubTier = 6;
constexpr int kClubDraws = 15;
constexpr const char* kClubCharacterId = "clubCharacter";
}  // namespace

void BotGenerator::Generate(MatchPlayer& entry, int botIndex) {
    // Resets everything first, so a reused entry carries nothing over from an earlier match.
    entry = MatchPlayer{};
    entry.id = CloudManager::GetFakeUserId();
    entry.name = UtilitiesManager::GenerateRandomName();

    float d = Random::Range(0.0f, 1.0f);
    // The first three bots replace the free draw with their own narrower range.
    if (botIndex == 0)
        d = Random::Range(0.75f, 1.0f);
    else if (botIndex == 1)
        d = Random::Range(0.0f, 0.2f);
    else if (botIndex == 2)
        d = Random::Range(0.1f, 0.25f);
    entry.botDifficulty = d;

    const DefinitionsManager* defs = DefinitionsManager::instance;
    const Item* character = nullptr;
    // Difficulty maps to a level from 0 to 20: 0.6 gives 12, and the non-club character with the
    // highest requirement up to 12 wins. On a tie the one listed first stays.
    int c = Random::RoundToInt(d * 20);
    if (defs) {
        for (const Item& it : defs->characters) {
            if (it.tier == kClubTier || it.unlockLevelRequirement > c) continue;
            if (!character || it.unlockLevelRequirement > character->unlockLevelRequirement) character = &it;
        }
    }
    int k = Random::Range(0, kClubDraws);
    if (k == 0)
        character =
            CollectionManager::instance ? CollectionManager::instance->GetItemWithId(kClubCharacterId) : nullptr;
    // Reached when nothing qualified or the club lookup gave null. Without definitions the
    // character stays null.
    if (!character) {
        std::fprintf(stderr, "Null character?\n");
        if (defs && !defs->characters.empty()) character = &defs->characters.front();
    }
    entry.character = character;

    // Maps difficulty to 1 through 50; 0.2 gives round(9.8) + 1 = 11.
    int w = Random::RoundToInt(d * 49) + 1;
    const Item** slots[4] = {&entry.weapon0, &entry.weapon1, &entry.weapon2, &entry.weapon3};
    for (int s = 0; s < 4 && defs; ++s) {
        const std::vector<Item>* list[4] = {&defs->weapons0, &defs->weapons1, &defs->weapons2, &defs->weapons3};
        // Holds pointers into the definition lists, and the entry keeps the chosen one, so those
        // lists must stay in place while the entry is used.
        candidates_.clear();
        for (const Item& it : *list[s])
            if (it.unlockLevelRequirement <= w && (it.tier != kClubTier || k == 0)) candidates_.push_back(&it);
        if (candidates_.empty()) {
            std::fprintf(stderr, "No weapon for slot %d at requirement %d\n", s, w);
            // This slot keeps its value from the reset; the other slots are still filled.
            continue;
        }
        *slots[s] = candidates_[static_cast<size_t>(Random::Range(0, static_cast<int>(candidates_.size())))];
    }

    // The integer Range leaves out its upper bound, as the index draw above also needs. At
    // difficulty 0.6 the first weapon gets level 1 and the others 1 to 3. A difficulty of exactly
    // 0.25 falls in the second band.
    if (d < 0.25f) {
        entry.weapon0level = entry.weapon1level = entry.weapon2level = entry.weapon3level = 0;
    } else if (d < 0.5f) {
        entry.weapon0level = Random::Range(0, 2);
        entry.weapon1level = Random::Range(0, 3);
        entry.weapon2level = Random::Range(0, 3);
        entry.weapon3level = Random::Range(0, 3);
    } else if (d < 0.75f) {
        entry.weapon0level = 1;
        entry.weapon1level = Random::Range(1, 4);
        entry.weapon2level = Random::Range(1, 4);
        entry.weapon3level = Random::Range(1, 4);
    } else {
        entry.weapon0level = 1;
        entry.weapon1level = Random::Range(2, 4);
        entry.weapon2level = Random::Range(2, 5);
        entry.weapon3level = Random::Range(2, 6);
    }
    entry.alive = false;
    entry.bot = true;
}
