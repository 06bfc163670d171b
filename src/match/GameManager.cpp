#include "match/GameManager.h"

#include <cmath>
#include <cstdio>
#include <optional>

#include "account/CloudManager.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "match/AmmoScript.h"
#include "match/AudioManager.h"
#include "match/MapScript.h"
#include "match/PlayerScript.h"
#include "match/UtilitiesManager.h"
#include "progression/CollectionManager.h"
#include "progression/LevelManager.h"
#include "progression/NotiBallsManager.h"

using engine::Random;
using engine::SceneObject;
using engine::Vec2;
using itemType = DefinitionsManager::itemType;
using statType = DefinitionsManager::statType;

GameManager* GameManager::instance = nullptr;
bool GameManager::gameOn = false;

namespace {
constexpr int kBotCount = 7;
constexpr int kClubTier = 6;
constexpr int kClubDraws = 15;
constexpr int kBusyArena = 6;  // from this many shown bodies the respawner waits between bots
constexpr const char* kClubCharacterId = "clubCharacter";

void SetShown(SceneObject* o, bool shown) {
    if (o) o->SetActive(shown);
}

}  // namespace

GameManager::GameManager() { instance = this; }

GameManager::~GameManager() {
    if (instance == this) {
        instance = nullptr;
        gameOn = false;
    }
}

void GameManager::ShowPanel(SceneObject* panel, bool shown) { SetShown(panel, shown); }

void GameManager::SetText(engine::ui::Text* text, const std::string& value) {
    if (text) text->text = value;
}

// ---------------------------------------------------------------- match flow

void GameManager::FindGame() {
    ShowPanel(findGameScreen, true);
    if (NotiBallsManager::instance) NotiBallsManager::instance->UpdateNotiBalls();
    StopSequence(findHandle_);
    findHandle_ = StartSequence(FindGameOrder());
}

engine::Sequence GameManager::FindGameOrder() {
    co_await engine::Wait(1.0f);
    findHandle_ = {};
    JoinedGame();
}

void GameManager::JoinedGame() {
    ShowPanel(findGameScreen, false);
    StartGame();
}

void GameManager::StartGame() {
    std::fprintf(stderr, "Start game\n");
    if (AudioManager::instance) AudioManager::instance->HandleMusicMuffle(true);
    gameOn = true;
    summary.Clear();
    localRunEnded = false;

    ShowPanel(gameOverRewardsHolder, false);
    ShowPanel(gameOverTripleRewardsButton, false);
    ShowPanel(spectating, false);

    if (mapsHolder && mapsHolder->childCount() > 0) {
        for (size_t i = 0; i < mapsHolder->childCount(); ++i) mapsHolder->child(i)->SetActive(false);
        int pick = Random::Range(0, static_cast<int>(mapsHolder->childCount()));
        SceneObject* map = mapsHolder->child(static_cast<size_t>(pick));
        map->SetActive(true);
        currentMap = map->GetBehaviour<MapScript>();
        if (currentMap)
            currentMap->MapLoaded();
        else
            std::fprintf(stderr, "Map %s has no MapScript\n", map->name.c_str());
    } else {
        std::fprintf(stderr, "No maps to play on\n");
    }

    ShowPanel(ingameUi, true);
    ShowPanel(ingameDeadUi, true);
    ShowPanel(ingameAliveUi, false);
    ShowPanel(menuUi, false);
    for (PlayerScript* b : Bodies()) b->object().SetActive(false);

    players.clear();
    while (botEntries_.size() < kBotCount) botEntries_.push_back(std::make_unique<Player>());
    for (int i = 0; i < kBotCount; ++i) {
        GenerateBot(*botEntries_[static_cast<size_t>(i)], i);
        players.push_back(botEntries_[static_cast<size_t>(i)].get());
    }

    CloudManager* cloud = CloudManager::instance;
    localPlayer.id = cloud ? cloud->GetUserId() : "None";
    localPlayer.name = cloud ? cloud->GetUsername() : "unnamed";
    localPlayer.character = SelectedItem(itemType::Character);
    localPlayer.weapon0 = SelectedItem(itemType::Weapon0);
    localPlayer.weapon1 = SelectedItem(itemType::Weapon1);
    localPlayer.weapon2 = SelectedItem(itemType::Weapon2);
    localPlayer.weapon3 = SelectedItem(itemType::Weapon3);
    localPlayer.botDifficulty = 0;
    localPlayer.bot = false;
    localPlayer.alive = false;
    players.push_back(&localPlayer);

    StopSequence(respawnerHandle_);
    respawnerHandle_ = StartSequence(BotRespawner());

    HandleLobbyLeaderboard("", "Reset");
    HandleYourkillstreak(0);

    respawningIn = kRespawnWait;
}

void GameManager::GenerateBot(Player& entry, int botIndex) {
    entry = Player{};
    entry.id = CloudManager::GetFakeUserId();
    entry.name = UtilitiesManager::GenerateRandomName();

    float d = Random::Range(0.0f, 1.0f);
    if (botIndex == 0)
        d = Random::Range(0.75f, 1.0f);
    else if (botIndex == 1)
        d = Random::Range(0.0f, 0.2f);
    else if (botIndex == 2)
        d = Random::Range(0.1f, 0.25f);
    entry.botDifficulty = d;

    const DefinitionsManager* defs = DefinitionsManager::instance;
    const Item* character = nullptr;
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
    if (!character) {
        std::fprintf(stderr, "Null character?\n");
        if (defs && !defs->characters.empty()) character = &defs->characters.front();
    }
    entry.character = character;

    int w = Random::RoundToInt(d * 49) + 1;
    const Item** slots[4] = {&entry.weapon0, &entry.weapon1, &entry.weapon2, &entry.weapon3};
    for (int s = 0; s < 4 && defs; ++s) {
        const std::vector<Item>* list[4] = {&defs->weapons0, &defs->weapons1, &defs->weapons2, &defs->weapons3};
        candidates_.clear();
        for (const Item& it : *list[s])
            if (it.unlockLevelRequirement <= w && (it.tier != kClubTier || k == 0)) candidates_.push_back(&it);
        if (candidates_.empty()) {
            std::fprintf(stderr, "No weapon for slot %d at requirement %d\n", s, w);
            continue;
        }
        *slots[s] = candidates_[static_cast<size_t>(Random::Range(0, static_cast<int>(candidates_.size())))];
    }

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

engine::Sequence GameManager::BotRespawner() {
    for (;;) {
        bool waited = false;
        if (GetAlivePlayerCount() >= kBusyArena) {
            co_await engine::Wait(Random::Range(0.5f, 1.5f));
            waited = true;
        }
        Player* dead = nullptr;
        for (Player* p : players)
            if (!p->alive && p->bot) {
                dead = p;
                break;
            }
        bool spawned = false;
        if (dead) {
            if (PlayerScript* body = GetNewPlayer(false)) {
                body->ResetPlayer(false, *dead);
                spawned = body->object().activeSelf();
            }
        }
        // A pass that neither waited nor brought anyone in would spin within the frame; give it one.
        if (!waited && !spawned) co_await engine::WaitFrames(1);
    }
}

void GameManager::LeaveGame() {
    gameOn = false;
    StopSequence(respawnerHandle_);
    respawnerHandle_ = {};
    // A death just before leaving must not bring its game-over panel into the next match.
    StopSequence(deathOrderHandle_);
    ShowPanel(menuUi, true);
    ShowPanel(ingameUi, false);
    if (LevelManager::instance) LevelManager::instance->CheckForNewLevels();
    for (PlayerScript* b : Bodies()) b->object().SetActive(false);
    if (AudioManager::instance) AudioManager::instance->HandleMusicMuffle(false);
    if (NotiBallsManager::instance) NotiBallsManager::instance->UpdateNotiBalls();
}

// ---------------------------------------------------------------- look-ups

const std::vector<PlayerScript*>& GameManager::Bodies() const {
    if (!playerPool) {
        bodies_.clear();
        return bodies_;
    }
    size_t n = playerPool->childCount();
    bool stale = bodies_.size() != n;
    for (size_t i = 0; !stale && i < n; ++i) stale = &bodies_[i]->object() != playerPool->child(i);
    if (stale) {
        bodies_.clear();
        for (size_t i = 0; i < n; ++i)
            if (auto* ps = playerPool->child(i)->GetBehaviour<PlayerScript>()) bodies_.push_back(ps);
    }
    return bodies_;
}

int GameManager::GetAlivePlayerCount() const {
    if (!playerPool) return 0;
    int n = 0;
    for (size_t i = 0; i < playerPool->childCount(); ++i)
        if (playerPool->child(i)->activeSelf()) ++n;
    return n;
}

void GameManager::SetBotAlive(const std::string& botId, bool alive) {
    for (Player* p : players)
        if (p->id == botId) p->alive = alive;
}

GameManager::Player* GameManager::GetPlayerWithid(const std::string& id) {
    for (Player* p : players)
        if (p->id == id) return p;
    return nullptr;
}

PlayerScript* GameManager::GtPlayerScriptWithId(const std::string& id) const {
    for (PlayerScript* b : Bodies())
        if (b->attachedId == id) return b;
    std::fprintf(stderr, "Didnt find player with id; %s\n", id.c_str());
    return nullptr;
}

// ---------------------------------------------------------------- pellets

void GameManager::HandleAmmo(bool my, PlayerScript* sender, Vec2 dir, Vec2 spawnPos, float speed, float range) {
    if (!inactiveAmmoPool || !activeAmmoPool) {
        std::fprintf(stderr, "No pellet pools to fire from\n");
        return;
    }
    AmmoScript::HandleAmmo(*inactiveAmmoPool, *activeAmmoPool, ammoTemplate, my, sender, dir, spawnPos, speed, range);
}

// ---------------------------------------------------------------- local death

// ---------------------------------------------------------------- per physics step

void GameManager::FixedUpdate(float dt) {
    if (cameraObjectToFollow && cameraToFollow) {
        Vec2 rig = cameraToFollow->worldPosition();
        Vec2 target = cameraObjectToFollow->worldPosition();
        Vec2 next = engine::Lerp(rig, target, engine::Clamp01(dt * 5));
        cameraToFollow->SetWorldPosition(next);
        cameraToFollow->localPosition.z = 0;
    }
    if (camera && cameraToFollow) camera->position = cameraToFollow->worldPosition();

    int shown = Random::RoundToInt(respawningIn);
    if (respawnTimerValue.empty() || shown != lastTimerShown_) {
        lastTimerShown_ = shown;
        respawnTimerValue = std::to_string(shown);
        SetText(respawnTimerText, respawnTimerValue);
    }

    bool advertUp = (adShowingScreen && adShowingScreen->activeInHierarchy()) ||
                    (rewardedAdInfoScreen && rewardedAdInfoScreen->activeInHierarchy());
    if (respawningIn > 0 && gameOn && !advertUp) {
        respawningIn -= dt;
        if (respawningIn <= 0) OnRespawn();
    }

    UpdateKingMarker();
}

// ---------------------------------------------------------------- progression look-ups

const GameManager::Item* GameManager::SelectedItem(itemType type) const {
    auto* cm = CollectionManager::instance;
    return cm ? cm->GetSelectedItemWithType(type, cm->selectedClassCached) : nullptr;
}

int32_t GameManager::BonusTotal(statType type) const {
    auto* cm = CollectionManager::instance;
    return cm ? cm->GetTotalStatAmountForStatType(type) : 0;
}
