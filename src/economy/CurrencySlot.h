#pragma once
// Display state of one top-bar balance counter. The wallet sets these fields on every change of
// coins or gems; the counter's own animation (gliding number, flying icons, tick sound) comes
// with the currency display.
#include <cstdint>

struct CurrencySlot {
    int32_t amount = 0;            // the true balance the counter moves toward
    bool updatingAmount2 = false;  // still moving toward `amount`
    float visualAmountDelay = 0;   // seconds before the shown value may move
    float visualAmount = 0;        // leading value (drives the flying icons)
    float visualAmount2 = 0;       // shown value
};
