#pragma once
// Talent levels, stored under "Talents" as decimal text by talent index, and the one upgrade
// button of the talents screen: it buys a level for coins at a price that climbs with every
// upgrade made, draws which talent gains it among those that can still grow, and runs a short
// roulette over the candidate slots that slows down and lands on the drawn one.
//
// The screen draws from `view` whenever `viewChanged` fires and animates each roulette step that
// `teaseStepped` announces. Only the talents the screen has slots for (SetSlotCount) take part in
// the roulette; without any, only the levels, prices and the draw work.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "progression/DefinitionsManager.h"

#include "engine/core/Event.h"

namespace engine {
class Preferences;
struct Sprite;
}  // namespace engine

class TalentsManager : public engine::Behaviour {
public:
    static TalentsManager* instance;

    static constexpr int kPriceTableSize = 58;
    static constexpr int32_t kPriceBeyondTable = 999999999;
    static constexpr int kTeaseSteps = 9;  // eight roulette steps and the landing
    static constexpr float kTeaseStepGrowth = 0.075f;
    static constexpr float kLandingWait = 1.0f;
    static constexpr const char* kTeaseClip = "TalentSlotTease";
    static constexpr const char* kUpgradeClip = "TalentSlotUpgrade";
    static constexpr const char* kUpgradedHintKey = "guidTalUp";
    static constexpr const char* kTappedHintKey = "guidTalTap";

    // One talent as the screen shows it.
    struct SlotView {
        const engine::Sprite* image = nullptr;
        std::string levelAmount;  // the level, "max", or empty at level 0
        std::string levelLabel;   // "level" in the selected language, empty at level 0
        std::string infoName;
        std::string infoDesc;
        float fill = 0;  // the level's share of the maximum
        int32_t level = 0;
        int32_t maxLevel = 0;
        int32_t countRequirement = 0;
    };
    enum class UpgradeState { Button, Locked, Upgrading };
    struct View {
        bool open = false;
        std::vector<SlotView> slots;  // one per talent, in definition order
        UpgradeState upgrade = UpgradeState::Button;
        std::string price;  // the next upgrade's price with the coin icon
        int32_t upgradesMade = 0;
        int32_t upgradesTotal = 0;
        // For the change being announced only: set the gauges at once, hide every info bubble,
        // hide every landing burst.
        bool force = false;
        bool hideInfos = false;
        bool hideEffects = false;
    };
    // One roulette step: the talent whose slot it highlights; the last one lands.
    struct TeaseStep {
        int32_t talentIndex = -1;
        bool landed = false;
        bool showInfo = false;  // the landing opens the talent's bubble until the tap hint was given
    };

    TalentsManager();
    ~TalentsManager() override;

    // First frame: the screen's refresh at creation (gauges set at once, info bubbles hidden).
    void Start() override;

    // Index of the talent in DefinitionsManager::talents; -1 when it is not one of them.
    int32_t GetTalentIndex(const DefinitionsManager::Talent& talent) const;
    // The stored level, 0 when absent.
    int32_t GetTalentLevel(const DefinitionsManager::Talent& talent) const;
    void SetTalentLevel(int32_t talentIndex, int32_t talentLevel);

    // Sum of every talent's level: the upgrades made so far.
    int32_t GetPreviousUpgradesCount() const;
    // Sum of every talent's maxTalentLevel.
    int32_t GetTotalUpgradesCount() const;
    // In definition order, the talents below their maximum whose count requirement is met.
    std::vector<const DefinitionsManager::Talent*> GetAvailableTalents() const;
    // The number of available talents; with `onlyAffordable`, how many of the remaining upgrades
    // the coins pay for one after another (0 when no talent is available).
    int32_t GetAvailableUpgradeAmount(bool onlyAffordable) const;
    // Coins for the upgrade made after `forLevel` upgrades.
    static int32_t GetTalentUpgradePrice(int32_t forLevel);
    // Whether the coins pay for the next upgrade (the button's look; pressing it anyway opens the offers).
    bool CanAffordNextUpgrade() const;

    // The upgrade button.
    void UpgradeTalent();
    // The roulette: plays the steps of the tease order, slowing down, and lands on the last.
    engine::Sequence TeaseOrder();
    // Refreshes every slot and the upgrade button; `force` sets the gauges at once.
    void UpdateTalentsScreen(bool force);
    void OpenTalentsScreen();
    // Ignored while an upgrade's roulette runs (until a second after it lands).
    void CloseTalentsScreen();

    bool IsUpgradingInProgress() const { return upgradingInProgress; }
    // The talents of the roulette steps still to come, the last one the drawn talent.
    const std::vector<int32_t>& GetTeaseOrder() const { return teaseOrder; }
    int32_t GetTeaseCounter() const { return teaseCounter; }
    float GetTeaseTimer() const { return teaseTimer; }
    // The screen shows talents 0 .. count-1 in slots of their own.
    void SetSlotCount(int32_t count) { slotCount_ = count; }
    bool HasSlot(int32_t index) const { return index >= 0 && index < slotCount_; }

    View view;
    engine::Event<> viewChanged;
    engine::Event<const TeaseStep&> teaseStepped;
    // The local preference store for the hints; the CloudManager's when null.
    engine::Preferences* preferences = nullptr;

private:
    // Calls `visit(talent)` for each talent GetAvailableTalents lists, in its order.
    template <class Visit>
    void ForAvailableTalents(Visit visit) const;
    // A slot's name, description and level texts in the selected language, from slot.level.
    static void SetSlotTexts(const DefinitionsManager::Talent& talent, SlotView& slot);
    void Retranslate();  // a language change sets the slots' texts again
    engine::Subscription languageSub_;
    engine::Preferences* Prefs() const;
    void StopWaitingTease();
    void Announce();

    bool upgradingInProgress = false;
    bool disableTalentInfosForTheFirsTime = true;
    std::vector<int32_t> teaseOrder;
    float teaseTimer = 0;
    int32_t teaseCounter = 0;
    engine::SequenceHandle teaseHandle_;    // the roulette while it steps
    engine::SequenceHandle landingHandle_;  // its last second after landing
    int32_t slotCount_ = 0;
};
