#pragma once
// A rectangle of grid cells, corners included: where a collider is filed in a SweepGrid.
namespace engine {

struct GridCells {
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // none
    bool operator==(const GridCells&) const = default;
};

}  // namespace engine
