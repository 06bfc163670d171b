/*
 * Fills one leaderboard row from an entry and remembers whose entry it is. UpdateVisuals turns the
 * row on, writes its texts and badge and stores the user id, which PressThisElement later hands to
 * CloudManager to open that profile. Widgets left null are skipped, so a row may lack any of them.
 */
#include "account/LeaderboardElement.h"

#include "account/CloudManager.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace {

constexpr engine::Color kGold{1.0f, 0.824f, 0.247f, 1};
constexpr engine::Color kSilver{0.78f, 0.82f, 0.88f, 1};
constexpr engine::Color kBronze{0.87f, 0.55f, 0.33f, 1};
constexpr engine::Color kPlain{0.247f, 0.62f, 0.961f, 1};

void SetShown(engine::SceneObject* o, bool shown) {
    if (o) o->SetActive(shown);
}

}  // namespace

void LeaderboardElement::UpdateVisuals(int pos, int /*maxScores*/, int64_t /*playerAmount*/, const std::string& name,
                                       int64_t score, const std::string& /*avatarid*/, int64_t /*trophy*/,
                                       const std::string& userId, bool /*current*/) {
    object().SetActive(true);
    const bool yours = CloudManager::instance && CloudManager::instance->IsYourId(userId);
    SetShown(youIndicator, yours);
    SetShown(yourTag, yours);
    SetLoading(false);
    linkedUserId = userId;
    if (positionText) positionText->text = std::to_string(pos + 1) + ".";
    if (nameText) nameText->text = name;
    if (scoreText) scoreText->text = std::to_string(score);
    // Places count from 0: 0, 1 and 2 get the medal colours, while 3 and up, and also -1, fall
    // through to kPlain.
    if (positionBadge) positionBadge->color = pos == 0 ? kGold : pos == 1 ? kSilver : pos == 2 ? kBronze : kPlain;
}

void LeaderboardElement::PressThisElement() {
    if (linkedUserId.empty() || !CloudManager::instance) return;
    CloudManager::instance->OpenProfileScreen(linkedUserId, "");
}

void LeaderboardElement::SetLoading(bool shown) { SetShown(loading, shown); }
