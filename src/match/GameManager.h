#pragma once
// The match's facade: the roster of eight fighters, the search screen and the start and end of a
// match, the bot respawner, the body pool, the per-step camera follow and respawn countdown. It keeps
// the match state; the one-job parts it drives keep the rules: KillCredit (kills and streaks),
// Scoreboard (the table, the king and his marker), Killfeed, SpawnPlacement, BotGenerator and RunEnd.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Template.h"
#include "match/BotGenerator.h"
#include "match/KillCredit.h"
#include "match/KillstreakTable.h"
#include "match/MatchHud.h"
#include "match/MatchPlayer.h"
#include "match/MatchRecorder.h"
#include "match/MatchRules.h"
#include "match/MatchSummary.h"
#include "match/RunEnd.h"
#include "match/Scoreboard.h"
#include "match/SpawnPlacement.h"
#include "progression/DefinitionsManager.h"

namespace engine {
class Camera;
class SceneObject;
}  // namespace engine

class MapScript;
class PlayerScript;

class GameManager : public engine::Behaviour {
public:
    using Item = DefinitionsManager::Item;
    using Player = MatchPlayer;
    using KillstreakTable = ::KillstreakTable;
    using ScoreboardRow = Scoreboard::Row;

    static GameManager* instance;
    static bool gameOn;
    static constexpr std::string_view versionType = "Beta";
    static constexpr float kRespawnWait = 5;
    // Room for the local run ends of a long match, taken at its start rather than at a death.
    static constexpr size_t kRunsReserved = 64;
    static constexpr std::string_view kStreakPopAnim = "KillstreakPopAnim";

    GameManager();
    ~GameManager() override;

    // ---- Match flow
    void FindGame();
    void JoinedGame();
    void StartGame();
    void LeaveGame();
    std::string RequestVersionType() const { return std::string(versionType); }

    // ---- Roster look-ups
    // Shown bodies of the body pool, whatever the roster says.
    int GetAlivePlayerCount() const;
    void SetBotAlive(const std::string& botId, bool alive);
    Player* GetPlayerWithid(const std::string& id);
    // First body in pool order, shown or not, attached to `id`; logs and returns null when none.
    PlayerScript* GtPlayerScriptWithId(const std::string& id) const;

    // Every body of the body pool in child order, shown or not.
    const std::vector<PlayerScript*>& Bodies() const;

    // ---- Spawning
    PlayerScript* GetNewPlayer(bool my);
    engine::Vec2 GetSpawnPos() const;
    void OnRespawn();

    // ---- Pellets
    void HandleAmmo(bool my, PlayerScript* sender, engine::Vec2 dir, engine::Vec2 spawnPos, float speed, float range);

    // ---- Kills, scoreboard, king, kill feed
    void SubmitKill(PlayerScript* killer, PlayerScript* target);
    void HandleYourkillstreak(int32_t streak);
    void HandleLobbyLeaderboard(const std::string& playerId, const std::string& action);
    void HandleKillfeed(const std::string& killerName, const std::string& targetName, const Item* weapon);
    void ResetKillfeed();
    // ---- Run end: the local player was hit (before the kill is credited)
    void OnDeath(PlayerScript* killer);
    // Two seconds after the death: the dead interface, the game-over panel, the countdown anew.
    void OnDeathOrder();
    // The game-over panel's button: asks the store for the product "TripleRewards".
    void TripleRewards();
    // The store credited "TripleRewards": pays the run twice more.
    void HandleTripleRewards();

    void FixedUpdate(float dt) override;

    // ---- Roster and run state
    int botCount = 7;              // bots in the roster (more in the generated big arenas)
    std::vector<Player*> players;  // seven bots in generation order, then the local entry
    Player localPlayer;
    int32_t yourKillstreak = 0;
    int32_t coinsCollectedThisGame = 0;
    int32_t xpCollectedThisGame = 0;
    float respawningIn = 0;
    bool localRunEnded = false;  // set at the local death, cleared at the next spawn

    // ---- Scoreboard and king
    KillstreakTable killstreaks;
    PlayerScript* kingPlayerScript = nullptr;
    engine::SceneObject* king = nullptr;  // the king's position; null while there is no king

    // ---- Scene references (filled by whoever builds the match scene; each may stay null)
    engine::SceneObject* mapsHolder = nullptr;  // each child carries a MapScript
    MapScript* currentMap = nullptr;
    engine::SceneObject* playerPool = nullptr;
    engine::Template playerTemplate;  // builds one fighter body
    engine::SceneObject* inactiveAmmoPool = nullptr;
    engine::SceneObject* activeAmmoPool = nullptr;
    engine::Template ammoTemplate;                        // builds one pellet
    engine::SceneObject* cameraToFollow = nullptr;        // the camera rig
    engine::SceneObject* cameraObjectToFollow = nullptr;  // what the rig follows
    engine::Camera* camera = nullptr;                     // kept on the rig each step; its view bounds the king marker

    // The interface's parts, handed over whole by MatchUi (tests may fill single parts).
    MatchHud hud;
    engine::Color gameOverRewardTextCoinsNormalColor{1.0f, 0.82f, 0.25f, 1};
    engine::Color gameOverRewardTextXpNormalColor{0.55f, 0.85f, 1.0f, 1};
    engine::Color gameOverRewardTextTripleColor{0.35f, 0.95f, 0.45f, 1};

    // The advert overlay and its consent screen hold the countdown while shown. The adverts
    // feature sets these; while they stay null nothing holds it.
    engine::SceneObject* adShowingScreen = nullptr;
    engine::SceneObject* rewardedAdInfoScreen = nullptr;

    // Texts shown last (also headless, where there may be no interface).
    std::string respawnTimerValue;
    std::string killstreakXpPopValue;
    int weaponUiState = 0;
    bool streakPopShown = false;
    bool kingMarkerShown = false;

    // The scoreboard as last drawn, top first (also without an interface).
    std::vector<ScoreboardRow> scoreboard;

    // What happened in the current match, for headless runs and tests.
    MatchSummary summary;
    // Every fighter's figures in the current match, for balance reports.
    MatchRecorder recorder;
    // Set before StartGame; the ordinary game by default.
    MatchRules rules;

    // Streak pop animation restarts and kill sounds asked for (the audio and hud may be absent).
    int streakPops = 0;

    // The local player's item of `type` in the selected class; null without a collection.
    const Item* SelectedItem(DefinitionsManager::itemType type) const;

private:
    engine::Sequence FindGameOrder();
    engine::Sequence BotRespawner();
    // Builds the bodies the roster can show at once, hidden, and gives them room for its texts.
    void ReadyBodies();
    // While the local player is out of the arena the spectating label names the fighter the
    // camera shows, and hides when it shows nobody.
    void UpdateSpectating();

    KillCredit kills_{*this};
    Scoreboard board_{*this};
    RunEnd runEnd_{*this};
    BotGenerator botGenerator_;
    mutable SpawnPlacement spawnPlacement_;
    std::vector<std::unique_ptr<Player>> botEntries_;  // reused storage of the bot entries
    engine::SequenceHandle findHandle_;
    engine::SequenceHandle respawnerHandle_;
    mutable std::vector<PlayerScript*> bodies_;  // the body pool's scripts, in child order
    int lastTimerShown_ = 0;
};
