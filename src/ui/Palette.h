#pragma once
// The game's colours, shared by the match interface, the fighters and the menu screens.
#include "engine/core/Math.h"

struct Palette {
    // The art's outline colour (#1b1b2a): every outline and dark shadow drawn in code.
    static constexpr engine::Color kInk{0.106f, 0.106f, 0.165f, 1};

    // The menu screens.
    static constexpr engine::Color kSky{0.247f, 0.62f, 0.961f, 1};
    static constexpr engine::Color kSun{1.0f, 0.824f, 0.247f, 1};
    static constexpr engine::Color kOrange{1.0f, 0.576f, 0.165f, 1};
    static constexpr engine::Color kCoral{1.0f, 0.353f, 0.373f, 1};
    static constexpr engine::Color kGreen{0.298f, 0.851f, 0.392f, 1};
    static constexpr engine::Color kMint{0.667f, 0.949f, 0.706f, 1};
    static constexpr engine::Color kPaper{0.918f, 0.949f, 1.0f, 1};
    static constexpr engine::Color kWhite{1, 1, 1, 1};

    // The match interface: dark glass plates over the arena and the texts on them.
    static constexpr engine::Color kPlate{0.05f, 0.06f, 0.12f, 0.62f};
    static constexpr engine::Color kGold{1.0f, 0.82f, 0.2f, 1};
    static constexpr engine::Color kPaleText{0.78f, 0.82f, 0.9f, 1};
    static constexpr engine::Color kVictim{1.0f, 0.62f, 0.56f, 1};
    static constexpr engine::Color kXpBlue{0.55f, 0.85f, 1.0f, 1};
    static constexpr engine::Color kPlayGreen{0.32f, 0.78f, 0.36f, 1};
    static constexpr engine::Color kLeaveRed{0.86f, 0.28f, 0.27f, 1};
};
