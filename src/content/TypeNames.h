#pragma once
// The item and stat type names as the content files spell them, in the order of
// DefinitionsManager's itemType and statType.
#include <array>
#include <string_view>

struct TypeNames {
    static constexpr std::array<std::string_view, 5> kItemTypes = {"Character", "Weapon0", "Weapon1", "Weapon2",
                                                                   "Weapon3"};
    static constexpr std::array<std::string_view, 10> kStatTypes = {"MovementSpeed",
                                                                    "FireRate",
                                                                    "Velocity",
                                                                    "Range",
                                                                    "BonusXp",
                                                                    "BonusCoins",
                                                                    "MovementSpeedPercentage",
                                                                    "FireRatePercentage",
                                                                    "VelocityPercentage",
                                                                    "RangePercentage"};

    // The name's place in `names`, -1 when it is not there.
    template <size_t N>
    static constexpr int IndexOf(const std::array<std::string_view, N>& names, std::string_view name) {
        for (size_t i = 0; i < N; ++i)
            if (names[i] == name) return static_cast<int>(i);
        return -1;
    }
};
