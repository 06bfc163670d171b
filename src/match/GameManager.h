#pragma once
// Drives the arena: the roster of eight fighters, the search screen and the start and end of a
// match, the bot respawner, spawn placement, kills, the scoreboard with its king, the kill feed and
// the per-step camera follow and respawn countdown.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Template.h"
#include "match/MatchRecorder.h"
#include "match/MatchRules.h"
#include "match/MatchSummary.h"
#include "progression/DefinitionsManager.h"

namespace engine {
class Animator;
class Camera;
class SceneObject;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace engine

class AmmoScript;
class MapScript;
class PlayerScript;
class VirtualJoystick;

class GameManager : public engine::Behaviour {
public:
    using Item = DefinitionsManager::Item;

    // One fighter of the roster. Bodies refer to their entry; the entry never refers to a body.
    struct Player {
        bool alive = false;
        bool bot = false;
        std::string id;
        std::string name;
        const Item* character = nullptr;
        const Item* weapon0 = nullptr;
        const Item* weapon1 = nullptr;
        const Item* weapon2 = nullptr;
        const Item* weapon3 = nullptr;
        int32_t weapon0level = 0;
        int32_t weapon1level = 0;
        int32_t weapon2level = 0;
        int32_t weapon3level = 0;
        float botDifficulty = 0;
    };

    // Kills per fighter id in slots: a new entry takes the most recently freed slot, else a new one
    // at the end; emptying frees every slot at once. Enumeration follows slot order, which is what
    // breaks ties on the scoreboard.
    class KillstreakTable {
    public:
        struct Entry {
            std::string id;
            int32_t count = 0;
        };
        // The entry's count + 1; a new entry starts at 1.
        int32_t AddKill(const std::string& id);
        bool Remove(const std::string& id);
        void Clear();
        // 0 without an entry.
        int32_t Get(const std::string& id) const;
        bool Contains(const std::string& id) const;
        size_t size() const;
        // Entries in slot order.
        void Entries(std::vector<Entry>& out) const;

    private:
        struct Slot {
            Entry entry;
            bool used = false;
        };
        int Find(const std::string& id) const;
        std::vector<Slot> slots_;
        std::vector<int> freed_;  // most recently freed last
    };

    static GameManager* instance;
    static bool gameOn;
    static constexpr std::string_view versionType = "Beta";
    static constexpr float kRespawnWait = 5;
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
    engine::Template ammoTemplate;  // builds one pellet
    VirtualJoystick* movementStick = nullptr;
    VirtualJoystick* aimStick = nullptr;
    engine::SceneObject* cameraToFollow = nullptr;        // the camera rig
    engine::SceneObject* cameraObjectToFollow = nullptr;  // what the rig follows
    engine::Camera* camera = nullptr;                     // kept on the rig each step; its view bounds the king marker

    engine::SceneObject* ingameUi = nullptr;
    engine::SceneObject* ingameAliveUi = nullptr;
    engine::SceneObject* ingameDeadUi = nullptr;
    engine::SceneObject* menuUi = nullptr;
    engine::SceneObject* findGameScreen = nullptr;
    engine::SceneObject* spectating = nullptr;
    engine::ui::Text* spectatingNameText = nullptr;
    engine::ui::Text* respawnTimerText = nullptr;
    engine::SceneObject* gameOverRewardsHolder = nullptr;  // the game-over panel
    engine::SceneObject* gameOverTripleRewardsButton = nullptr;
    engine::ui::Text* gameOverCoinsCollectedText = nullptr;
    engine::ui::Text* gameOverXpCollectedText = nullptr;
    engine::ui::Text* gameOverScoreText = nullptr;
    engine::Color gameOverRewardTextCoinsNormalColor{1.0f, 0.82f, 0.25f, 1};
    engine::Color gameOverRewardTextXpNormalColor{0.55f, 0.85f, 1.0f, 1};
    engine::Color gameOverRewardTextTripleColor{0.35f, 0.95f, 0.45f, 1};

    engine::ui::Text* yourStreakText = nullptr;
    engine::SceneObject* killstreakTextPop = nullptr;
    engine::Animator* killstreakTextPopAnim = nullptr;  // its pop clip restarts at each local kill
    engine::ui::Text* killstreakTextPopText = nullptr;
    engine::ui::Text* killstreakXpTextPopText = nullptr;
    engine::Animator* ingameWeaponUiAnim = nullptr;
    std::array<engine::ui::Image*, 4> ingameWeaponImages{};
    engine::SceneObject* ingameLeaderboardGroup = nullptr;  // rows: IngameLeaderboardElement
    engine::SceneObject* killfeedGroup = nullptr;           // rows: KillfeedElement
    engine::SceneObject* kingMarker = nullptr;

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
    struct ScoreboardRow {
        std::string id;
        std::string name;
        std::string pos;
        std::string score;
        bool king = false;
    };
    std::vector<ScoreboardRow> scoreboard;
    // New rows when a group has none hidden (the scoreboard's copy of its first row, the kill
    // feed's first row); the interface builder sets them.
    engine::Template ingameLeaderboardRowTemplate;
    engine::Template killfeedRowTemplate;

    // What happened in the current match, for headless runs and tests.
    MatchSummary summary;
    // Every fighter's figures in the current match, for balance reports.
    MatchRecorder recorder;
    // Set before StartGame; the ordinary game by default.
    MatchRules rules;

    // Streak pop animation restarts and kill sounds asked for (the audio and hud may be absent).
    int streakPops = 0;

private:
    engine::Sequence FindGameOrder();
    engine::Sequence OnDeathOrderSequence(int32_t streak);
    void SetRewardText(engine::ui::Text* text, const std::string& value, engine::Color color);
    engine::Sequence BotRespawner();
    void GenerateBot(Player& entry, int botIndex);
    void UpdateKingMarker();
    void ShowPanel(engine::SceneObject* panel, bool shown);
    void SetText(engine::ui::Text* text, const std::string& value);
    const Item* SelectedItem(DefinitionsManager::itemType type) const;
    int32_t BonusTotal(DefinitionsManager::statType type) const;

    std::vector<std::unique_ptr<Player>> botEntries_;  // reused storage of the bot entries
    engine::SequenceHandle findHandle_;
    engine::SequenceHandle respawnerHandle_;
    engine::SequenceHandle deathOrderHandle_;      // the game-over panel's delay
    std::vector<KillstreakTable::Entry> ranking_;  // scratch of HandleLobbyLeaderboard
    std::vector<const Item*> candidates_;          // scratch of the bot generation
    mutable std::vector<PlayerScript*> bodies_;    // the body pool's scripts, in child order
    mutable std::vector<engine::Vec2> threats_;    // scratch of GetSpawnPos
    std::string lastKingId_;
    int lastTimerShown_ = 0;
};
