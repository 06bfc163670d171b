#pragma once
// The closing summary of a run, as JSON (--json, and what tests read) and as text: the run, the
// content, the arena and its fighters, the match, the loadouts, the levels and reminders, the
// economy, and the player as stored.
#include <string>

#include <nlohmann/json.hpp>

class Game;
class CloudManager;
class LevelManager;
namespace platform {
class DocumentDatabase;
}

struct RunSummary {
    // The signed-in player as stored: the keys of their document, the wallet, the level, the
    // month's winnings and leaderboard entry. `levels` may be null.
    static nlohmann::ordered_json StoredPlayer(CloudManager& cloud, platform::DocumentDatabase& database,
                                               const LevelManager* levels);
    static nlohmann::ordered_json Assemble(const Game& game);
    // Prints the summary on stdout: as JSON with --json, else as text.
    static void Print(const Game& game);
    // The texts of a JSON list, joined with ", " (empty for an empty list).
    static std::string JoinTexts(const nlohmann::ordered_json& texts);
};
