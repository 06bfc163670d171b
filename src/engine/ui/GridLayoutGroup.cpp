/*
 * Arranges children in equal cells, replacing their own sizes with cellSize. ApplyLayout fits the
 * element to PreferredSize first, then counts columns, aligns the whole block in the padded area
 * and pins each child to its cell.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

int GridLayoutGroup::Columns() const {
    if (columnCount > 0) return columnCount;
    auto* fitter = object().GetBehaviour<ContentSizeFitter>();
    auto* rt = object().GetBehaviour<RectTransform>();
    if (!rt || (fitter && fitter->enabled() && fitter->fitWidth))
        return std::max(1, static_cast<int>(Items().size()));  // a width that follows the content: one row
    float inner = rt->size().x - padding.left - padding.right;
    float step = cellSize.x + spacing.x;
    // The last column has no gap after it, so one spacing is added before dividing: inner 320 with
    // cells 100 and spacing 10 gives 330 / 110 = 3 columns.
    return std::max(1, step > 0 ? static_cast<int>(std::floor((inner + spacing.x) / step)) : 1);
}

Vec2 GridLayoutGroup::PreferredSize() const {
    int n = static_cast<int>(Items().size());
    int cols = std::min(Columns(), std::max(n, 1));
    // Rounds up so a part-filled row counts: 7 items in 3 columns give (7 + 2) / 3 = 3.
    int rows = n == 0 ? 0 : (n + cols - 1) / cols;
    float w = n == 0 ? 0 : cols * cellSize.x + (cols - 1) * spacing.x;
    float h = rows == 0 ? 0 : rows * cellSize.y + (rows - 1) * spacing.y;
    return {w + padding.left + padding.right, h + padding.top + padding.bottom};
}

void GridLayoutGroup::ApplyLayout() {
    auto* rt = object().GetBehaviour<RectTransform>();
    if (!rt) return;
    FitToContent(PreferredSize());
    const int cols = Columns();  // before Items(): both fill the same buffer
    const auto& items = Items();
    if (items.empty()) return;
    int n = static_cast<int>(items.size());
    // A lone short row is aligned by the cells it uses; with several rows, a short last row starts
    // at the block's left edge.
    int usedCols = std::min(cols, n);
    int rows = (n + cols - 1) / cols;
    Vec2 block{usedCols * cellSize.x + (usedCols - 1) * spacing.x, rows * cellSize.y + (rows - 1) * spacing.y};
    Vec2 own = rt->size();
    Vec2 inner{own.x - padding.left - padding.right, own.y - padding.top - padding.bottom};
    Vec2 origin{padding.left + (inner.x - block.x) * AlignX(), padding.top + (inner.y - block.y) * AlignY()};
    for (int i = 0; i < n; ++i) {
        int col = i % cols, row = i / cols;
        Vec2 topLeft = origin + Vec2{col * (cellSize.x + spacing.x), row * (cellSize.y + spacing.y)};
        PlaceChild(*items[i].rect, topLeft, cellSize);
    }
}

}  // namespace engine::ui
