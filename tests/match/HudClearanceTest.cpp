// The clearance works out each update's frames once per object and reuses them for the panels
// that share parents; whatever the interface looks like and however it changed since the last
// update, it must find a panel covering exactly where a plain walk of each part's parents does.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "match/HudClearance.h"

using engine::SceneObject;
using engine::Vec2;
using engine::ui::RectTransform;

namespace {

bool Reaches(const SceneObject& o, Vec2 fighter) {
    const engine::Rect r = RectTransform::CanvasRectOf(o);
    const float reach = HudClearance::kFighterReach;
    return engine::Rect{r.x - reach, r.y - reach, r.w + 2 * reach, r.h + 2 * reach}.Contains(fighter);
}

// What the panel's covering means, from fresh walks.
bool Covers(const HudClearance::Panel& panel, Vec2 fighter) {
    for (const SceneObject* part : panel.parts)
        if (part->activeInHierarchy() && Reaches(*part, fighter)) return true;
    for (const SceneObject* list : panel.lists) {
        if (!list->activeInHierarchy()) continue;
        for (auto& row : list->children())
            if (row->activeSelf() && Reaches(*row, fighter)) return true;
    }
    return false;
}

TEST(HudClearanceTest, CoveringMatchesFreshWalksThroughAnyInterfaceChange) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> unit(0, 1);
    auto range = [&](float lo, float hi) { return lo + (hi - lo) * unit(rng); };

    SceneObject root("Root");
    root.AddBehaviour<engine::ui::Canvas>().size = {1280, 720};
    std::vector<SceneObject*> objects{&root};
    std::vector<RectTransform*> rects;
    for (int i = 0; i < 30; ++i) {
        SceneObject& o = objects[rng() % objects.size()]->CreateChild("o");
        objects.push_back(&o);
        if (rng() % 6 == 0) continue;  // covers its parent's rect
        if (rng() % 12 == 0) {
            o.AddBehaviour<engine::ui::Canvas>().size = {range(300, 1900), range(200, 1100)};  // a canvas wins
        }
        rects.push_back(&o.AddBehaviour<RectTransform>());
    }
    auto shuffle = [&](RectTransform& rt) {
        rt.anchorMin = {range(0, 1), range(0, 1)};
        rt.anchorMax = rng() % 2 ? rt.anchorMin : Vec2{range(0, 1), range(0, 1)};
        rt.pivot = {range(0, 1), range(0, 1)};
        rt.sizeDelta = {range(-50, 300), range(-50, 200)};
        rt.anchoredPosition = {range(-400, 400), range(-300, 300)};
    };
    for (RectTransform* rt : rects) shuffle(*rt);

    HudClearance clearance;
    std::vector<HudClearance::Panel> panels(4);
    for (auto& p : panels) {
        for (int k = 0; k < 3; ++k) p.parts.push_back(objects[1 + rng() % (objects.size() - 1)]);
        p.lists.push_back(objects[1 + rng() % (objects.size() - 1)]);
        clearance.AddPanel(p);
    }
    Vec2 fighter;
    clearance.fighterCanvasPosition = [&] { return std::optional<Vec2>(fighter); };

    int covered = 0;
    for (int round = 0; round < 400; ++round) {
        // Rectangles change with no word to anyone, objects show, hide and scale.
        for (int change = 0; change < 3; ++change) shuffle(*rects[rng() % rects.size()]);
        SceneObject* o = objects[1 + rng() % (objects.size() - 1)];
        if (rng() % 3 == 0) o->SetActive(!o->activeSelf());
        if (rng() % 4 == 0) o->SetLocalScale({range(0.5f, 1.5f), range(0.5f, 1.5f)});
        fighter = {range(-100, 2000), range(-100, 1200)};
        clearance.Update(1.0f / 60);
        for (size_t i = 0; i < panels.size(); ++i) {
            const bool want = Covers(panels[i], fighter);
            ASSERT_EQ(clearance.covering(i), want) << "round " << round << ", panel " << i;
            covered += want;
        }
    }
    EXPECT_GT(covered, 50) << "the cases must include covering ones";
}

}  // namespace
