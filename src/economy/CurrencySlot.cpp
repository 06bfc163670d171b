/*
 * Animates a balance with two gliding values. visualAmount starts moving at once and launches the
 * icons; visualAmount2 waits out the delay and supplies the drawn text and the ticks. ReceiveInfo
 * sets the target and wakes the counter, and Step moves both values until the drawn number equals
 * the balance, then lets it sleep.
 */
#include "economy/CurrencySlot.h"

#include "engine/core/Random.h"
#include "engine/ui/Text.h"
#include "match/AudioManager.h"
#include "match/UtilitiesManager.h"
#include "progression/CollectionManager.h"

CurrencySlot::~CurrencySlot() {
    // The wallet holds its counters; one that goes away is no longer counted on.
    if (auto* wallet = CollectionManager::instance) {
        if (wallet->currencySlot == this) wallet->currencySlot = nullptr;
        if (wallet->specialCurrencySlot == this) wallet->specialCurrencySlot = nullptr;
    }
}

void CurrencySlot::ReceiveInfo(int32_t newAmount, bool forceUpdate, bool delay) {
    amount = newAmount;
    updatingAmount2 = true;
    visualAmountDelay = delay ? 0.75f : 0.0f;
    // Forcing skips the glide, but the text is still written by the next Step.
    if (forceUpdate) visualAmount = visualAmount2 = static_cast<float>(newAmount);
}

void CurrencySlot::PressSlot() {
    if (auto* store = StoreManager::instance)
        store->OpenOffersScreen(StoreManager::PurchaseTypeName(currency), 0, true);
}

void CurrencySlot::Update(float dt) { Step(dt); }

void CurrencySlot::Step(float dt) {
    if (!updatingAmount || !updatingAmount2) return;
    const float target = static_cast<float>(amount);
    const int before = engine::Random::RoundToInt(visualAmount);
    // Closes a share of the remaining gap: at speed 6 and dt 1/60 that is a tenth, so 0 toward
    // 1000 goes 100, 190, 271.
    visualAmount += (target - visualAmount) * (dt * valuesUpdatingSpeed);
    visualAmountDelay -= dt;
    if (visualAmountDelay <= 0) {
        visualAmount2 += (target - visualAmount2) * (dt * valuesUpdatingSpeed);
        // Large balances snap for the last thousand.
        if (amount > 250000 && visualAmount2 != target && target - visualAmount2 < 1000) visualAmount2 = target;
    }
    const int after = engine::Random::RoundToInt(visualAmount);
    if (timeSinceLastAdd > 0) timeSinceLastAdd -= dt;
    if (timeSinceLastSoundAndAnim > 0) timeSinceLastSoundAndAnim -= dt;
    // Only a climb past a whole unit launches an icon, at most one per 0.05 seconds. Despite its
    // name, the timer counts down.
    if (before < after && timeSinceLastAdd <= 0) {
        timeSinceLastAdd = 0.05f;
        ++iconsLaunched;
        if (auto* wallet = CollectionManager::instance) wallet->HandleAddAnim(nullptr, addAnimGoal);
    }
    const int shown = engine::Random::RoundToInt(visualAmount2);
    const std::string next = UtilitiesManager::HandleBigNumbers(shown, false);
    // Compares formatted texts, so a change that leaves the drawn text alike stays silent, as does
    // a falling balance.
    if (next != amountText && timeSinceLastSoundAndAnim <= 0 && visualAmount2 < target) {
        if (auto* audio = AudioManager::instance) audio->PlayRequestedClip(addSound, 0.5f);
        ++ticksPlayed;
        timeSinceLastSoundAndAnim = 0.1f;
    }
    amountText = next;
    if (text) {
        text->text = next;
        if (shown != 0) text->color.a = 1;
    }
    // Tested after the text is written, so the final number is already drawn when the counter goes
    // to sleep.
    if (shown == amount) updatingAmount2 = false;
}
