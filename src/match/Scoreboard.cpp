#include "match/Scoreboard.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "match/GameManager.h"
#include "match/IngameLeaderboardElement.h"
#include "match/PlayerScript.h"

using engine::SceneObject;
using engine::Vec2;

void Scoreboard::Apply(const std::string& playerId, const std::string& action) {
    if (action == "Reset") {
        gm_.killstreaks.Clear();
        Reserve(gm_.players.size());
    } else if (action == "Kill")
        gm_.killstreaks.AddKill(playerId);
    else if (action == "Clear")
        gm_.killstreaks.Remove(playerId);

    if (gm_.hud.ingameLeaderboardGroup) engine::DisableAllChildren(*gm_.hud.ingameLeaderboardGroup);
    gm_.king = nullptr;
    gm_.kingPlayerScript = nullptr;
    const auto& bodies = gm_.Bodies();
    for (PlayerScript* b : bodies) b->HandleKing(false);

    gm_.killstreaks.Entries(ranking_);
    // The top three of a stable sort by count, picked in place (no sort buffer): each is the
    // first of the highest left, the others keep their order behind it.
    const size_t shown = std::min(kRows, ranking_.size());
    for (size_t k = 0; k < shown; ++k) {
        size_t best = k;
        for (size_t i = k + 1; i < ranking_.size(); ++i)
            if (ranking_[i]->count > ranking_[best]->count) best = i;
        const auto at = [this](size_t i) { return ranking_.begin() + static_cast<std::ptrdiff_t>(i); };
        std::rotate(at(k), at(best), at(best + 1));
    }
    // Rows leaving the board park their strings (and the room they have) with the spare ones;
    // rows joining take them back. Every field is written below.
    const size_t drawn = gm_.scoreboard.size();
    for (size_t i = shown; i < drawn; ++i) std::swap(gm_.scoreboard[i], spare_[i]);
    gm_.scoreboard.resize(shown);
    for (size_t i = drawn; i < shown; ++i) std::swap(gm_.scoreboard[i], spare_[i]);

    for (size_t k = 0; k < shown; ++k) {
        const KillstreakTable::Entry& e = *ranking_[k];
        SceneObject* row = nullptr;
        if (gm_.hud.ingameLeaderboardGroup) {
            for (size_t i = 0; i < gm_.hud.ingameLeaderboardGroup->childCount() && !row; ++i)
                if (!gm_.hud.ingameLeaderboardGroup->child(i)->activeSelf())
                    row = gm_.hud.ingameLeaderboardGroup->child(i);
            if (!row && gm_.hud.ingameLeaderboardRowTemplate)
                row = &gm_.hud.ingameLeaderboardRowTemplate(*gm_.hud.ingameLeaderboardGroup);
            if (row) row->SetActive(true);
        }
        // Without an interface the k-th entry stands where the k-th row would.
        const int childIndex = row ? row->GetSiblingIndex() : static_cast<int>(k);
        const bool top = childIndex == 0;
        if (top && e.count >= 2) {
            if (PlayerScript* body = gm_.GtPlayerScriptWithId(e.id)) {
                gm_.king = &body->object();
                gm_.kingPlayerScript = body;
                body->HandleKing(true);
            }
        }
        const MatchPlayer* entry = gm_.GetPlayerWithid(e.id);
        Row& view = gm_.scoreboard[k];
        view.id = e.id;
        if (entry)
            view.name = entry->name;
        else
            view.name.clear();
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

    // An empty board is no board: its title goes with the last row.
    MatchHud::Show(gm_.hud.scoreboardTitle, shown > 0);
    for (PlayerScript* b : bodies) b->UpdateKingGraphics();

    gm_.recorder.King(gm_.kingPlayerScript);
    if (gm_.kingPlayerScript && gm_.kingPlayerScript->attachedId != lastKingId_)
        gm_.summary.Crown(gm_.kingPlayerScript->attachedId, gm_.kingPlayerScript->attachedName,
                          gm_.kingPlayerScript->botPlayer);
    if (gm_.kingPlayerScript)
        lastKingId_ = gm_.kingPlayerScript->attachedId;  // into the room the last id had
    else
        lastKingId_.clear();
}

void Scoreboard::Reserve(size_t fighters) {
    ranking_.reserve(fighters);
    // Crownings come and go all match long; room for a few per fighter keeps them off the heap.
    gm_.summary.kings.reserve(std::max(gm_.summary.kings.capacity(), 4 * fighters + 64));
    lastKingId_.reserve(KillstreakTable::kIdRoom);
    gm_.scoreboard.reserve(kRows);
    for (Row& row : spare_) {
        row.id.reserve(KillstreakTable::kIdRoom);
        row.name.reserve(KillstreakTable::kIdRoom);
    }
}

void Scoreboard::UpdateKingMarker() {
    if (!gm_.hud.kingMarker) {
        gm_.kingMarkerShown = false;
        return;
    }
    if (!gm_.king || !gm_.camera) {
        gm_.hud.kingMarker->SetActive(false);
        gm_.kingMarkerShown = false;
        return;
    }
    engine::Rect view = gm_.camera->VisibleWorldRect();
    Vec2 p = gm_.king->worldPosition();
    const bool outside = p.x < view.x || p.x > view.x + view.w || p.y < view.y || p.y > view.y + view.h;
    gm_.hud.kingMarker->SetActive(outside);
    gm_.kingMarkerShown = outside;
    Vec2 clamped{std::clamp(p.x, view.x, view.x + view.w), std::clamp(p.y, view.y, view.y + view.h)};
    gm_.hud.kingMarker->SetWorldPosition(clamped);
    gm_.hud.kingMarker->SetLocalZ(0);
    Vec2 rig = gm_.cameraToFollow ? gm_.cameraToFollow->worldPosition() : gm_.camera->position;
    gm_.hud.kingMarker->SetLocalRotation(std::atan2(clamped.y - rig.y, clamped.x - rig.x) * 180.0f / engine::kPi);
}
