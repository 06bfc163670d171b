/*
 * Plays the economy one small step per frame, driven by Frame, which opens the asked screen once
 * or hands over to the menu or match routine. Those routines look at what is on screen now and do
 * one thing, so a spin or an offer spreads over several frames. Two flags keep the upgrade attempt
 * and the pack purchase to one try each, and busy() tells the caller when the errands are done.
 */
#include "app/EconomyDriver.h"

#include "account/DocumentKeys.h"
#include "economy/AdsManager.h"
#include "economy/SpinnerManager.h"
#include "economy/StoreManager.h"
#include "economy/TimersManager.h"
#include "engine/core/SceneObject.h"
#include "match/GameManager.h"
#include "progression/CollectionManager.h"
#include "progression/DefinitionsManager.h"

namespace {
constexpr const char* kScreens[] = {"store", "wheel", "spin", "consent", "advert", "offer", "topbar"};

// Without a TimersManager the amount reads as 0, which the callers take as nothing ready.
int64_t Allowance(const char* type) {
    return TimersManager::instance ? TimersManager::instance->GetMiscTimerInfo(type, "Amount") : 0;
}
}  // namespace

const char* EconomyDriver::ScreenNames() { return "store, wheel, spin, consent, advert, offer, topbar"; }

bool EconomyDriver::KnownScreen(const std::string& name) {
    for (const char* s : kScreens)
        if (name == s) return true;
    return false;
}

// Repeats the conditions under which Menu() would still act, so a change to an errand there needs
// the same change here. With a screen asked for there are no errands, so only something already
// running counts as busy.
bool EconomyDriver::busy() const {
    if (Underway()) return true;
    // Errands left in the menu: the upgrade attempt, a ready free spin, a pack the gems can buy.
    auto* store = StoreManager::instance;
    auto* wallet = CollectionManager::instance;
    if (!screen_.empty() || !store || !wallet) return false;
    const StoreManager::Product* pack = store->GetProductWithId("Coins0");
    return !triedUpgrade_ || Allowance("FreeSpinner") > 0 ||
           (!boughtPack_ && pack && wallet->RequestAmount(DocumentKeys::kSpecialCurrency) >= pack->purchaseCost);
}

bool EconomyDriver::Underway() const {
    auto* spinners = SpinnerManager::instance;
    auto* store = StoreManager::instance;
    auto* ads = AdsManager::instance;
    return (spinners && (spinners->spinningInProgress || spinners->view().screenShown)) ||
           (store && (store->consentView().shown || store->offerView().shown || store->IsStoreOpen())) ||
           (ads && ads->IsShowing());
}

void EconomyDriver::Frame(bool menuReady, bool inMatch) {
    // Waits for the first timer tick as well as the menu, and guarantees a store to the routines
    // below, which use it without a null check.
    if (!menuReady || !StoreManager::instance || !TimersManager::instance || TimersManager::instance->ticksRun == 0)
        return;
    if (!screen_.empty()) {
        OpenScreen();
        return;
    }
    if (inMatch)
        Match();
    else
        Menu();
}

void EconomyDriver::OpenScreen() {
    // Frame comes here every frame while a screen is asked for; without this flag the purchase or
    // the wallet change would be repeated each time.
    if (screenOpened_) return;
    screenOpened_ = true;
    auto* store = StoreManager::instance;
    auto* spinners = SpinnerManager::instance;
    auto* wallet = CollectionManager::instance;
    if (screen_ == "store") store->OpenStore();
    if (screen_ == "wheel" && spinners) spinners->OpenSpinnerScreen(false);
    if (screen_ == "spin" && spinners) spinners->OpenSpinnerScreen(true);
    // An advert takes both steps: the purchase request here, then the agreement on the next line.
    // Stopping after the first leaves the consent request standing.
    if (screen_ == "consent" || screen_ == "advert") store->BuyProduct(store->GetProductWithId("CoinAd"));
    if (screen_ == "advert") store->RewardedAdInfoAgree();
    // Subtracting the current balance makes the result the same whatever the player held: from 200
    // the change is -1580, which ends at -1380.
    if (screen_ == "offer" && wallet)
        wallet->ModifyAmount(DocumentKeys::kCurrency, -1380 - wallet->RequestAmount(DocumentKeys::kCurrency));
    if (screen_ == "topbar" && wallet) wallet->ModifyAmount(DocumentKeys::kCurrency, 500);
}

void EconomyDriver::Menu() {
    auto* store = StoreManager::instance;
    auto* spinners = SpinnerManager::instance;
    auto* wallet = CollectionManager::instance;
    if (!wallet) return;
    // Has to come before the Underway() test, which counts a shown offer as running: the other way
    // round the offer would never be closed and the menu would wait for good.
    if (store->offerView().shown) {
        ++offersSeen;
        store->CloseOfferScreen();
        return;
    }
    if (spinners && spinners->view().screenShown) {
        // A turning wheel is left alone; the screen closes on a later frame, once the spin has
        // ended.
        if (!spinners->spinningInProgress) spinners->CloseSpinnerScreen();
        return;
    }
    if (Underway()) return;
    // A new player cannot afford the first upgrade of the starting weapon: the offer screen opens.
    if (!triedUpgrade_) {
        // Set before the price is looked at, so a player who can afford the upgrade, or has no
        // weapon selected, also uses up the one attempt and busy() can settle.
        triedUpgrade_ = true;
        const auto* weapon = wallet->GetSelectedItemWithType(DefinitionsManager::itemType::Weapon0, 0);
        if (weapon && wallet->GetUpgradePrice(weapon) > wallet->RequestAmount(DocumentKeys::kCurrency)) {
            wallet->UpgradeItem(weapon);
            return;
        }
    }
    if (spinners && Allowance("FreeSpinner") > 0) {
        spinners->OpenSpinnerScreen(false);
        spinners->PressSpin();
        return;
    }
    const StoreManager::Product* pack = store->GetProductWithId("Coins0");
    // The flag holds this to one pack however many gems remain; with a cost of 50, a balance of
    // exactly 50 is enough.
    if (!boughtPack_ && pack && wallet->RequestAmount(DocumentKeys::kSpecialCurrency) >= pack->purchaseCost) {
        boughtPack_ = true;
        store->OpenStore();
        store->BuyProduct(pack);
        store->CloseStore();
    }
}

void EconomyDriver::Match() {
    auto* gm = GameManager::instance;
    auto* store = StoreManager::instance;
    if (!gm) return;
    // Agreeing comes first because an open consent screen makes Underway() true, which would block
    // the button below.
    if (store->consentView().shown) {
        store->RewardedAdInfoAgree();
        return;
    }
    // The button counts only while it and its parents are active, and a running advert holds back
    // a second press.
    const engine::SceneObject* triple = gm->hud.gameOverTripleRewardsButton;
    if (triple && triple->activeInHierarchy() && !Underway()) gm->TripleRewards();
}
