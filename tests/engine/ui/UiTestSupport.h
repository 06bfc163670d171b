#pragma once
// A drawing surface that records what the interface draws, and helpers to build element trees.
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/render/Painter.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/RectTransform.h"

namespace uitest {

using engine::Color;
using engine::Rect;
using engine::Vec2;

struct DrawCall {
    std::string kind;  // "rect", "sprite", "text", "clip", "unclip", "opacity", "unopacity"
    Rect rect;
    Color color;
    std::string text;  // text drawn, or the sprite's name
    float value = 0;   // opacity; a text's font size
};

class RecordingPainter : public engine::Painter {
public:
    Vec2 size{1920, 1080};
    std::vector<DrawCall> calls;

    Vec2 canvasSize() const override { return size; }
    void FillRect(const Rect& r, Color c) override { calls.push_back({"rect", r, c, {}, 0}); }
    void DrawSprite(const engine::Sprite& s, const Rect& dst, Color tint, float) override {
        calls.push_back({"sprite", dst, tint, s.name, 0});
    }
    void DrawText(std::string_view richText, const Rect& box, const engine::TextStyle& style) override {
        calls.push_back({"text", box, style.color, std::string(richText), style.fontSize});
    }
    // Ten pixels per byte, one line.
    Vec2 MeasureText(std::string_view richText, const engine::TextStyle& style, float) override {
        return {10.0f * static_cast<float>(richText.size()), style.fontSize};
    }
    void PushClip(const Rect& r) override { calls.push_back({"clip", r, {}, {}, 0}); }
    void PopClip() override { calls.push_back({"unclip", {}, {}, {}, 0}); }
    void PushOpacity(float a) override { calls.push_back({"opacity", {}, {}, {}, a}); }
    void PopOpacity() override { calls.push_back({"unopacity", {}, {}, {}, 0}); }

    std::vector<std::string> Kinds() const {
        std::vector<std::string> out;
        for (auto& c : calls) out.push_back(c.kind);
        return out;
    }
};

// An element whose rect on the canvas is {x, y, w, h} (y down) when its parent covers the canvas.
inline engine::ui::RectTransform& AddElement(engine::SceneObject& parent, const std::string& name, Rect r) {
    auto& o = parent.CreateChild(name);
    auto& rt = o.AddBehaviour<engine::ui::RectTransform>();
    rt.Place({0, 1}, {r.w, r.h}, {r.x, -r.y}, {0, 1});
    return rt;
}

// Records every pointer event it gets as "down", "up", "click", "begin", "drag", "end".
class Probe : public engine::Behaviour,
              public engine::ui::IPointerDownHandler,
              public engine::ui::IPointerUpHandler,
              public engine::ui::IPointerClickHandler,
              public engine::ui::IBeginDragHandler,
              public engine::ui::IDragHandler,
              public engine::ui::IEndDragHandler {
public:
    std::vector<std::string> events;
    std::vector<engine::ui::PointerEvent> drags;
    bool useThreshold = true;

    void OnPointerDown(const engine::ui::PointerEvent&) override { events.push_back("down"); }
    void OnPointerUp(const engine::ui::PointerEvent&) override { events.push_back("up"); }
    void OnPointerClick(const engine::ui::PointerEvent&) override { events.push_back("click"); }
    void OnBeginDrag(const engine::ui::PointerEvent&) override { events.push_back("begin"); }
    void OnDrag(const engine::ui::PointerEvent& e) override {
        events.push_back("drag");
        drags.push_back(e);
    }
    void OnEndDrag(const engine::ui::PointerEvent&) override { events.push_back("end"); }
    bool UseDragThreshold() const override { return useThreshold; }
};

inline bool Near(const Rect& a, const Rect& b, float eps = 0.01f) {
    return std::abs(a.x - b.x) < eps && std::abs(a.y - b.y) < eps && std::abs(a.w - b.w) < eps &&
           std::abs(a.h - b.h) < eps;
}

}  // namespace uitest
