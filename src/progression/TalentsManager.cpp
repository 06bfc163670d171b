#include "progression/TalentsManager.h"

#include <array>
#include <cstdio>
#include <string>

#include "account/CloudManager.h"
#include "account/DocumentKeys.h"
#include "account/DocumentValues.h"
#include "account/SettingsManager.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/prefs/Preferences.h"
#include "engine/render/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "match/AudioManager.h"
#include "match/UtilitiesManager.h"
#include "progression/CollectionManager.h"
#include "progression/NotiBallsManager.h"
#include "progression/TalentElement.h"

TalentsManager* TalentsManager::instance = nullptr;

namespace {

const std::string kCurrency = DocumentKeys::kCurrency;

// 100 .. 1500 for the first eight upgrades, then 500 more each time.
constexpr std::array<int32_t, TalentsManager::kPriceTableSize> MakePriceTable() {
    std::array<int32_t, TalentsManager::kPriceTableSize> t{};
    constexpr int32_t first[] = {100, 200, 300, 400, 500, 750, 1000, 1500};
    for (int k = 0; k < TalentsManager::kPriceTableSize; ++k) t[k] = k < 8 ? first[k] : 2000 + 500 * (k - 8);
    return t;
}
constexpr auto kPrices = MakePriceTable();

const std::vector<DefinitionsManager::Talent>* Talents() {
    return DefinitionsManager::instance ? &DefinitionsManager::instance->talents : nullptr;
}

void PlaySound(const engine::AudioClip* clip, float volume) {
    if (AudioManager::instance) AudioManager::instance->PlayRequestedClip(clip, volume);
}

void Show(engine::SceneObject* o, bool shown) {
    if (o) o->SetActive(shown);
}

}  // namespace

TalentsManager::TalentsManager() { instance = this; }

TalentsManager::~TalentsManager() {
    if (instance == this) instance = nullptr;
}

void TalentsManager::Start() { UpdateTalentsScreen(true); }

int32_t TalentsManager::GetTalentIndex(const DefinitionsManager::Talent& talent) const {
    if (!DefinitionsManager::instance) return -1;
    const auto& talents = DefinitionsManager::instance->talents;
    for (size_t i = 0; i < talents.size(); ++i)
        if (&talents[i] == &talent) return static_cast<int32_t>(i);
    return -1;
}

int32_t TalentsManager::GetTalentLevel(const DefinitionsManager::Talent& talent) const {
    if (!CloudManager::instance) return 0;
    Value talents = CloudManager::instance->Read(DocumentKeys::kTalents);
    if (!talents.is_object()) return 0;
    auto it = talents.find(std::to_string(GetTalentIndex(talent)));
    return it == talents.end() ? 0 : ValueToInt32(*it);
}

void TalentsManager::SetTalentLevel(int32_t talentIndex, int32_t talentLevel) {
    if (!CloudManager::instance) return;
    Value talents = ValueAsMap(CloudManager::instance->Read(DocumentKeys::kTalents));
    talents[std::to_string(talentIndex)] = std::to_string(talentLevel);
    CloudManager::instance->Write(DocumentKeys::kTalents, std::move(talents));
}

int32_t TalentsManager::GetPreviousUpgradesCount() const {
    int32_t sum = 0;
    if (const auto* talents = Talents())
        for (const auto& t : *talents) sum += GetTalentLevel(t);
    return sum;
}

int32_t TalentsManager::GetTotalUpgradesCount() const {
    int32_t sum = 0;
    if (const auto* talents = Talents())
        for (const auto& t : *talents) sum += t.maxTalentLevel;
    return sum;
}

std::vector<const DefinitionsManager::Talent*> TalentsManager::GetAvailableTalents() const {
    std::vector<const DefinitionsManager::Talent*> out;
    const auto* talents = Talents();
    if (!talents) return out;
    const int32_t made = GetPreviousUpgradesCount();
    for (const auto& t : *talents)
        if (GetTalentLevel(t) < t.maxTalentLevel && t.talentCountRequirement <= made) out.push_back(&t);
    return out;
}

int32_t TalentsManager::GetAvailableUpgradeAmount(bool onlyAffordable) const {
    const auto n = static_cast<int32_t>(GetAvailableTalents().size());
    if (n == 0 || !onlyAffordable) return n;
    int64_t coins = CollectionManager::instance ? CollectionManager::instance->RequestAmount(kCurrency) : 0;
    int32_t k = GetPreviousUpgradesCount();
    const int32_t remaining = GetTotalUpgradesCount() - k;
    int32_t count = 0;
    // Talents not yet available count too: their upgrades come after these.
    for (int32_t i = 0; i < remaining; ++i) {
        const int32_t price = GetTalentUpgradePrice(k);
        ++k;
        if (coins >= price) {
            ++count;
            coins -= price;
        }
    }
    return count;
}

int32_t TalentsManager::GetTalentUpgradePrice(int32_t forLevel) {
    if (forLevel < 0 || forLevel >= kPriceTableSize) return kPriceBeyondTable;
    return kPrices[static_cast<size_t>(forLevel)];
}

TalentElement* TalentsManager::SlotForIndex(int32_t index) const {
    if (!talentsHolder || index < 0 || static_cast<size_t>(index) >= talentsHolder->childCount()) return nullptr;
    return talentsHolder->child(static_cast<size_t>(index))->GetBehaviour<TalentElement>();
}

engine::Preferences* TalentsManager::Prefs() const {
    if (preferences) return preferences;
    return CloudManager::instance ? CloudManager::instance->preferences : nullptr;
}

void TalentsManager::StopWaitingTease() {
    if (!teaseHandle_) return;
    StopSequence(teaseHandle_);
    teaseHandle_ = {};
    // A roulette cut short never lands; the level is stored already, so nothing holds the screen.
    teaseOrder.clear();
    upgradingInProgress = false;
}

void TalentsManager::UpgradeTalent() {
    if (GetAvailableUpgradeAmount(false) <= 0) return;
    if (!CollectionManager::instance) {
        std::fprintf(stderr, "TalentsManager: no wallet to pay the talent upgrade\n");
        return;
    }
    // A refusal means the wallet has already opened the coin offers.
    if (!CollectionManager::instance->ModifyAmount(kCurrency, -GetTalentUpgradePrice(GetPreviousUpgradesCount())))
        return;

    if (talentsHolder)
        for (size_t i = 0; i < talentsHolder->childCount(); ++i)
            if (auto* slot = talentsHolder->child(i)->GetBehaviour<TalentElement>(); slot && slot->infoHolder)
                slot->infoHolder->SetActive(false);
    if (AudioManager::instance) PlaySound(AudioManager::instance->purchaseSound, 0.5f);
    if (auto* prefs = Prefs()) prefs->SetInt(kUpgradedHintKey, 1);

    Show(upgradeButton, false);
    Show(upgradeLocked, false);
    Show(upgrading, true);

    // The draw; the level is stored now, the roulette only reveals it.
    const auto candidates = GetAvailableTalents();
    const auto* talent = candidates[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(candidates.size())))];
    const int32_t index = GetTalentIndex(*talent);
    TalentElement* chosen = SlotForIndex(index);
    SetTalentLevel(index, GetTalentLevel(*talent) + 1);

    StopWaitingTease();
    if (landingHandle_) StopSequence(landingHandle_);
    landingHandle_ = {};
    teaseOrder.clear();
    if (chosen) {
        std::vector<TalentElement*> slots;
        for (const auto* t : candidates)
            if (auto* s = SlotForIndex(GetTalentIndex(*t))) slots.push_back(s);
        TalentElement* previous = nullptr;
        for (int step = 0; step < kTeaseSteps - 1; ++step) {
            // Never the same slot twice in a row, unless it is the only one.
            std::vector<TalentElement*> pool;
            for (auto* s : slots)
                if (s != previous) pool.push_back(s);
            previous = pool.empty()
                           ? chosen
                           : pool[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(pool.size())))];
            teaseOrder.push_back(previous);
        }
        teaseOrder.push_back(chosen);
    }

    teaseTimer = 0;
    teaseCounter = 0;
    upgradingInProgress = !teaseOrder.empty();
    if (NotiBallsManager::instance) NotiBallsManager::instance->UpdateNotiBalls();
    if (!teaseOrder.empty())
        teaseHandle_ = StartSequence(TeaseOrder());
    else
        UpdateTalentsScreen(false);  // nothing on screen to spin over
}

engine::Sequence TalentsManager::TeaseOrder() {
    while (!teaseOrder.empty()) {
        TalentElement* slot = teaseOrder.front();
        teaseOrder.erase(teaseOrder.begin());
        if (AudioManager::instance) {
            const auto& sounds = AudioManager::instance->talentSounds;
            if (teaseCounter >= 0 && static_cast<size_t>(teaseCounter) < sounds.size())
                PlaySound(sounds[static_cast<size_t>(teaseCounter)], 0.4f);
        }
        ++teaseCounter;
        if (slot->starAnimations) slot->starAnimations->Stop();

        if (teaseOrder.empty()) {
            // Landed. The refresh below stops waiting steps only; this last second is the landing's own.
            landingHandle_ = teaseHandle_;
            teaseHandle_ = {};
            UpdateTalentsScreen(false);
            if (slot->starAnimations) slot->starAnimations->Play(kUpgradeClip);
            slot->PlayUpgradeEffect();
            auto* prefs = Prefs();
            if (slot->infoHolder && !(prefs && prefs->GetInt(kTappedHintKey, 0) != 0))
                slot->infoHolder->SetActive(true);
            if (AudioManager::instance) PlaySound(AudioManager::instance->talentUgpradeSound, 0.5f);
            co_await engine::Wait(kLandingWait);
            upgradingInProgress = false;
            landingHandle_ = {};
            co_return;
        }

        if (slot->starAnimations) slot->starAnimations->Play(kTeaseClip);
        teaseTimer += kTeaseStepGrowth;
        co_await engine::Wait(teaseTimer);
    }
}

void TalentsManager::UpdateTalentsScreen(bool force) {
    StopWaitingTease();
    Show(upgrading, false);

    const auto* talents = Talents();
    if (talentsHolder && talents) {
        const bool finnish = SettingsManager::selectedLanguage == 1;
        for (size_t i = 0; i < talentsHolder->childCount() && i < talents->size(); ++i) {
            auto* slot = talentsHolder->child(i)->GetBehaviour<TalentElement>();
            if (!slot) continue;
            const auto& talent = (*talents)[i];
            const int32_t level = GetTalentLevel(talent);
            if (slot->itemImage) {
                slot->itemImage->sprite = talent.talentImage;
                slot->itemImage->SetEnabled(true);
            }
            if (slot->infoName)
                slot->infoName->text = level > 0 ? talent.name + " LVL " + std::to_string(level) : talent.name;
            if (slot->infoDesc) slot->infoDesc->text = talent.desc;
            std::string amount = level > 0 ? std::to_string(level) : "";
            if (level == talent.maxTalentLevel) amount = "max";
            if (slot->levelAmountText) slot->levelAmountText->text = amount;
            if (slot->levelText) slot->levelText->text = level > 0 ? (finnish ? "taso" : "level") : "";
            Show(slot->upgradeEffect, false);
            const float share = talent.maxTalentLevel > 0
                                    ? static_cast<float>(level) / static_cast<float>(talent.maxTalentLevel)
                                    : 0.0f;
            slot->SetTargetFill(share, force);
            if (disableTalentInfosForTheFirsTime) Show(slot->infoHolder, false);
        }
    }

    if (GetAvailableUpgradeAmount(false) <= 0) {
        Show(upgradeButton, false);
        Show(upgradeLocked, true);
    } else {
        Show(upgradeButton, true);
        Show(upgradeLocked, false);
        if (upgradePriceSlot)
            upgradePriceSlot->text =
                UtilitiesManager::HandleBigNumbers(GetTalentUpgradePrice(GetPreviousUpgradesCount()), false) + " " +
                std::string(CollectionManager::currencyTmproId);
    }
    disableTalentInfosForTheFirsTime = false;
}

void TalentsManager::OpenTalentsScreen() {
    Show(talentsScreen, true);
    UpdateTalentsScreen(true);
    if (NotiBallsManager::instance) NotiBallsManager::instance->UpdateNotiBalls();
}

void TalentsManager::CloseTalentsScreen() {
    if (upgradingInProgress) return;
    Show(talentsScreen, false);
    if (NotiBallsManager::instance) NotiBallsManager::instance->UpdateNotiBalls();
}
