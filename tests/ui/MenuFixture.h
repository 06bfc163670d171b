#pragma once
// A swipe menu of five sections on a 1920 x 1080 canvas, each section holding one button, the
// middle one also a vertical list, with the event system reading its own input. Swipes are
// given as a share of the menu's whole travel and a duration, horizontally or vertically.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "ui/MenuElement.h"
#include "ui/MenuSystem.h"
#include "ui/ScreenStyle.h"
#include "ui/ScrollRectEx.h"

namespace menutest {

using engine::SceneObject;
using engine::Vec2;
namespace ui = engine::ui;

class MenuTest : public ::testing::Test {
protected:
    static constexpr int kSections = 5;
    static constexpr float kFrame = 1.0f / 60.0f;

    // Builds the menu along the asked axis and runs its first frame (it starts on the middle).
    void Build(bool horizontal = true) {
        engine::Time::Reset();
        auto& root = scene.root();
        events = &root.CreateChild("EventSystem").AddBehaviour<ui::EventSystem>(&input);
        SceneObject& canvas = root.CreateChild("Canvas");
        canvas.AddBehaviour<ui::Canvas>();
        SceneObject& view = ScreenStyle::Stretched(canvas, "MenuView");
        menu = &view.AddBehaviour<MenuSystem>();
        menu->horizontal = horizontal;
        SceneObject& content = ScreenStyle::Stretched(view, "Content");
        menu->contentToMove = content.GetBehaviour<ui::RectTransform>();
        menu->forceToHoriIndexAtStart = 2;
        for (int i = 0; i < kSections; ++i) {
            SceneObject& section = ScreenStyle::Element(content, "Section" + std::to_string(i), {0, 1}, {10, 10});
            groups.push_back(&section.AddBehaviour<ui::CanvasGroup>());
            auto& element = section.AddBehaviour<MenuElement>();
            element.horizontal = horizontal;
            SceneObject& body = ScreenStyle::Stretched(section, "Body");
            element.contentToScale = element.contentToDisable = &body;
            elements.push_back(&element);
            bodies.push_back(&body);
            SceneObject& b = ScreenStyle::Element(body, "Button", {0.5f, 0.5f}, {300, 120}, {0, -300});
            b.AddBehaviour<ui::Image>();
            auto& button = b.AddBehaviour<ui::Button>();
            button.onClick.AddListener([this, i] { clicks.push_back(i); });
        }
        // A list that scrolls up and down inside the middle section.
        SceneObject& listView = ScreenStyle::Element(*bodies[2], "List", {0.5f, 0.5f}, {800, 400}, {0, 150});
        list = &listView.AddBehaviour<ScrollRectEx>();
        list->inertia = false;
        listView.AddBehaviour<ui::Image>();
        SceneObject& rows = ScreenStyle::Element(listView, "Rows", {0, 1}, {800, 2000}, {0, 0}, {0, 1});
        list->content = rows.GetBehaviour<ui::RectTransform>();
        Frames(1);
    }

    void Frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) {
            loop.RunFrame(dt);
            input.NewFrame();
        }
    }
    // Lets the easing arrive.
    void Settle() { Frames(240); }

    float Travel() const { return (kSections - 1) * (menu->horizontal ? 1920.0f : 1080.0f); }
    // A finger moving the view on by `share` of the travel (positive: towards the later
    // sections) over `seconds`, pressed at `at`.
    void Swipe(float share, float seconds, Vec2 at = {960, 900}) {
        const float px = -share * Travel();
        const Vec2 step = menu->horizontal ? Vec2{px, 0} : Vec2{0, px};
        input.InjectPointerDown(1, at);
        Frames(1);
        input.InjectPointerMove(1, at + step * 0.5f);
        Frames(1);
        const int frames = std::max(0, static_cast<int>(std::lround(seconds / kFrame)) - 1);
        Frames(frames);
        input.InjectPointerMove(1, at + step);
        input.InjectPointerUp(1, at + step);
        Frames(1);
    }
    int InputSection() const {
        int n = 0, which = -1;
        for (int i = 0; i < kSections; ++i)
            if (groups[static_cast<size_t>(i)]->interactable) {
                ++n;
                which = i;
            }
        return n == 1 ? which : -1;
    }

    engine::Scene scene;
    engine::FrameLoop loop{scene};
    engine::Input input;
    ui::EventSystem* events = nullptr;
    MenuSystem* menu = nullptr;
    ScrollRectEx* list = nullptr;
    std::vector<ui::CanvasGroup*> groups;
    std::vector<MenuElement*> elements;
    std::vector<SceneObject*> bodies;
    std::vector<int> clicks;
};

}  // namespace menutest
