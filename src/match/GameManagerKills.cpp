// Kills: streaks, the local run's rewards, the scoreboard with its king, the kill feed and the
// marker that points at an off-screen king.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "match/AudioManager.h"
#include "match/GameManager.h"
#include "match/IngameLeaderboardElement.h"
#include "match/KillfeedElement.h"
#include "match/PlayerScript.h"

using engine::SceneObject;
using engine::Vec2;
using statType = DefinitionsManager::statType;

// ---------------------------------------------------------------- the scoreboard table

int GameManager::KillstreakTable::Find(const std::string& id) const {
    // A removed slot keeps its old id and count, so the used flag has to be tested with the id;
    // without it a cleared fighter would still be found.
    for (size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].used && slots_[i].entry.id == id) return static_cast<int>(i);
    return -1;
}

// Raises an existing streak or opens a new entry at 1, and returns the new count. Stored counts
// therefore start at 1, and a count of 0 is expressed by having no entry.
int32_t GameManager::KillstreakTable::AddKill(const std::string& id) {
    if (int i = Find(id); i >= 0) return ++slots_[static_cast<size_t>(i)].entry.count;
    size_t slot;
    // The slot freed last is reused first: with slots 0, 1 and 2 taken, removing 0 and then 1 puts
    // the next new id in slot 1. The table grows only when no slot is free.
    if (!freed_.empty()) {
        slot = static_cast<size_t>(freed_.back());
        freed_.pop_back();
    } else {
        slot = slots_.size();
        slots_.emplace_back();
    }
    slots_[slot].used = true;
    slots_[slot].entry.id = id;
    slots_[slot].entry.count = 1;
    return 1;
}

// Returns false for an unknown id. That also stops a second removal from listing the same slot
// twice in freed_, which would break size() and later hand one slot to two fighters.
bool GameManager::KillstreakTable::Remove(const std::string& id) {
    int i = Find(id);
    if (i < 0) return false;
    slots_[static_cast<size_t>(i)].used = false;
    freed_.push_back(i);
    return true;
}

void GameManager::KillstreakTable::Clear() {
    // Both lists must be emptied together, since a leftover index in freed_ would point past the
    // end of slots_.
    slots_.clear();
    freed_.clear();
}

// An absent id reads as 0, so callers need no Contains check first.
int32_t GameManager::KillstreakTable::Get(const std::string& id) const {
    int i = Find(id);
    return i < 0 ? 0 : slots_[static_cast<size_t>(i)].entry.count;
}

bool GameManager::KillstreakTable::Contains(const std::string& id) const { return Find(id) >= 0; }

// Correct as long as each unused slot is in freed_ exactly once, which AddKill, Remove and Clear
// keep true.
size_t GameManager::KillstreakTable::size() const { return slots_.size() - freed_.size(); }

// Copies the live entries in slot order, not in order of kills; ranking them is left to the
// caller.
void GameManager::KillstreakTable::Entries(std::vector<Entry>& out) const {
    out.clear();
    for (const Slot& s : slots_)
        if (s.used) out.push_back(s.entry);
}

// ---------------------------------------------------------------- crediting kills

void GameManager::SubmitKill(PlayerScript* killer, PlayerScript* target) {
    if (!target) return;
    // The death counts even when the killer below earns nothing, for example when there is no
    // killer.
    ++summary.deaths;
    summary.FighterWithId(target->attachedId, target->attachedName, target->botPlayer).deaths++;

    // A body hidden by leaving or a new match start still reads alive; its pellets credit nobody.
    if (killer && GtPlayerScriptWithId(killer->attachedId) && killer->alive && killer->object().activeSelf()) {
        HandleKillfeed(killer->attachedName, target->attachedName, killer->selectedWeapon);
        recorder.Kill(*killer, *target);
        killer->ThisPlayerGotKill();
        HandleLobbyLeaderboard(killer->attachedId, "Kill");

        ++summary.kills;
        summary.FighterWithId(killer->attachedId, killer->attachedName, killer->botPlayer).kills++;
        // Read after ThisPlayerGotKill, so that the killer's streak is taken once this kill has
        // been handed to him.
        summary.bestStreak = std::max(summary.bestStreak, killer->thisPlayersStreak);

        if (killer->myPlayer) {
            // Raises yourKillstreak first, because the XP below is computed from the streak with
            // this kill included.
            HandleYourkillstreak(yourKillstreak + 1);
            coinsCollectedThisGame += 20 + 2 * BonusTotal(statType::BonusCoins);
            int32_t s = yourKillstreak;
            // The first kill without a bonus gives 1 * 5 + 5 = 10, shown and paid doubled as
            // +20XP. The cap applies before the doubling: a streak of 19 reaches 19 * 5 + 5 = 100,
            // so without a bonus each kill from there on pays 200.
            int32_t x = std::min(100, s * (BonusTotal(statType::BonusXp) + 5) + 5);
            int32_t y = 2 * x;
            char pop[24];
            std::snprintf(pop, sizeof pop, "+%dXP", static_cast<int>(y));
            killstreakXpPopValue = pop;
            SetText(killstreakXpTextPopText, killstreakXpPopValue);
            xpCollectedThisGame += y;
            summary.bestLocalStreak = std::max(summary.bestLocalStreak, yourKillstreak);
        }
    }
    // Runs for every death, credited or not, and after the killer's "Kill", so the final redraw
    // has the new count in and the target's streak out.
    HandleLobbyLeaderboard(target->attachedId, "Clear");
}

void GameManager::HandleYourkillstreak(int32_t streak) {
    yourKillstreak = streak;
    SetText(yourStreakText, std::to_string(streak));

    // Streaks 0 and 1 give state 0, 2 to 4 give 1, 5 to 7 give 2, and 8 or more give 3.
    weaponUiState = streak >= 8 ? 3 : streak >= 5 ? 2 : streak >= 2 ? 1 : 0;
    if (ingameWeaponUiAnim) ingameWeaponUiAnim->SetInteger(engine::Animator::kState, weaponUiState);

    // A reset to 0, as OnRespawn does, updates the text and the weapon state but triggers no pop
    // and no sound.
    if (streak > 0) {
        ShowPanel(killstreakTextPop, true);
        streakPopShown = true;
        ++streakPops;
        if (killstreakTextPopAnim) {
            killstreakTextPopAnim->Stop();
            killstreakTextPopAnim->Play(kStreakPopAnim);
        }
        SetText(killstreakTextPopText, std::to_string(streak));
        if (AudioManager* audio = AudioManager::instance) {
            audio->PlayRequestedClip(audio->killSound, 0.5f);
            audio->KillSoundPitched(yourKillstreak);
        }
    }
}

// ---------------------------------------------------------------- scoreboard and king

void GameManager::HandleLobbyLeaderboard(const std::string& playerId, const std::string& action) {
    // The action only changes the table; the whole board and the king are then worked out again
    // from it, so an unrecognised action amounts to a plain redraw.
    if (action == "Reset")
        killstreaks.Clear();
    else if (action == "Kill")
        killstreaks.AddKill(playerId);
    else if (action == "Clear")
        killstreaks.Remove(playerId);

    // Hiding all rows first marks them as free for the loop below, and clearing every body's king
    // flag first ensures that a dethroned fighter does not keep it.
    if (ingameLeaderboardGroup) engine::DisableAllChildren(*ingameLeaderboardGroup);
    king = nullptr;
    kingPlayerScript = nullptr;
    const auto& bodies = Bodies();
    for (PlayerScript* b : bodies) b->HandleKing(false);

    killstreaks.Entries(ranking_);
    // A stable sort keeps slot order among equal counts. If slots 0 and 1 both hold 2 kills, slot
    // 0 stays on top until slot 1 reaches 3.
    std::stable_sort(
        ranking_.begin(), ranking_.end(),
        [](const KillstreakTable::Entry& a, const KillstreakTable::Entry& b) { return a.count > b.count; });
    const size_t shown = std::min<size_t>(3, ranking_.size());
    scoreboard.resize(shown);

    for (size_t k = 0; k < shown; ++k) {
        const KillstreakTable::Entry& e = ranking_[k];
        SceneObject* row = nullptr;
        if (ingameLeaderboardGroup) {
            // Takes the first hidden row and builds one from the template only when none is left,
            // so rows are reused from one redraw to the next.
            for (size_t i = 0; i < ingameLeaderboardGroup->childCount() && !row; ++i)
                if (!ingameLeaderboardGroup->child(i)->activeSelf()) row = ingameLeaderboardGroup->child(i);
            if (!row && ingameLeaderboardRowTemplate) row = &ingameLeaderboardRowTemplate(*ingameLeaderboardGroup);
            if (row) row->SetActive(true);
        }
        // Without an interface the k-th entry stands where the k-th row would.
        const int childIndex = row ? row->GetSiblingIndex() : static_cast<int>(k);
        const bool top = childIndex == 0;
        // The top entry needs at least 2 kills to be king; while the leader has a single kill,
        // king stays null.
        if (top && e.count >= 2) {
            if (PlayerScript* body = GtPlayerScriptWithId(e.id)) {
                king = &body->object();
                kingPlayerScript = body;
                body->HandleKing(true);
            }
        }
        const Player* entry = GetPlayerWithid(e.id);
        ScoreboardRow& view = scoreboard[k];
        view.id = e.id;
        view.name = entry ? entry->name : std::string();
        view.pos = std::to_string(childIndex + 1);
        view.pos.push_back('.');
        view.score = std::to_string(e.count);
        view.king = top && e.count >= 2;
        if (row)
            if (auto* el = row->GetBehaviour<IngameLeaderboardElement>()) {
                if (el->nameText) el->nameText->text = view.name;
                if (el->posText) el->posText->text = view.pos;
                if (el->scoreText) el->scoreText->text = view.score;
                el->SetTextColor(view.king ? el->kingColor : el->normalColor);
            }
    }

    // Done for every body once the pick is settled, so both the old king and the new one are
    // refreshed.
    for (PlayerScript* b : bodies) b->UpdateKingGraphics();

    recorder.King(kingPlayerScript);
    // Adds to the list only when the king changes, since the board is redrawn on every kill and
    // death. A redraw without a king empties lastKingId_, so the same fighter regaining the crown
    // is listed again.
    if (kingPlayerScript && kingPlayerScript->attachedId != lastKingId_)
        summary.kings.push_back(kingPlayerScript->attachedId);
    lastKingId_ = kingPlayerScript ? kingPlayerScript->attachedId : std::string();
}

void GameManager::UpdateKingMarker() {
    if (!kingMarker) {
        kingMarkerShown = false;
        return;
    }
    if (!king || !camera) {
        kingMarker->SetActive(false);
        kingMarkerShown = false;
        return;
    }
    engine::Rect view = camera->VisibleWorldRect();
    Vec2 p = king->worldPosition();
    // A king exactly on the view's edge counts as inside, so the marker stays hidden.
    const bool outside = p.x < view.x || p.x > view.x + view.w || p.y < view.y || p.y > view.y + view.h;
    kingMarker->SetActive(outside);
    kingMarkerShown = outside;
    // Pulls the king's position to the nearest point of the view. std::clamp needs ordered bounds,
    // so the view's width and height must not be negative.
    Vec2 clamped{std::clamp(p.x, view.x, view.x + view.w), std::clamp(p.y, view.y, view.y + view.h)};
    kingMarker->SetWorldPosition(clamped);
    kingMarker->localPosition.z = 0;
    Vec2 rig = cameraToFollow ? cameraToFollow->worldPosition() : camera->position;
    // Angle in degrees from the rig to the marker. With the rig at (0, 0), a view from (-10, -5)
    // to (10, 5) and the king at (0, 12), the marker sits at (0, 5) and turns to 90.
    kingMarker->localRotation = std::atan2(clamped.y - rig.y, clamped.x - rig.x) * 180.0f / engine::kPi;
}

// ---------------------------------------------------------------- kill feed

void GameManager::HandleKillfeed(const std::string& killerName, const std::string& targetName, const Item* weapon) {
    if (!killfeedGroup) return;
    SceneObject* row = nullptr;
    // Searches from the last child backwards for a hidden row. The decrement inside the condition
    // keeps the unsigned index from wrapping, also when the group is empty.
    for (size_t i = killfeedGroup->childCount(); i-- > 0 && !row;)
        if (!killfeedGroup->child(i)->activeSelf()) row = killfeedGroup->child(i);
    // With every row on show, the last child is overwritten, so a busy feed never grows. The
    // template below is thus used only for a group without children.
    if (!row && killfeedGroup->childCount() > 0) row = killfeedGroup->child(killfeedGroup->childCount() - 1);
    if (!row && killfeedRowTemplate) row = &killfeedRowTemplate(*killfeedGroup);
    if (!row) return;
    if (auto* el = row->GetBehaviour<KillfeedElement>()) el->ActivateElement(killerName, targetName, weapon);
}

void GameManager::ResetKillfeed() {
    if (killfeedGroup) engine::DisableAllChildren(*killfeedGroup);
}
