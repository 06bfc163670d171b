/*
 * Runs a match from the search screen to the return to the menu. Roster entries (players) and
 * bodies (the children of playerPool) are separate: a spawn takes a hidden body and dresses it as
 * an entry, and hiding the body frees it again. StartGame must set up the map, roster and bodies
 * before BotRespawner starts bringing in bots, while FixedUpdate counts down to the local player's
 * OnRespawn. Kills, the board and the end of a run are passed on to helper members, and LeaveGame
 * stops the flow.
 */
#include "match/GameManager.h"

#include <algorithm>
#include "account/SettingsManager.h"

#include <cmath>
#include <cstdio>
#include <optional>

#include "account/CloudManager.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "match/AmmoScript.h"
#include "match/AudioManager.h"
#include "match/Killfeed.h"
#include "match/MapScript.h"
#include "match/PlayerScript.h"
#include "match/ViewFraming.h"
#include "progression/CollectionManager.h"
#include "progression/LevelManager.h"
#include "progression/NotiBallsManager.h"

using engine::Random;
using engine::SceneObject;
using engine::Vec2;
using itemType = DefinitionsManager::itemType;

GameManager* GameManager::instance = nullptr;
bool GameManager::gameOn = false;

GameManager::GameManager() { instance = this; }

GameManager::~GameManager() {
    // If a newer manager has already registered itself, destroying this one must leave the newer
    // one's instance and gameOn alone.
    if (instance == this) {
        instance = nullptr;
        gameOn = false;
    }
}

// ---------------------------------------------------------------- match flow

void GameManager::FindGame() {
    MatchHud::Show(hud.findGameScreen, true);
    if (NotiBallsManager::instance) NotiBallsManager::instance->UpdateNotiBalls();
    // A second call restarts the one second wait; without this, two searches would run and each
    // would start a match.
    StopSequence(findHandle_);
    findHandle_ = StartSequence(FindGameOrder());
}

engine::Sequence GameManager::FindGameOrder() {
    co_await engine::Wait(1.0f);
    // Dropped before the match starts, because this sequence is ending by itself and a later
    // FindGame should have nothing left to stop.
    findHandle_ = {};
    JoinedGame();
}

void GameManager::JoinedGame() {
    MatchHud::Show(hud.findGameScreen, false);
    StartGame();
}

void GameManager::StartGame() {
    std::fprintf(stderr, "Start game\n");
    if (AudioManager::instance) AudioManager::instance->HandleMusicMuffle(true);
    gameOn = true;
    summary.Clear();
    localRunEnded = false;

    MatchHud::Show(hud.gameOverRewardsHolder, false);
    MatchHud::Show(hud.gameOverTripleRewardsButton, false);
    MatchHud::Show(hud.spectating, false);

    if (mapsHolder && mapsHolder->childCount() > 0) {
        for (size_t i = 0; i < mapsHolder->childCount(); ++i) mapsHolder->child(i)->SetActive(false);
        // The rules get a random suggestion and give back the index to use. It goes straight into
        // child(), so it must lie between 0 and childCount() - 1.
        int pick = rules.PickMap(*this, Random::Range(0, static_cast<int>(mapsHolder->childCount())));
        SceneObject* map = mapsHolder->child(static_cast<size_t>(pick));
        map->SetActive(true);
        currentMap = map->GetBehaviour<MapScript>();
        if (currentMap) {
            currentMap->MapLoaded();
            MatchHud::SetText(hud.mapNameText, currentMap->data.title);
        } else
            std::fprintf(stderr, "Map %s has no MapScript\n", map->name.c_str());
    } else {
        std::fprintf(stderr, "No maps to play on\n");
    }

    MatchHud::Show(hud.ingameUi, true);
    MatchHud::Show(hud.ingameDeadUi, true);
    // Nobody has died yet: the wait is the player's way in.
    MatchHud::SetText(hud.respawnTitleText, MatchHud::kEnterTitle);
    MatchHud::Show(hud.ingameAliveUi, false);
    MatchHud::Show(hud.menuUi, false);
    // A hidden body counts as free, so this returns the bodies of the last match to the pool.
    for (PlayerScript* b : Bodies()) b->object().SetActive(false);

    // The roster holds plain pointers. Bots live in botEntries_ behind unique_ptr, so their
    // addresses hold when that vector grows. Entries are kept between matches and filled anew:
    // after a match with 9 bots, one with 5 uses the first five.
    players.clear();
    while (botEntries_.size() < static_cast<size_t>(botCount)) botEntries_.push_back(std::make_unique<Player>());
    for (int i = 0; i < botCount; ++i) {
        botGenerator_.Generate(*botEntries_[static_cast<size_t>(i)], i);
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
    // The player enters through the countdown set at the end of this method, not here.
    localPlayer.alive = false;
    players.push_back(&localPlayer);
    // Comes after the roster is filled and before ReadyBodies, which builds as many bodies as the
    // roster has entries.
    rules.ApplyToRoster(*this);
    ReadyBodies();
    // The roster's room, taken once: kills and streaks during the match then allocate nothing.
    summary.fighters.reserve(players.size());
    summary.runsEnded.reserve(kRunsReserved);
    killstreaks.Reserve(players.size());
    recorder.Begin(*this);

    // Stops the loop of an earlier match first, or two respawners would fill the same arena.
    StopSequence(respawnerHandle_);
    respawnerHandle_ = StartSequence(BotRespawner());

    HandleLobbyLeaderboard("", "Reset");
    HandleYourkillstreak(0);

    respawningIn = kRespawnWait;
}

// Brings in at most one bot per pass and runs until its handle is stopped.
engine::Sequence GameManager::BotRespawner() {
    for (;;) {
        bool waited = false;
        // With 9 bots the loop runs without a pause until 8 bodies are active, so the arena fills
        // quickly; from then on newcomers arrive 0.5 to 1.5 seconds apart. The count includes the
        // local player's body.
        if (GetAlivePlayerCount() >= botCount - 1) {  // a busy arena: the respawner waits between bots
            co_await engine::Wait(Random::Range(0.5f, 1.5f));
            waited = true;
        }
        // Looked up after the wait, so the choice rests on who is dead now and not on who was
        // before it.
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
                // The reset may leave the body hidden, so whether it is active tells if the bot
                // really came in.
                spawned = body->object().activeSelf();
            }
        }
        // A pass that neither waited nor brought anyone in would spin within the frame; give it one.
        if (!waited && !spawned) co_await engine::WaitFrames(1);
    }
}

void GameManager::LeaveGame() {
    // Cleared first: it stops the respawn countdown in FixedUpdate and the spectating label.
    gameOn = false;
    recorder.End();
    // Without this the respawner would bring back the bodies that are hidden further down.
    StopSequence(respawnerHandle_);
    respawnerHandle_ = {};
    // A death just before leaving must not bring its game-over panel into the next match.
    runEnd_.CancelGameOver();
    MatchHud::Show(hud.menuUi, true);
    MatchHud::Show(hud.ingameUi, false);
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
    // The cached list is compared with the pool child by child and rebuilt only when they differ,
    // so the usual call allocates nothing. Sizes are compared first, which keeps bodies_[i] in
    // range. A child without a PlayerScript makes the sizes differ and so forces a rebuild on
    // every call. A rebuild changes the vector behind the returned reference, so a loop over it
    // must not add bodies and call this again.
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

// Counts active bodies, not the alive flags of the roster, so the local player's body is included.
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
    // Hidden bodies are searched too, so the result is not necessarily a fighter on the floor.
    for (PlayerScript* b : Bodies())
        if (b->attachedId == id) return b;
    std::fprintf(stderr, "Didnt find player with id; %s\n", id.c_str());
    return nullptr;
}

// ---------------------------------------------------------------- spawning

PlayerScript* GameManager::GetNewPlayer(bool my) {
    if (!playerPool) {
        std::fprintf(stderr, "No body pool to take a fighter from\n");
        return nullptr;
    }
    SceneObject* found = nullptr;
    for (size_t i = 0; i < playerPool->childCount(); ++i) {
        SceneObject* c = playerPool->child(i);
        // There is no separate free list: being hidden is what marks a body as free. The caller
        // must therefore show it, through ResetPlayer, before asking for another, or it gets the
        // same one again.
        if (!c->activeSelf() && !c->destroyed()) {
            found = c;
            break;
        }
    }
    if (!found) {
        if (!playerTemplate) {
            std::fprintf(stderr, "No fighter template to build a body from\n");
            return nullptr;
        }
        found = &playerTemplate(*playerPool);
        found->SetActive(false);  // ResetPlayer shows it
    }
    auto* body = found->GetBehaviour<PlayerScript>();
    if (!body) {
        std::fprintf(stderr, "Body %s has no PlayerScript\n", found->name.c_str());
        return nullptr;
    }
    // The local player's body always takes the camera. A bot's body takes it only when nothing is
    // followed, which gives the player something to watch before the first spawn.
    if (!cameraObjectToFollow || my) cameraObjectToFollow = found;
    return body;
}

void GameManager::ReadyBodies() {
    if (!playerPool || !playerTemplate) return;
    // A roster entry fights in one body at a time and its body is hidden the moment it dies, so
    // the match never shows more bodies than the roster holds: built here, a spawn builds none.
    size_t ready = 0;
    // Destroyed children may still be listed in the pool but cannot be reused, so they do not
    // count. With 10 entries and 6 usable bodies, the next loop builds 4; surplus bodies are kept.
    for (size_t i = 0; i < playerPool->childCount(); ++i) ready += playerPool->child(i)->destroyed() ? 0 : 1;
    for (; ready < players.size(); ++ready) playerTemplate(*playerPool).SetActive(false);
    // Room for the longest id and name, so a body taken by another fighter copies them in place.
    size_t idRoom = 0, nameRoom = 0;
    for (const Player* p : players) {
        idRoom = std::max(idRoom, p->id.size());
        nameRoom = std::max(nameRoom, p->name.size());
    }
    // Asked for after the building above, so the new bodies get their room as well.
    for (PlayerScript* b : Bodies()) {
        b->attachedId.reserve(idRoom);
        b->attachedName.reserve(nameRoom);
    }
}

Vec2 GameManager::GetSpawnPos() const {
    return spawnPlacement_.Pick(currentMap, playerPool, activeAmmoPool, GetAlivePlayerCount());
}

void GameManager::OnRespawn() {
    MatchHud::Show(hud.killstreakTextPop, false);
    streakPopShown = false;

    const itemType slots[4] = {itemType::Weapon0, itemType::Weapon1, itemType::Weapon2, itemType::Weapon3};
    for (int i = 0; i < 4; ++i)
        if (engine::ui::Image* img = hud.ingameWeaponImages[static_cast<size_t>(i)]) {
            // Read again at each spawn. An empty weapon slot clears its picture, and a missing
            // image is skipped.
            const Item* w = SelectedItem(slots[i]);
            img->sprite = w ? w->uiSprite : nullptr;
        }

    // These totals belong to one run, so they start over at each respawn and not just at each
    // match.
    coinsCollectedThisGame = 0;
    xpCollectedThisGame = 0;

    if (PlayerScript* body = GetNewPlayer(true)) body->ResetPlayer(true, localPlayer);
    localPlayer.alive = true;
    localRunEnded = false;
    ++summary.localRuns;
    summary.FighterWithId(localPlayer.id, localPlayer.name, false);

    MatchHud::Show(hud.ingameAliveUi, true);
    MatchHud::Show(hud.ingameDeadUi, false);
    MatchHud::Show(hud.spectating, false);

    HandleYourkillstreak(0);
}

// ---------------------------------------------------------------- kills and the run's end

void GameManager::SubmitKill(PlayerScript* killer, PlayerScript* target) { kills_.SubmitKill(killer, target); }

void GameManager::HandleYourkillstreak(int32_t streak) { kills_.HandleYourkillstreak(streak); }

void GameManager::HandleLobbyLeaderboard(const std::string& playerId, const std::string& action) {
    board_.Apply(playerId, action);
}

void GameManager::HandleKillfeed(const std::string& killerName, const std::string& targetName, const Item* weapon) {
    Killfeed::Add(hud.killfeedGroup, hud.killfeedRowTemplate, killerName, targetName, weapon);
}

void GameManager::ResetKillfeed() { Killfeed::Reset(hud.killfeedGroup); }

void GameManager::OnDeath(PlayerScript* killer) { runEnd_.OnDeath(killer); }

void GameManager::OnDeathOrder() { runEnd_.OnDeathOrder(); }

void GameManager::TripleRewards() { runEnd_.TripleRewards(); }

void GameManager::HandleTripleRewards() { runEnd_.HandleTripleRewards(); }

// ---------------------------------------------------------------- pellets

void GameManager::HandleAmmo(bool my, PlayerScript* sender, Vec2 dir, Vec2 spawnPos, float speed, float range) {
    if (!inactiveAmmoPool || !activeAmmoPool) {
        std::fprintf(stderr, "No pellet pools to fire from\n");
        return;
    }
    AmmoScript* pellet = AmmoScript::HandleAmmo(*inactiveAmmoPool, *activeAmmoPool, ammoTemplate, my, sender, dir,
                                                spawnPos, speed, range);
    // The recorder takes both by reference, so a shot without a pellet or without a sender is not
    // recorded.
    if (pellet && sender) recorder.Shot(*sender, *pellet);
}

// ---------------------------------------------------------------- per physics step

void GameManager::FixedUpdate(float dt) {
    if (cameraObjectToFollow && cameraToFollow) {
        Vec2 rig = cameraToFollow->worldPosition();
        Vec2 target = cameraObjectToFollow->worldPosition();
        // Closes a share of the gap each step: at a step of 0.02 seconds that is 10 percent. The
        // clamp stops a step longer than 0.2 seconds from overshooting the target.
        Vec2 next = engine::Lerp(rig, target, engine::Clamp01(dt * 5));
        cameraToFollow->SetWorldPosition(next);
        cameraToFollow->SetLocalZ(0);
    }
    if (camera && cameraToFollow) {
        camera->position = cameraToFollow->worldPosition();
        if (currentMap) {
            const engine::Rect view = camera->VisibleWorldRect();
            const Vec2 halfSize = currentMap->data.floorSize * 0.5f;
            // Only the camera is framed against the floor's edges. cameraToFollow keeps its
            // unframed position, so the smoothing above continues from where the follow point
            // really is.
            camera->position =
                ViewFraming::Frame(camera->position, {view.w / 2, view.h / 2}, currentMap->data.floorCenter - halfSize,
                                   currentMap->data.floorCenter + halfSize);
        }
    }

    // Whole seconds left, rounded up: the last second reads 1, and 0 never shows while counting.
    int shown = std::max(0, static_cast<int>(std::ceil(respawningIn)));
    // The label is written only when the number changes; the empty string forces the first write.
    // A wait of 2.3 seconds reads 3, and a value below zero reads 0.
    if (respawnTimerValue.empty() || shown != lastTimerShown_) {
        lastTimerShown_ = shown;
        respawnTimerValue = std::to_string(shown);
        MatchHud::SetText(hud.respawnTimerText, respawnTimerValue);
    }

    bool advertUp = (adShowingScreen && adShowingScreen->activeInHierarchy()) ||
                    (rewardedAdInfoScreen && rewardedAdInfoScreen->activeInHierarchy());
    // The wait stands still while an advert screen is up, outside a match, and when the rules keep
    // the local player out.
    if (respawningIn > 0 && gameOn && !advertUp && rules.localPlays) {
        respawningIn -= dt;
        // The wait is now zero or less, so the test above fails from the next step on and
        // OnRespawn runs once per countdown.
        if (respawningIn <= 0) OnRespawn();
    }

    board_.UpdateKingMarker();
    UpdateSpectating();
}

void GameManager::UpdateSpectating() {
    if (!gameOn) return;
    const PlayerScript* shown = nullptr;
    // A name is shown only while the local player is dead and the camera follows a visible body
    // that belongs to someone else.
    if (!localPlayer.alive && cameraObjectToFollow && cameraObjectToFollow->activeSelf())
        if (const auto* body = cameraObjectToFollow->GetBehaviour<PlayerScript>(); body && !body->myPlayer)
            shown = body;
    // Before the first spawn too, when the camera follows a bot; a followed fighter that dies is
    // nobody to name.
    MatchHud::Show(hud.spectating, shown != nullptr);
    // Compared first so that the text is set only when the followed fighter changes.
    if (shown && hud.spectatingNameText && hud.spectatingNameText->text != shown->attachedName)
        MatchHud::SetText(hud.spectatingNameText, shown->attachedName);
}

// ---------------------------------------------------------------- progression look-ups

const GameManager::Item* GameManager::SelectedItem(itemType type) const {
    // Gives null when there is no collection manager, so callers must accept an empty choice, as
    // the weapon pictures in OnRespawn do.
    auto* cm = CollectionManager::instance;
    return cm ? cm->GetSelectedItemWithType(type, cm->selectedClassCached) : nullptr;
}
