#pragma once
// Which parts of the screen were drawn on since a moment, kept coarsely in square tiles: the
// painter marks what each drawing may have touched, and the floor is put back only there.
#include <cstdint>
#include <vector>

namespace engine {

class DirtyTiles {
public:
    static constexpr int kTile = 16;  // pixels on a side

    struct Span {
        int x0, x1;  // pixels, x1 past the end
    };

    void Resize(int width, int height);
    void Clear();
    // Marks every tile the rect [x0, x1) x [y0, y1) reaches, clipped to the screen.
    void Mark(int x0, int y0, int x1, int y1);
    void MarkAll() { Mark(0, 0, width_, height_); }
    bool any() const { return any_; }
    // The marked stretches of the tile row holding pixel row `y`, left to right, merged.
    const std::vector<Span>& RowSpans(int y);

private:
    int width_ = 0, height_ = 0;
    int columns_ = 0, rows_ = 0;
    std::vector<uint8_t> marked_;  // one byte a tile, row by row
    bool any_ = false;
    int spansRow_ = -1;  // the tile row `spans_` was made for
    std::vector<Span> spans_;
};

}  // namespace engine
