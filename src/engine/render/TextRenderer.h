#pragma once
// SDL_ttf side of the painter: DejaVu fonts by pixel size, rich-text layout (wrapping, alignment,
// inline icons) and textures of rendered runs. Layouts and textures are cached with a bound, so a
// static label costs a lookup per frame.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Painter.h"
#include "engine/render/RichText.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace engine {

class SpanPicture;

inline constexpr const char* kRegularFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char* kBoldFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Laid-out text in screen pixels, relative to the top left of its bounds.
struct TextLayout {
    struct Item {
        std::string text;  // empty for an icon
        int sprite = -1;
        int pixelSize = 0;
        bool bold = false;
        Color color;
        int line = 0;
        float x = 0, y = 0, w = 0, h = 0;
    };
    std::vector<Item> items;
    std::vector<float> lineWidths;
    float width = 0, height = 0;
};

class TextRenderer {
public:
    // Fails with a message naming the font file when a DejaVu font is missing or unreadable.
    static std::unique_ptr<TextRenderer> Create(SDL_Renderer* renderer, std::string& error,
                                                const char* regularPath = kRegularFontPath,
                                                const char* boldPath = kBoldFontPath);
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // `scale` is screen pixels per canvas pixel; `wrapWidthPx` 0 means no wrapping.
    const TextLayout& Layout(std::string_view markup, const TextStyle& style, float scale, float wrapWidthPx);

    struct Glyphs {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
    };
    // White text (colour it with the texture colour mod); `outlinePx` > 0 renders the outline ring only.
    Glyphs Render(const std::string& text, int pixelSize, bool bold, int outlinePx);
    // The same in an opaque colour (0xRRGGBB) as a SpanPicture for a target with this byte
    // `order`, for copying straight onto a software target: SDL's colour-modulated copies take a
    // slow path there.
    const SpanPicture* RenderPicture(const std::string& text, int pixelSize, bool bold, int outlinePx, uint32_t rgb,
                                     const int order[4]);

    static int OutlinePixels(int pixelSize) { return std::max(1, (pixelSize + 8) / 16); }
    static int PixelSize(float canvasSize, float scale) {
        return std::clamp(static_cast<int>(std::lround(canvasSize * scale)), 4, 400);
    }

    // Advances the cache clock; entries unused for a while are the first to go.
    void NextFrame() { ++frame_; }
    size_t cachedTextures() const { return glyphs_.size(); }
    size_t cachedLayouts() const { return layouts_.size(); }
    // Runs rendered since the renderer was made: a steady frame adds none.
    int64_t madeCount() const { return madeCount_; }
    static constexpr size_t kMaxTextures = 768;
    static constexpr size_t kMaxLayouts = 512;

private:
    explicit TextRenderer(SDL_Renderer* renderer) : renderer_(renderer) {}
    TTF_Font* Font(int pixelSize, bool bold, int outlinePx);
    void BuildLayout(std::string_view markup, const TextStyle& style, float scale, float wrapWidthPx, TextLayout& out);
    template <class Map>
    void Trim(Map& map, size_t limit);

    struct GlyphEntry {
        Glyphs glyphs;
        SpanPicture* picture = nullptr;
        uint64_t lastUsed = 0;
    };
    static void Free(GlyphEntry& e);
    void GlyphKey(const std::string& text, int pixelSize, bool bold, int outlinePx);
    struct LayoutEntry {
        TextLayout layout;
        uint64_t lastUsed = 0;
    };
    SDL_Renderer* renderer_;
    std::string regularPath_, boldPath_;
    bool ttfInit_ = false;
    std::unordered_map<uint64_t, TTF_Font*> fonts_;  // by size, weight and outline
    std::unordered_map<std::string, GlyphEntry> glyphs_;
    std::unordered_map<std::string, LayoutEntry> layouts_;
    std::string key_;  // reused lookup key
    std::vector<TextRun> runs_;
    uint64_t frame_ = 1;
    int64_t madeCount_ = 0;
};

}  // namespace engine
