#pragma once
// An opaque picture (the arena's floor) kept as runs along each row: stretches of one colour,
// and the rest (edges, thin lines) as the pixels themselves. Copied onto a 32-bit target, one
// colour fills as fast as a clear; and when the target still shows the picture from the last
// copy, moved by whole pixels, only what differs is written: the stretches whose colour changed
// under the move and the places drawn on since (the caller marks them).
#include <cstdint>
#include <vector>

namespace engine {

class DirtyTiles;

class BackdropPicture {
public:
    // Runs of one colour shorter than this are kept as pixels.
    static constexpr int kMinSolid = 8;

    struct Target {
        uint32_t* pixels;
        int pitch;  // in pixels
        int w, h;
    };

    // From pixels already in the target's format, `pitch` pixels a row.
    BackdropPicture(const uint32_t* pixels, int w, int h, int pitch);

    int width() const { return w_; }
    int height() const { return h_; }
    // Told apart from a picture made later at the same address.
    uint64_t serial() const { return serial_; }
    bool Covers(const Target& t, int x, int y) const { return x <= 0 && y <= 0 && x + w_ >= t.w && y + h_ >= t.h; }

    // Writes the picture with its top left at (x, y), inside [x0, x1) x [y0, y1) of the target.
    void Copy(const Target& t, int x, int y, int x0, int y0, int x1, int y1) const;
    // The same where the picture covers the target and the target shows it at (oldX, oldY)
    // everywhere but the tiles marked in `drawn`: writes only where that is not already so.
    void Update(const Target& t, int x, int y, int oldX, int oldY, DirtyTiles& drawn) const;

private:
    struct Run {
        int32_t x = 0, end = 0;   // picture pixels, end past the last
        uint32_t colour = 0;      // one colour, when `pixels` is kNone
        uint32_t pixels = kNone;  // else its first pixel in pixels_
    };
    static constexpr uint32_t kNone = 0xffffffffu;
    const Run* FirstRunReaching(int row, int px) const;
    // Writes picture row `row` placed at x offset `x` into `line` over target pixels [from, to).
    void WriteRow(uint32_t* line, int row, int x, int from, int to) const;

    int w_ = 0, h_ = 0;
    uint64_t serial_ = 0;
    std::vector<uint32_t> rowStart_;  // first run of each row, and one past the last row
    std::vector<Run> runs_;
    std::vector<uint32_t> pixels_;
    std::vector<uint32_t> rowClass_;  // the first row with the same pixels
};

}  // namespace engine
