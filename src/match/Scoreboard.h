#pragma once
// The in-match scoreboard: the three longest live streaks, top first, and the king (the top one
// from two kills on) with the marker that points at him from the view's edge. It reads and keeps
// the match state on the GameManager it serves (the table, the rows as drawn, the king).
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "match/KillstreakTable.h"

class GameManager;

class Scoreboard {
public:
    // One row as last drawn (also without an interface).
    struct Row {
        std::string id;
        std::string name;
        std::string pos;
        std::string score;
        bool king = false;
    };

    explicit Scoreboard(GameManager& gm) : gm_(gm) {}

    // `action` "Reset" empties the table, "Kill" counts one for `playerId`, "Clear" drops it; then
    // the rows, the king and every body's crown are drawn anew.
    void Apply(const std::string& playerId, const std::string& action);
    // Shows the marker while the king stands outside the camera's view, at the view's edge.
    void UpdateKingMarker();

private:
    // Room for a match of `fighters`: a kill then redraws the board without allocating.
    void Reserve(size_t fighters);

    static constexpr size_t kRows = 3;
    GameManager& gm_;
    std::array<Row, kRows> spare_;
    std::vector<const KillstreakTable::Entry*> ranking_;  // scratch
    std::string lastKingId_;
};
