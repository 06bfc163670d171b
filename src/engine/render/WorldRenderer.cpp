/*
 * Draws a scene tree's sprites back to front in one pass. Draw fits the camera to the painter, has
 * Collect walk the tree and sort what it finds, then culls each sprite and paints its shadow just
 * before the sprite itself. The entry and result vectors are members refilled on each call, so a
 * list from Collect lasts only until the next one.
 */
#include "engine/render/WorldRenderer.h"

#include "engine/render/SdlPainter.h"

#include <algorithm>
#include <cmath>

namespace engine {

// The sprite's own alpha fades its shadow too: when the two alphas multiply to 1, the result is 1
// - 0.55 * 0.3 = 0.835.
Color WorldRenderer::ShadowTint(const SpriteRenderer& sr) {
    Color sc = sr.shadowColor;
    sc.a *= sr.color.a;
    // As dark in the middle as the two soft layers it replaces (0.7 over 0.45 of the colour).
    return sc.WithAlpha(1 - (1 - sc.a * 0.45f) * (1 - sc.a * 0.7f));
}

void WorldRenderer::Visit(SceneObject& o) {
    if (!o.activeSelf() || o.destroyed()) return;
    for (auto& b : o.behaviours())
        if (auto* sr = dynamic_cast<SpriteRenderer*>(b.get()); sr && sr->sprite && sr->enabled())
            entries_.push_back({sr, static_cast<int>(entries_.size())});
    // Children come after their parent, so at equal sorting orders they are painted over it.
    for (auto& c : o.children()) Visit(*c);
}

const std::vector<SpriteRenderer*>& WorldRenderer::Collect(SceneObject& root) {
    entries_.clear();
    ordered_.clear();
    // Visit tests only each object's own flag, so an inactive ancestor above the root has to be
    // caught here.
    if (root.activeInHierarchy()) Visit(root);
    // Tree index breaks ties, so std::sort (no buffer) gives the stable order.
    std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
        if (a.renderer->sortingOrder != b.renderer->sortingOrder)
            return a.renderer->sortingOrder < b.renderer->sortingOrder;
        return a.treeIndex < b.treeIndex;
    });
    for (auto& e : entries_) ordered_.push_back(e.renderer);
    return ordered_;
}

void WorldRenderer::Draw(SceneObject& root, Camera& camera, Painter& painter) {
    auto* sdl = dynamic_cast<SdlPainter*>(&painter);
    camera.SetViewport(painter.canvasSize(), sdl ? sdl->CanvasScale() : camera.canvasScale());
    const auto& list = Collect(root);
    float ppu = camera.PixelsPerUnit();
    Rect view = camera.VisibleWorldRect();
    drawn_ = 0;
    for (SpriteRenderer* sr : list) {
        const SceneObject& o = sr->object();
        const Sprite& s = *sr->sprite;
        Vec2 pos = o.worldPosition();
        Vec2 scale = o.worldScale();
        float rot = o.worldRotation();
        // Bounding circle around the pivot, for culling.
        float reach = ((s.size * 0.5f).Length() + s.pivot.Length()) * std::max(std::fabs(scale.x), std::fabs(scale.y));
        // Added after scaling because the offset is applied to the world position unscaled. A 6 by
        // 8 sprite with a zero pivot at scale 2 reaches 10, plus the offset's length.
        if (sr->shadow) reach += sr->shadowOffset.Length();
        if (pos.x + reach < view.x || pos.x - reach > view.x + view.w || pos.y + reach < view.y ||
            pos.y - reach > view.y + view.h)
            continue;
        Vec2 px{scale.x * ppu * (sr->flipX ? -1.0f : 1.0f), scale.y * ppu};
        if (sr->shadow) {
            // One layer, a little wider than the sprite.
            painter.DrawSpriteAt(s, camera.WorldToCanvas(pos + sr->shadowOffset), px * kShadowSpread, ShadowTint(*sr),
                                 rot, true);
        }
        // DrawBackdrop is given no rotation, so a turned backdrop takes the ordinary path.
        if (sr->backdrop && rot == 0)
            painter.DrawBackdrop(s, camera.WorldToCanvas(pos), px, sr->color);
        else
            painter.DrawSpriteAt(s, camera.WorldToCanvas(pos), px, sr->color, rot, false);
        ++drawn_;
    }
}

}  // namespace engine
