/*
 * Sells talent upgrades and reveals which talent was drawn. An upgrade is paid, drawn at random
 * among the open talents and stored at once; the roulette that follows is only a show, stepping
 * through slots by `teaseStepped` until it lands. What the screen displays is kept in `view`,
 * rebuilt by UpdateTalentsScreen and sent out with `viewChanged`. Two handles track the sequence:
 * one while it steps, the other during the pause after landing, so that a refresh can cancel the
 * first without cutting the second. Prices depend on the number of upgrades made over all talents.
 */
#include "progression/TalentsManager.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "account/CloudManager.h"
#include "account/DocumentKeys.h"
#include "account/DocumentValues.h"
#include "account/SettingsManager.h"
#include "engine/core/Random.h"
#include "engine/core/Saturating.h"
#include "engine/prefs/Preferences.h"
#include "match/AudioManager.h"
#include "match/UtilitiesManager.h"
#include "progression/CollectionManager.h"
#include "progression/NotiBallsManager.h"

TalentsManager* TalentsManager::instance = nullptr;

namespace {

const std::string kCurrency = DocumentKeys::kCurrency;

// 100 .. 1500 for the first eight upgrades, then 500 more each time.
constexpr std::array<int32_t, TalentsManager::kPriceTableSize> MakePriceTable() {
    std::array<int32_t, TalentsManager::kPriceTableSize> t{};
    constexpr int32_t first[] = {100, 200, 300, 400, 500, 750, 1000, 1500};
    // The index is the number of upgrades already made: 0 costs 100, 7 costs 1500, 8 costs 2000
    // and 9 costs 2500.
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

}  // namespace

TalentsManager::TalentsManager() {
    instance = this;
    languageSub_ = SettingsManager::languageChanged.Subscribe([this] { Retranslate(); });
}

TalentsManager::~TalentsManager() {
    if (instance == this) instance = nullptr;
}

void TalentsManager::Start() { UpdateTalentsScreen(true); }

// Compares addresses, so the argument must be a reference into the definitions' own list; a copy
// with equal contents gives -1.
int32_t TalentsManager::GetTalentIndex(const DefinitionsManager::Talent& talent) const {
    if (!DefinitionsManager::instance) return -1;
    const auto& talents = DefinitionsManager::instance->talents;
    for (size_t i = 0; i < talents.size(); ++i)
        if (&talents[i] == &talent) return static_cast<int32_t>(i);
    return -1;
}

int32_t TalentsManager::GetTalentLevel(const DefinitionsManager::Talent& talent) const {
    if (!CloudManager::instance) return 0;
    // Read in place: the local stat totals ask at every spawn and kill.
    const Value* talents = CloudManager::instance->Find(std::string(DocumentKeys::kTalents));
    // Levels are keyed by the talent's position in the definitions, written as text. Reordering
    // that list would hand stored levels to other talents. A talent with no entry is at level 0.
    const Value* level = talents ? FindField(*talents, std::to_string(GetTalentIndex(talent))) : nullptr;
    return level ? ValueToInt32(*level) : 0;
}

void TalentsManager::SetTalentLevel(int32_t talentIndex, int32_t talentLevel) {
    if (!CloudManager::instance) return;
    // The whole map is read, changed in one entry and written back, so the levels of the other
    // talents are kept.
    Value talents = ValueAsMap(CloudManager::instance->Read(DocumentKeys::kTalents));
    talents[std::to_string(talentIndex)] = std::to_string(talentLevel);
    CloudManager::instance->Write(DocumentKeys::kTalents, std::move(talents));
}

// This sum is also the index of the next price and the number that talent requirements are
// compared with.
int32_t TalentsManager::GetPreviousUpgradesCount() const {
    int32_t sum = 0;
    if (const auto* talents = Talents())
        for (const auto& t : *talents) sum = engine::SaturatingAdd(sum, GetTalentLevel(t));
    return sum;
}

int32_t TalentsManager::GetTotalUpgradesCount() const {
    int32_t sum = 0;
    if (const auto* talents = Talents())
        for (const auto& t : *talents) sum = engine::SaturatingAdd(sum, t.maxTalentLevel);
    return sum;
}

template <class Visit>
void TalentsManager::ForAvailableTalents(Visit visit) const {
    const auto* talents = Talents();
    if (!talents) return;
    // Summed once before the walk, since each sum looks up every talent's level. A talent that
    // requires 5 upgrades opens when the fifth is made, and leaves the set when it reaches its
    // maximum.
    const int32_t made = GetPreviousUpgradesCount();
    for (const auto& t : *talents)
        if (GetTalentLevel(t) < t.maxTalentLevel && t.talentCountRequirement <= made) visit(t);
}

std::vector<const DefinitionsManager::Talent*> TalentsManager::GetAvailableTalents() const {
    std::vector<const DefinitionsManager::Talent*> out;
    ForAvailableTalents([&](const DefinitionsManager::Talent& t) { out.push_back(&t); });
    return out;
}

// The two modes count different things. Without `onlyAffordable` the result is the number of open
// talents; with it, the number of upgrades the wallet can pay one after another. With none made,
// at least four left and 650 coins, 100 + 200 + 300 are paid, the 50 left over do not reach 400,
// and the result is 3.
int32_t TalentsManager::GetAvailableUpgradeAmount(bool onlyAffordable) const {
    // Counted without a list: the notification balls ask at every run's end.
    int32_t n = 0;
    ForAvailableTalents([&n](const DefinitionsManager::Talent&) { ++n; });
    if (n == 0 || !onlyAffordable) return n;
    int64_t coins = CollectionManager::instance ? CollectionManager::instance->RequestAmount(kCurrency) : 0;
    int32_t k = GetPreviousUpgradesCount();
    // Damaged levels (negative, or beyond the maxima) never make more upgrades than there are.
    const int32_t total = GetTotalUpgradesCount();
    // With 40 upgrades in total, a damaged count of -5 would leave 45 and is held at 40, while a
    // count of 60 leaves 0.
    const int32_t remaining = std::clamp(engine::SaturatingSub(total, k), 0, total);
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

bool TalentsManager::CanAffordNextUpgrade() const {
    const int64_t coins = CollectionManager::instance ? CollectionManager::instance->RequestAmount(kCurrency) : 0;
    return coins >= GetTalentUpgradePrice(GetPreviousUpgradesCount());
}

int32_t TalentsManager::GetTalentUpgradePrice(int32_t forLevel) {
    if (forLevel < 0 || forLevel >= kPriceTableSize) return kPriceBeyondTable;
    return kPrices[static_cast<size_t>(forLevel)];
}

void TalentsManager::Announce() {
    // The flags below describe one announcement only, so listeners have to read them while the
    // event fires; left set, they would repeat with the next change.
    viewChanged.Fire();
    view.force = false;
    view.hideInfos = false;
    view.hideEffects = false;
}

// A store set on this object goes before the cloud manager's. The result can be null, so callers
// check it.
engine::Preferences* TalentsManager::Prefs() const {
    if (preferences) return preferences;
    return CloudManager::instance ? CloudManager::instance->preferences : nullptr;
}

void TalentsManager::StopWaitingTease() {
    // No handle means that no roulette is stepping. That is also the case during the landing
    // pause, which therefore keeps `upgradingInProgress` set.
    if (!teaseHandle_) return;
    StopSequence(teaseHandle_);
    teaseHandle_ = {};
    // A roulette cut short never lands; the level is stored already, so nothing holds the screen.
    teaseOrder.clear();
    upgradingInProgress = false;
}

// The order matters: the price is taken from the upgrade count before the new level is stored, and
// the draw comes only after the payment has gone through. Each early return leaves the levels and
// the view as they were.
void TalentsManager::UpgradeTalent() {
    if (GetAvailableUpgradeAmount(false) <= 0) return;
    if (!CollectionManager::instance) {
        std::fprintf(stderr, "TalentsManager: no wallet to pay the talent upgrade\n");
        return;
    }
    // A refusal means the wallet has already opened the coin offers.
    if (!CollectionManager::instance->ModifyAmount(kCurrency, -GetTalentUpgradePrice(GetPreviousUpgradesCount())))
        return;

    if (AudioManager::instance) PlaySound(AudioManager::instance->purchaseSound, 0.5f);
    if (auto* prefs = Prefs()) prefs->SetInt(kUpgradedHintKey, 1);

    // The screen leaves this state when UpdateTalentsScreen next runs, either at the landing or
    // directly at the end of this method.
    view.upgrade = UpgradeState::Upgrading;
    view.hideInfos = true;
    Announce();

    // The draw; the level is stored now, the roulette only reveals it.
    const auto candidates = GetAvailableTalents();
    // Relies on the check at the top of the method: with no open talent there would be nothing to
    // pick. The candidates are collected before the level is stored, so a talent that this upgrade
    // completes is still among the roulette's slots.
    const auto* talent = candidates[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(candidates.size())))];
    const int32_t chosen = GetTalentIndex(*talent);
    SetTalentLevel(chosen, GetTalentLevel(*talent) + 1);

    StopWaitingTease();
    // StopWaitingTease does not touch a landing pause, so one left from the previous upgrade is
    // ended here; otherwise it would later clear `upgradingInProgress` in the middle of the new
    // roulette.
    if (landingHandle_) StopSequence(landingHandle_);
    landingHandle_ = {};
    teaseOrder.clear();
    if (HasSlot(chosen)) {
        std::vector<int32_t> slots;
        for (const auto* t : candidates)
            if (const int32_t i = GetTalentIndex(*t); HasSlot(i)) slots.push_back(i);
        // No slot has index -1, so the first step may use any of them. Later, with slots 0, 2 and
        // 5 and 2 shown last, the pool is 0 and 5.
        int32_t previous = -1;
        for (int step = 0; step < kTeaseSteps - 1; ++step) {
            // Never the same slot twice in a row, unless it is the only one.
            std::vector<int32_t> pool;
            for (int32_t s : slots)
                if (s != previous) pool.push_back(s);
            previous = pool.empty()
                           ? chosen
                           : pool[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(pool.size())))];
            teaseOrder.push_back(previous);
        }
        // The drawn talent goes last, because TeaseOrder treats the entry that empties the list as
        // the landing.
        teaseOrder.push_back(chosen);
    }

    teaseTimer = 0;
    teaseCounter = 0;
    upgradingInProgress = !teaseOrder.empty();
    // Both the coins and a talent level have changed by now, so the badges are counted again
    // without waiting for the roulette.
    if (NotiBallsManager::instance) NotiBallsManager::instance->UpdateNotiBalls();
    if (!teaseOrder.empty())
        teaseHandle_ = StartSequence(TeaseOrder());
    else
        UpdateTalentsScreen(false);  // nothing on screen to spin over
}

// Shows one entry of `teaseOrder` per round. The wait grows by the same amount each time, so the
// roulette slows down: one growth step after the first slot, two after the second, three after the
// third.
engine::Sequence TalentsManager::TeaseOrder() {
    while (!teaseOrder.empty()) {
        TeaseStep step;
        step.talentIndex = teaseOrder.front();
        teaseOrder.erase(teaseOrder.begin());
        if (AudioManager::instance) {
            const auto& sounds = AudioManager::instance->talentSounds;
            // The sounds are matched to the steps by position; steps beyond the end of the list
            // are silent.
            if (teaseCounter >= 0 && static_cast<size_t>(teaseCounter) < sounds.size())
                PlaySound(sounds[static_cast<size_t>(teaseCounter)], 0.4f);
        }
        ++teaseCounter;

        if (teaseOrder.empty()) {
            // Landed. The refresh below stops waiting steps only; this last second is the landing's own.
            landingHandle_ = teaseHandle_;
            // Must be empty before the refresh: UpdateTalentsScreen calls StopWaitingTease, which
            // would otherwise stop this very sequence.
            teaseHandle_ = {};
            // Comes before the landing step is fired, because the refresh asks the screen to hide
            // its effects and would take the landing's burst away with them.
            UpdateTalentsScreen(false);
            auto* prefs = Prefs();
            step.landed = true;
            // The info is shown until the tapped hint is stored as non-zero, and also when there
            // are no preferences to ask.
            step.showInfo = !(prefs && prefs->GetInt(kTappedHintKey, 0) != 0);
            teaseStepped.Fire(step);
            if (AudioManager::instance) PlaySound(AudioManager::instance->talentUgpradeSound, 0.5f);
            co_await engine::Wait(kLandingWait);
            // Held until the pause is over, which keeps CloseTalentsScreen from closing the screen
            // during the landing.
            upgradingInProgress = false;
            landingHandle_ = {};
            co_return;
        }

        teaseStepped.Fire(step);
        teaseTimer += kTeaseStepGrowth;
        co_await engine::Wait(teaseTimer);
    }
}

// Reads `slot.level`, so that has to be filled in first. At level 3 of 10 in English the info name
// ends in " LVL 3", the amount is "3" and the label "level"; at level 10 the amount reads "max"
// while the name still carries the number. Level 0 shows the bare name.
void TalentsManager::SetSlotTexts(const DefinitionsManager::Talent& talent, SlotView& slot) {
    const bool finnish = SettingsManager::selectedLanguage == 1;
    const std::string name = SettingsManager::Translate(talent.name);
    slot.infoName = slot.level > 0 ? name + (finnish ? " TASO " : " LVL ") + std::to_string(slot.level) : name;
    slot.infoDesc = SettingsManager::Translate(talent.desc);
    slot.levelAmount = slot.level > 0 ? std::to_string(slot.level) : "";
    if (slot.level == talent.maxTalentLevel) slot.levelAmount = "max";
    slot.levelLabel = slot.level > 0 ? (finnish ? "taso" : "level") : "";
}

void TalentsManager::Retranslate() {
    // A roulette under way rebuilds the view when it lands.
    const auto* talents = Talents();
    // Slots and talents are paired by position, so a view whose slot count differs, such as one
    // not built yet, is left alone.
    if (upgradingInProgress || !talents || talents->size() != view.slots.size()) return;
    for (size_t i = 0; i < talents->size(); ++i) SetSlotTexts((*talents)[i], view.slots[i]);
    Announce();
}

// Rebuilds the whole view from the stored levels and ends a roulette that is still stepping. Slots
// are added in the order of the definitions, so a slot's position equals its talent's index.
// `force` is passed on for this one announcement.
void TalentsManager::UpdateTalentsScreen(bool force) {
    StopWaitingTease();

    view.slots.clear();
    if (const auto* talents = Talents()) {
        for (const auto& talent : *talents) {
            SlotView slot;
            const int32_t level = GetTalentLevel(talent);
            slot.image = talent.talentImage;
            slot.level = level;
            slot.maxLevel = talent.maxTalentLevel;
            slot.countRequirement = talent.talentCountRequirement;
            SetSlotTexts(talent, slot);
            // A maximum of 0 gives an empty gauge instead of a division by zero; level 3 of 10
            // gives 0.3.
            slot.fill = talent.maxTalentLevel > 0
                            ? static_cast<float>(level) / static_cast<float>(talent.maxTalentLevel)
                            : 0.0f;
            view.slots.push_back(std::move(slot));
        }
    }
    view.upgradesMade = GetPreviousUpgradesCount();
    view.upgradesTotal = GetTotalUpgradesCount();
    // No open talent means that all are complete or that the rest still need more upgrades. The
    // price text is not touched in that case and keeps its last value.
    if (GetAvailableUpgradeAmount(false) <= 0) {
        view.upgrade = UpgradeState::Locked;
    } else {
        view.upgrade = UpgradeState::Button;
        view.price = UtilitiesManager::HandleBigNumbers(GetTalentUpgradePrice(view.upgradesMade), false) + " " +
                     std::string(CollectionManager::currencyTmproId);
    }
    view.force = force;
    view.hideEffects = true;
    // When set, the flag hides the infos on a single refresh and is then used up.
    view.hideInfos = disableTalentInfosForTheFirsTime;
    disableTalentInfosForTheFirsTime = false;
    Announce();
}

void TalentsManager::OpenTalentsScreen() {
    // Set before the refresh, so that the announcement made there already shows the screen as
    // open.
    view.open = true;
    UpdateTalentsScreen(true);
    if (NotiBallsManager::instance) NotiBallsManager::instance->UpdateNotiBalls();
}

void TalentsManager::CloseTalentsScreen() {
    // Refused while a roulette steps or its landing pause lasts; the caller gets no sign of it,
    // and the view stays open.
    if (upgradingInProgress) return;
    view.open = false;
    Announce();
    if (NotiBallsManager::instance) NotiBallsManager::instance->UpdateNotiBalls();
}
