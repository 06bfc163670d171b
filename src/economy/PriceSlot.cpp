/*
 * Turns a price view into what a card or button shows, touching only the parts that are set, so a
 * slot with just a free and an advert part works with the same call.
 */
#include "economy/PriceSlot.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"

void PriceSlot::UpdateSlot(const StoreManager::PriceView& price) {
    using T = StoreManager::purchaseType;
    const bool currency =
        price.shownKind == T::Currency || price.shownKind == T::SpecialCurrency || price.shownKind == T::Energy;
    if (normalPriceText) normalPriceText->text = price.normalPriceText;
    if (free) free->SetActive(price.shownKind == T::FREE);
    if (ad) ad->SetActive(price.shownKind == T::Ad);
    if (normal) normal->SetActive(currency);
    // A free or advert price turns both holders off; a currency price lights exactly one of those
    // present.
    if (linkedAffordableHolder) linkedAffordableHolder->SetActive(currency && price.affordable);
    if (notAffordableHolder) notAffordableHolder->SetActive(currency && !price.affordable);
}
