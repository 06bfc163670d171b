#pragma once
// What a collider is, and which kinds touch each other. Box2D and the sweeps of swept colliders
// filter on these bits; ray casts see every kind unless given a mask (a danger sensor touches
// nothing and is found by rays alone).
#include <cstdint>

namespace engine {

enum class ColliderCategory : uint16_t {
    Default = 1 << 0,       // pickups, generic triggers
    Wall = 1 << 1,          // obstacles and the arena's edge
    Fighter = 1 << 2,       // a fighter's solid body
    HitBox = 1 << 3,        // the part of a fighter that pellets hit
    DangerSensor = 1 << 4,  // a bot's warning zone, seen by ray casts only
    Pellet = 1 << 5,
    WallsOnly = 1 << 6,  // a solid body that walls stop and everything else passes (a bot's)
};

constexpr uint16_t CategoryBits(ColliderCategory c) { return static_cast<uint16_t>(c); }

// Every category: what a ray cast sees unless told otherwise.
constexpr uint16_t kAnyCategory = 0xFFFF;

// The categories a collider of category `c` touches. Kept symmetric: a pair touches when each
// lists the other.
constexpr uint16_t CategoryMask(ColliderCategory c) {
    using C = ColliderCategory;
    switch (c) {
        case C::Default:
            return CategoryBits(C::Default) | CategoryBits(C::Wall) | CategoryBits(C::Fighter) |
                   CategoryBits(C::HitBox);
        case C::Wall:
            return CategoryBits(C::Default) | CategoryBits(C::Fighter) | CategoryBits(C::Pellet) |
                   CategoryBits(C::WallsOnly);
        case C::Fighter:
            return CategoryBits(C::Default) | CategoryBits(C::Wall) | CategoryBits(C::Fighter);
        case C::HitBox:
            // Not walls: the solid body beside it meets those, and a hit box along a wall would
            // only keep a contact Box2D updates every step for nobody.
            return CategoryBits(C::Default) | CategoryBits(C::Pellet);
        case C::DangerSensor:
            return 0;
        case C::Pellet:
            return CategoryBits(C::Wall) | CategoryBits(C::HitBox);
        case C::WallsOnly:
            return CategoryBits(C::Wall);
    }
    return 0;
}

constexpr bool CategoriesTouch(ColliderCategory a, ColliderCategory b) {
    return (CategoryMask(a) & CategoryBits(b)) != 0 && (CategoryMask(b) & CategoryBits(a)) != 0;
}

namespace detail {
constexpr bool MasksAreSymmetric() {
    constexpr int kCategories = 7;
    for (int i = 0; i < kCategories; ++i)
        for (int j = 0; j < kCategories; ++j) {
            auto a = static_cast<ColliderCategory>(1 << i), b = static_cast<ColliderCategory>(1 << j);
            if (((CategoryMask(a) & CategoryBits(b)) != 0) != ((CategoryMask(b) & CategoryBits(a)) != 0)) return false;
        }
    return true;
}
static_assert(MasksAreSymmetric(), "a one-sided mask would make pairs silently never touch");
}  // namespace detail

}  // namespace engine
