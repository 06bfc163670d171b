/*
 * Books a death and, when the killer may be credited, the kill with its rewards. The totals live
 * in the GameManager, which this class changes through a reference and which must therefore
 * outlive it. SubmitKill counts the death first, then checks the killer, and for the local player
 * raises the streak before working out the experience that depends on it.
 */
#include "match/KillCredit.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/render/Animator.h"
#include "match/AudioManager.h"
#include "match/GameManager.h"
#include "match/PlayerScript.h"
#include "progression/CollectionManager.h"

using statType = DefinitionsManager::statType;

namespace {
// The local player's stat total (character and talents) of `type`.
int32_t BonusTotal(statType type) {
    auto* cm = CollectionManager::instance;
    return cm ? cm->GetTotalStatAmountForStatType(type) : 0;
}
}  // namespace

// Without a target nothing happens. With a null or uncredited killer the death still counts and
// the target's scoreboard entry is still cleared.
void KillCredit::SubmitKill(PlayerScript* killer, PlayerScript* target) {
    if (!target) return;
    ++gm_.summary.deaths;
    gm_.summary.FighterWithId(target->attachedId, target->attachedName, target->botPlayer).deaths++;

    // A body hidden by leaving or a new match start still reads alive; its pellets credit nobody.
    if (killer && gm_.GtPlayerScriptWithId(killer->attachedId) && killer->alive && killer->object().activeSelf()) {
        gm_.HandleKillfeed(killer->attachedName, target->attachedName, killer->selectedWeapon);
        gm_.recorder.Kill(*killer, *target);
        killer->ThisPlayerGotKill();
        gm_.HandleLobbyLeaderboard(killer->attachedId, "Kill");

        ++gm_.summary.kills;
        gm_.summary.FighterWithId(killer->attachedId, killer->attachedName, killer->botPlayer).kills++;
        gm_.summary.bestStreak = std::max(gm_.summary.bestStreak, killer->thisPlayersStreak);

        if (killer->myPlayer) {
            gm_.HandleYourkillstreak(gm_.yourKillstreak + 1);
            // Each point of the bonus stat adds 2 coins to the base of 20: a total of 3 gives 26.
            gm_.coinsCollectedThisGame += 20 + 2 * BonusTotal(statType::BonusCoins);
            // Read after the streak was raised, so this kill counts towards its own reward.
            int32_t s = gm_.yourKillstreak;
            // Experience grows with the streak and is capped before doubling, so one kill gives at
            // most 200. A streak of 3 with a bonus of 2 gives 3 * 7 + 5 = 26, shown as "+52XP";
            // without a bonus the cap is reached at a streak of 19.
            int32_t x = std::min(100, s * (BonusTotal(statType::BonusXp) + 5) + 5);
            int32_t y = 2 * x;
            char pop[24];
            std::snprintf(pop, sizeof pop, "+%dXP", static_cast<int>(y));
            gm_.killstreakXpPopValue = pop;
            MatchHud::SetText(gm_.hud.killstreakXpTextPopText, gm_.killstreakXpPopValue);
            gm_.xpCollectedThisGame += y;
            gm_.summary.bestLocalStreak = std::max(gm_.summary.bestLocalStreak, gm_.yourKillstreak);
        }
    }
    gm_.HandleLobbyLeaderboard(target->attachedId, "Clear");
}

void KillCredit::HandleYourkillstreak(int32_t streak) {
    gm_.yourKillstreak = streak;
    MatchHud::SetText(gm_.hud.yourStreakText, std::to_string(streak));

    // Tested from the highest threshold down, since a streak of 8 also passes the lower ones: 0
    // and 1 give state 0, 2 to 4 give 1, 5 to 7 give 2.
    gm_.weaponUiState = streak >= 8 ? 3 : streak >= 5 ? 2 : streak >= 2 ? 1 : 0;
    if (gm_.hud.ingameWeaponUiAnim) gm_.hud.ingameWeaponUiAnim->SetInteger(engine::Animator::kState, gm_.weaponUiState);

    if (streak > 0) {
        MatchHud::Show(gm_.hud.killstreakTextPop, true);
        gm_.streakPopShown = true;
        ++gm_.streakPops;
        if (gm_.hud.killstreakTextPopAnim) {
            // Stopped first so that a kill during a running pop-up starts the clip over.
            gm_.hud.killstreakTextPopAnim->Stop();
            gm_.hud.killstreakTextPopAnim->Play(GameManager::kStreakPopAnim);
        }
        MatchHud::SetText(gm_.hud.killstreakTextPopText, std::to_string(streak));
        if (AudioManager* audio = AudioManager::instance) {
            audio->PlayRequestedClip(audio->killSound, 0.5f);
            audio->KillSoundPitched(gm_.yourKillstreak);
        }
    }
}
