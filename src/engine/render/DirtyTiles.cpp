/*
 * Keeps one byte per 16-pixel tile of the screen and turns the marked ones back into pixel
 * stretches, a tile row at a time. Resize sets the grid and comes before Mark, which clips to that
 * size. Changing the marks resets `spansRow_`, so RowSpans rebuilds its cached list.
 */
#include "engine/render/DirtyTiles.h"

#include <algorithm>

namespace engine {

void DirtyTiles::Resize(int width, int height) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    // Rounds up so that a partial edge tile counts: width 100 gives 115 / 16 = 7 columns.
    columns_ = (width_ + kTile - 1) / kTile;
    rows_ = (height_ + kTile - 1) / kTile;
    marked_.assign(static_cast<size_t>(columns_) * rows_, 0);
    any_ = false;
    spansRow_ = -1;
}

void DirtyTiles::Clear() {
    if (any_) std::fill(marked_.begin(), marked_.end(), uint8_t{0});
    any_ = false;
    spansRow_ = -1;
}

void DirtyTiles::Mark(int x0, int y0, int x1, int y1) {
    x0 = std::max(x0, 0), y0 = std::max(y0, 0);
    x1 = std::min(x1, width_), y1 = std::min(y1, height_);
    if (x0 >= x1 || y0 >= y1) return;
    // The ends are exclusive, hence the - 1: x from 10 to 32 marks columns 0 and 1, not 2.
    const int c0 = x0 / kTile, c1 = (x1 - 1) / kTile, r0 = y0 / kTile, r1 = (y1 - 1) / kTile;
    for (int r = r0; r <= r1; ++r) {
        uint8_t* row = marked_.data() + static_cast<size_t>(r) * columns_;
        std::fill(row + c0, row + c1 + 1, uint8_t{1});
    }
    any_ = true;
    spansRow_ = -1;
}

const std::vector<DirtyTiles::Span>& DirtyTiles::RowSpans(int y) {
    const int r = y / kTile;
    if (r == spansRow_) return spans_;
    spansRow_ = r;
    spans_.clear();
    if (!any_ || r < 0 || r >= rows_) return spans_;
    const uint8_t* row = marked_.data() + static_cast<size_t>(r) * columns_;
    for (int c = 0; c < columns_;) {
        if (!row[c]) {
            ++c;
            continue;
        }
        int end = c + 1;
        while (end < columns_ && row[end]) ++end;
        spans_.push_back({c * kTile, std::min(end * kTile, width_)});
        c = end;
    }
    return spans_;
}

}  // namespace engine
