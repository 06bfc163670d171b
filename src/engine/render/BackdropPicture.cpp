/*
 * Holds a picture as rows of runs, solid stretches of one colour and literal stretches whose
 * pixels are stored one by one, so that drawing it is mostly fills and short copies. The
 * constructor does all the analysis: it cuts each row into runs and gives identical rows a shared
 * number. Copy draws a clipped part of it, while Update brings a target that already shows the
 * picture at an old position to a new one, writing little where the two agree. Both find their
 * place in a row by binary search over its runs, which cover the row without gaps, in ascending
 * order.
 */
#include "engine/render/BackdropPicture.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <unordered_map>

#include "engine/render/DirtyTiles.h"

namespace engine {

namespace {
// Atomic, so pictures built on different threads still get different serials. Counting starts at
// 1.
std::atomic<uint64_t> nextSerial{1};
}  // namespace

// Copies what it needs from `pixels`, so the buffer may go afterwards. `pitch` counts pixels, not
// bytes.
BackdropPicture::BackdropPicture(const uint32_t* pixels, int w, int h, int pitch)
    : w_(w), h_(h), serial_(nextSerial++) {
    rowStart_.reserve(static_cast<size_t>(h) + 1);
    for (int y = 0; y < h; ++y) {
        rowStart_.push_back(static_cast<uint32_t>(runs_.size()));
        const uint32_t* row = pixels + static_cast<size_t>(y) * pitch;
        int literal = -1;  // where the pixels kept one by one began
        auto endLiteral = [&](int at) {
            if (literal < 0) return;
            Run run;
            run.x = literal;
            run.end = at;
            run.pixels = static_cast<uint32_t>(pixels_.size());
            pixels_.insert(pixels_.end(), row + literal, row + at);
            runs_.push_back(run);
            literal = -1;
        };
        for (int x = 0; x < w;) {
            // A stretch shorter than kMinSolid opens a literal run or silently lengthens the open
            // one; only a long stretch or the row's end closes it.
            int end = x + 1;
            while (end < w && row[end] == row[x]) ++end;
            if (end - x >= kMinSolid) {
                endLiteral(x);
                Run run;
                run.x = x;
                run.end = end;
                run.colour = row[x];
                runs_.push_back(run);
            } else if (literal < 0) {
                literal = x;
            }
            x = end;
        }
        endLiteral(w);
    }
    // One entry past the last row, so that rowStart_[row + 1] ends every row's runs, the last
    // one's too.
    rowStart_.push_back(static_cast<uint32_t>(runs_.size()));

    // Rows the same to the pixel share a number: moved only up or down, such a row over its twin
    // needs nothing written. Between grid lines most rows are the same.
    rowClass_.resize(static_cast<size_t>(h));
    std::unordered_map<uint64_t, std::vector<int>> byHash;
    // Compares literal runs by their pixels, not their offsets into pixels_, which differ even
    // between equal rows.
    auto sameRows = [this](int a, int b) {
        const Run *ra = runs_.data() + rowStart_[a], *rb = runs_.data() + rowStart_[b];
        const uint32_t n = rowStart_[a + 1] - rowStart_[a];
        if (n != rowStart_[b + 1] - rowStart_[b]) return false;
        for (uint32_t i = 0; i < n; ++i, ++ra, ++rb) {
            if (ra->x != rb->x || ra->end != rb->end || (ra->pixels == kNone) != (rb->pixels == kNone)) return false;
            if (ra->pixels == kNone
                    ? ra->colour != rb->colour
                    : !std::equal(pixels_.data() + ra->pixels, pixels_.data() + ra->pixels + (ra->end - ra->x),
                                  pixels_.data() + rb->pixels))
                return false;
        }
        return true;
    };
    for (int y = 0; y < h; ++y) {
        uint64_t hash = 1469598103934665603ull;
        for (uint32_t r = rowStart_[y]; r < rowStart_[y + 1]; ++r) {
            const Run& run = runs_[r];
            for (uint32_t v : {uint32_t(run.x), uint32_t(run.end), run.colour}) hash = (hash ^ v) * 1099511628211ull;
            if (run.pixels != kNone)
                for (int i = 0; i < run.end - run.x; ++i) hash = (hash ^ pixels_[run.pixels + i]) * 1099511628211ull;
        }
        // The hash only narrows the candidates; sameRows decides, so a collision cannot merge
        // different rows.
        std::vector<int>& same = byHash[hash];
        const auto twin = std::find_if(same.begin(), same.end(), [&](int other) { return sameRows(y, other); });
        if (twin != same.end()) {
            rowClass_[y] = rowClass_[*twin];
        } else {
            rowClass_[y] = static_cast<uint32_t>(y);
            same.push_back(y);
        }
    }
}

// The first run ending beyond `px`, a column of the picture; a run ending exactly at `px` is
// passed over.
const BackdropPicture::Run* BackdropPicture::FirstRunReaching(int row, int px) const {
    const Run* first = runs_.data() + rowStart_[row];
    const Run* last = runs_.data() + rowStart_[row + 1];
    return std::upper_bound(first, last, px, [](int p, const Run& r) { return p < r.end; });
}

// `from` and `to` are target columns and must already lie inside the target. With x = -10, a
// literal run 5..40 and columns 0..20, a is 0 and copying starts 5 pixels into the run.
void BackdropPicture::WriteRow(uint32_t* line, int row, int x, int from, int to) const {
    const Run* end = runs_.data() + rowStart_[row + 1];
    for (const Run* r = FirstRunReaching(row, from - x); r < end && r->x + x < to; ++r) {
        const int a = std::max(from, r->x + x), b = std::min(to, r->end + x);
        if (r->pixels == kNone)
            std::fill(line + a, line + b, r->colour);
        else
            std::memcpy(line + a, pixels_.data() + r->pixels + (a - x - r->x), static_cast<size_t>(b - a) * 4);
    }
}

void BackdropPicture::Copy(const Target& t, int x, int y, int x0, int y0, int x1, int y1) const {
    x0 = std::max({x0, x, 0}), x1 = std::min({x1, x + w_, t.w});
    y0 = std::max({y0, y, 0}), y1 = std::min({y1, y + h_, t.h});
    // An empty width must stop here, as WriteRow could otherwise get a reversed range; an empty
    // height just skips the loop.
    if (x0 >= x1) return;
    for (int ty = y0; ty < y1; ++ty) WriteRow(t.pixels + static_cast<ptrdiff_t>(ty) * t.pitch, ty - y, x, x0, x1);
}

// The picture must cover the whole target at both the old and new positions: rows and runs are
// looked up without clipping.
void BackdropPicture::Update(const Target& t, int x, int y, int oldX, int oldY, DirtyTiles& drawn) const {
    const bool moved = x != oldX || y != oldY;
    for (int ty = 0; ty < t.h; ++ty) {
        uint32_t* line = t.pixels + static_cast<ptrdiff_t>(ty) * t.pitch;
        const int row = ty - y;
        // Spans drawn over no longer show the old picture, so they are rewritten in full, even
        // where the comparison below would find equal colours and skip.
        for (const DirtyTiles::Span& s : drawn.RowSpans(ty)) WriteRow(line, row, x, s.x0, s.x1);
        if (!moved) continue;
        // Moving y from -3 to -7 puts row 7 where row 3 was; if they share a class, the line is
        // already right.
        if (x == oldX && rowClass_[row] == rowClass_[ty - oldY]) continue;
        // Walk what the row shows now and what it is to show, together; a stretch that is one
        // colour in both, the same colour, stays as it is.
        const int oldRow = ty - oldY;
        const Run* n = FirstRunReaching(row, -x);
        const Run* o = FirstRunReaching(oldRow, -oldX);
        for (int px = 0; px < t.w;) {
            while (n->end + x <= px) ++n;
            while (o->end + oldX <= px) ++o;
            // Up to `to` neither picture changes run: with ends at 30 and 24, this step stops at
            // 24 and only the old run advances.
            const int to = std::min({n->end + x, o->end + oldX, t.w});
            if (n->pixels != kNone) {
                std::memcpy(line + px, pixels_.data() + n->pixels + (px - x - n->x), static_cast<size_t>(to - px) * 4);
            } else if (o->pixels != kNone || o->colour != n->colour) {
                std::fill(line + px, line + to, n->colour);
            }
            px = to;
        }
    }
}

}  // namespace engine
