#pragma once
// Dresses a bot entry for a new match: a difficulty (the first three bots are pinned to a strong, a
// weak and a middling one), the best character that difficulty reaches, one weapon per slot and
// their upgrade levels. Now and then a bot comes as the club character with club weapons.
#include <vector>

#include "match/MatchPlayer.h"

class BotGenerator {
public:
    void Generate(MatchPlayer& entry, int botIndex);

private:
    std::vector<const MatchPlayer::Item*> candidates_;  // scratch, keeps its room between bots
};
