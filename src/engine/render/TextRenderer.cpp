/*
 * Renders UTF-8 text with SDL_ttf into textures or span pictures, and lays marked-up text out into
 * placed lines. Render and RenderPicture share the glyphs_ cache and build their keys in the one
 * buffer key_; Layout keeps the results of BuildLayout in a cache of its own. Entries are stamped
 * with frame_ when used, and Trim drops old ones when a cache outgrows its limit, sparing those of
 * the current frame. Fonts are opened on demand by Font and stay open until the destructor.
 */
#include "engine/render/TextRenderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/render/SpanPicture.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <type_traits>
#include <vector>

namespace engine {

namespace {

// Words and icons that touch form one group that is never split; a space is where a line may
// break, and a newline is where it must.
enum class ChunkKind { Word, Space, Newline, Icon };

// One measured piece of a run. The text is a view into the run's string in runs_, so runs_ must
// not change while chunks exist; it is empty for an icon.
struct Chunk {
    int run = 0;
    std::string_view text;
    ChunkKind kind = ChunkKind::Word;
    float w = 0;
};

// Bold takes bit 0, the outline bits 1 to 15 and the size the bits from 16 up, so 32 px bold
// without outline is 2097153. An outline of 32768 or more would run into the size.
uint64_t FontKey(int px, bool bold, int outline) {
    return (static_cast<uint64_t>(px) << 16) | (static_cast<uint64_t>(outline) << 1) | (bold ? 1u : 0u);
}

// Appends the raw bytes, so floats match only when bit for bit equal. T must be trivially copyable
// and free of padding, whose bytes could differ between equal values.
template <class T>
void AppendBits(std::string& key, const T& v) {
    char bytes[sizeof(T)];
    std::memcpy(bytes, &v, sizeof(T));
    key.append(bytes, sizeof(T));
}

}  // namespace

// On failure fills `error` and returns null; the half-built object's destructor then undoes what
// was done so far.
std::unique_ptr<TextRenderer> TextRenderer::Create(SDL_Renderer* renderer, std::string& error, const char* regularPath,
                                                   const char* boldPath) {
    std::unique_ptr<TextRenderer> text(new TextRenderer(renderer));
    text->regularPath_ = regularPath;
    text->boldPath_ = boldPath;
    if (TTF_Init() != 0) {
        error = std::string("SDL_ttf: ") + TTF_GetError();
        return nullptr;
    }
    // Set only after TTF_Init succeeds, so that the destructor's TTF_Quit pairs with it.
    text->ttfInit_ = true;
    // Opening both faces now makes a missing font fail at creation rather than at the first text
    // drawn. The probes go into the font cache for later use at 32 px.
    for (bool bold : {false, true}) {
        const std::string& path = bold ? text->boldPath_ : text->regularPath_;
        TTF_Font* probe = TTF_OpenFont(path.c_str(), 32);
        if (!probe) {
            error = path + ": font missing or unreadable (a broken install; Debian package fonts-dejavu-core): " +
                    TTF_GetError();
            return nullptr;
        }
        text->fonts_[FontKey(32, bold, 0)] = probe;
    }
    return text;
}

// Fonts must be closed before TTF_Quit, and the glyph textures need the renderer still alive.
TextRenderer::~TextRenderer() {
    for (auto& [key, e] : glyphs_) Free(e);
    for (auto& [key, f] : fonts_) TTF_CloseFont(f);
    if (ttfInit_) TTF_Quit();
}

// A failed open is not stored, so the next call tries again. Fonts in the map are not trimmed, so
// a returned pointer holds as long as this object.
TTF_Font* TextRenderer::Font(int px, bool bold, int outlinePx) {
    uint64_t key = FontKey(px, bold, outlinePx);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    const std::string& path = bold ? boldPath_ : regularPath_;
    TTF_Font* f = TTF_OpenFont(path.c_str(), px);
    if (!f) {
        std::fprintf(stderr, "TextRenderer: cannot open %s at %d px: %s\n", path.c_str(), px, TTF_GetError());
        return nullptr;
    }
    // The outline is a setting of the font object itself, which is why each outline width gets its
    // own font and a place in the key.
    if (outlinePx > 0) TTF_SetFontOutline(f, outlinePx);
    fonts_[key] = f;
    return f;
}

template <class Map>
void TextRenderer::Trim(Map& map, size_t limit) {
    if (map.size() <= limit) return;
    // Drop the older half of what was not used this frame.
    std::vector<uint64_t> ages;
    ages.reserve(map.size());
    for (auto& [k, e] : map) ages.push_back(e.lastUsed);
    std::nth_element(ages.begin(), ages.begin() + static_cast<long>(ages.size() / 2), ages.end());
    // Everything up to the median age goes, ties included, but nothing stamped with this frame, so
    // the map may stay above its limit. In frame 10, ages 3, 5, 7, 10, 10 give a cutoff of 7 and
    // three entries go.
    uint64_t cutoff = std::min(ages[ages.size() / 2], frame_ - 1);
    for (auto it = map.begin(); it != map.end();) {
        if (it->second.lastUsed <= cutoff) {
            // Only glyph entries hold raw handles; for layouts the erase is enough.
            if constexpr (std::is_same_v<typename Map::mapped_type, GlyphEntry>) Free(it->second);
            it = map.erase(it);
        } else {
            ++it;
        }
    }
}

void TextRenderer::Free(GlyphEntry& e) {
    if (e.glyphs.texture) SDL_DestroyTexture(e.glyphs.texture);
    delete e.picture;
    e = GlyphEntry{};
}

// Leaves the key in key_, where it lasts until the next key is built. Callers may append to it:
// RenderPicture ends its keys in 's' and Render's end in 'b' or 'r', so the two never meet in
// glyphs_.
void TextRenderer::GlyphKey(const std::string& text, int px, bool bold, int outlinePx) {
    key_.clear();
    key_.append(text);
    key_.push_back('\0');
    AppendBits(key_, px);
    AppendBits(key_, outlinePx);
    key_.push_back(bold ? 'b' : 'r');
}

// The colour, 0xRRGGBB, is baked into the picture and so is part of the key. The channel order is
// not: a cached picture keeps the order it was first made with, so callers must pass the same one
// each time. The cache owns the result, and trimming spares it for the rest of this frame.
const SpanPicture* TextRenderer::RenderPicture(const std::string& text, int px, bool bold, int outlinePx, uint32_t rgb,
                                               const int order[4]) {
    GlyphKey(text, px, bold, outlinePx);
    AppendBits(key_, rgb);
    key_.push_back('s');
    if (auto it = glyphs_.find(key_); it != glyphs_.end()) {
        it->second.lastUsed = frame_;
        return it->second.picture;
    }
    // Stays null for empty text or a failed render and is cached all the same, so the failure is
    // not repeated on every call.
    SpanPicture* picture = nullptr;
    ++madeCount_;
    TTF_Font* font = Font(px, bold, outlinePx);
    if (font && !text.empty()) {
        const SDL_Color colour{Uint8(rgb >> 16), Uint8(rgb >> 8), Uint8(rgb), 255};
        SDL_Surface* surf = TTF_RenderUTF8_Blended(font, text.c_str(), colour);
        SDL_Surface* rgba = surf ? SDL_ConvertSurfaceFormat(surf, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
        if (rgba) {
            std::vector<uint8_t> pixels(static_cast<size_t>(rgba->w) * rgba->h * 4);
            // Copied row by row because a surface's pitch may be wider than its pixels, while the
            // picture takes tightly packed rows.
            for (int y = 0; y < rgba->h; ++y)
                std::memcpy(pixels.data() + static_cast<size_t>(y) * rgba->w * 4,
                            static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                            static_cast<size_t>(rgba->w) * 4);
            picture = new SpanPicture(pixels.data(), rgba->w, rgba->h, order);
        } else {
            std::fprintf(stderr, "TextRenderer: cannot render \"%s\": %s\n", text.c_str(), TTF_GetError());
        }
        if (rgba) SDL_FreeSurface(rgba);
        if (surf) SDL_FreeSurface(surf);
    }
    Trim(glyphs_, kMaxTextures);
    GlyphEntry entry;
    entry.picture = picture;
    entry.lastUsed = frame_;
    glyphs_[key_] = entry;
    return picture;
}

TextRenderer::Glyphs TextRenderer::Render(const std::string& text, int px, bool bold, int outlinePx) {
    GlyphKey(text, px, bold, outlinePx);
    if (auto it = glyphs_.find(key_); it != glyphs_.end()) {
        it->second.lastUsed = frame_;
        return it->second.glyphs;
    }
    Glyphs g;
    ++madeCount_;
    TTF_Font* font = Font(px, bold, outlinePx);
    if (font && !text.empty()) {
        // White, since the key holds no colour: one texture serves text of every colour, to be
        // tinted when drawn.
        SDL_Surface* surf = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
        if (surf) {
            g.texture = SDL_CreateTextureFromSurface(renderer_, surf);
            g.w = surf->w;
            g.h = surf->h;
            SDL_FreeSurface(surf);
            if (g.texture) SDL_SetTextureBlendMode(g.texture, SDL_BLENDMODE_BLEND);
        } else {
            std::fprintf(stderr, "TextRenderer: cannot render \"%s\": %s\n", text.c_str(), TTF_GetError());
        }
    }
    Trim(glyphs_, kMaxTextures);
    // The returned copy shares the texture with this entry, which stays its owner, so callers must
    // not destroy it. The texture may be null while w and h are set.
    glyphs_[key_] = GlyphEntry{g, nullptr, frame_};
    return g;
}

// The reference leads into the cache, and a miss in a later frame may trim the entry away, so ask
// again each frame rather than keep it.
const TextLayout& TextRenderer::Layout(std::string_view markup, const TextStyle& style, float scale,
                                       float wrapWidthPx) {
    key_.clear();
    key_.append(markup);
    key_.push_back('\0');
    // Everything that changes the result has to be in the key; a new style field that affects
    // layout must be added here.
    AppendBits(key_, style.fontSize);
    AppendBits(key_, style.color);
    AppendBits(key_, scale);
    AppendBits(key_, wrapWidthPx);
    key_.push_back(style.bold ? 'b' : 'r');
    key_.push_back(style.richText ? 'm' : 'p');
    if (auto it = layouts_.find(key_); it != layouts_.end()) {
        it->second.lastUsed = frame_;
        return it->second.layout;
    }
    std::string key = key_;  // BuildLayout measures text through Render's key buffer
    TextLayout layout;
    BuildLayout(markup, style, scale, wrapWidthPx, layout);
    Trim(layouts_, kMaxLayouts);
    auto& entry = layouts_[key];
    entry = LayoutEntry{std::move(layout), frame_};
    return entry.layout;
}

// Works in four passes: markup to runs, runs to measured chunks, chunks to lines, lines to placed
// items. Positions are in pixels from the top left, each line starting at x = 0; lineWidths lets a
// caller align them.
void TextRenderer::BuildLayout(std::string_view markup, const TextStyle& style, float scale, float wrapWidthPx,
                               TextLayout& out) {
    if (style.richText) {
        ParseRichText(markup, RichTextBase{style.color, style.bold, style.fontSize}, runs_);
    } else {
        runs_.clear();
        runs_.push_back(TextRun{std::string(markup), style.color, style.bold, style.fontSize, -1});
    }
    std::string scratch;
    auto measure = [&](const TextRun& run, std::string_view text) -> float {
        TTF_Font* f = Font(PixelSize(run.size, scale), run.bold, 0);
        if (!f || text.empty()) return 0;
        // SDL_ttf wants a terminated string, which a view into a run is not.
        scratch.assign(text);
        int w = 0, h = 0;
        TTF_SizeUTF8(f, scratch.c_str(), &w, &h);
        return static_cast<float>(w);
    };

    // Words, spaces, line breaks and icons, measured on their own.
    std::vector<Chunk> chunks;
    for (int r = 0; r < static_cast<int>(runs_.size()); ++r) {
        const TextRun& run = runs_[r];
        if (run.sprite >= 0) {
            chunks.push_back({r, {}, ChunkKind::Icon, static_cast<float>(PixelSize(run.size, scale))});
            continue;
        }
        std::string_view t = run.text;
        size_t i = 0;
        while (i < t.size()) {
            ChunkKind kind = t[i] == '\n' ? ChunkKind::Newline : t[i] == ' ' ? ChunkKind::Space : ChunkKind::Word;
            size_t j = i + 1;
            // A word or a stretch of spaces runs on until the kind changes, so "go  up" gives
            // "go", two spaces and "up". Cutting only at ASCII bytes never splits a multi-byte
            // UTF-8 character.
            if (kind != ChunkKind::Newline)
                while (j < t.size() && t[j] != '\n' && ((t[j] == ' ') == (kind == ChunkKind::Space))) ++j;
            std::string_view piece = t.substr(i, j - i);
            chunks.push_back({r, piece, kind, kind == ChunkKind::Newline ? 0 : measure(run, piece)});
            i = j;
        }
    }

    // Greedy line breaking before words (a word may span several runs, "<b>10</b>x").
    std::vector<std::vector<Chunk>> lines(1);
    float x = 0;
    // Spaces left at the end of a line are dropped so that they do not count in its width.
    auto breakLine = [&] {
        auto& line = lines.back();
        while (!line.empty() && line.back().kind == ChunkKind::Space) line.pop_back();
        lines.emplace_back();
        x = 0;
    };
    for (size_t i = 0; i < chunks.size();) {
        const Chunk& c = chunks[i];
        if (c.kind == ChunkKind::Newline) {
            breakLine();
            ++i;
            continue;
        }
        if (c.kind == ChunkKind::Space) {
            // Spaces at the start of a line are skipped, both after a wrap and at the start of the
            // text.
            if (!lines.back().empty()) {
                lines.back().push_back(c);
                x += c.w;
            }
            ++i;
            continue;
        }
        size_t j = i;
        float groupW = 0;
        while (j < chunks.size() && (chunks[j].kind == ChunkKind::Word || chunks[j].kind == ChunkKind::Icon))
            groupW += chunks[j++].w;
        // With x at 0 no break is made, so a group wider than the limit gets a line of its own
        // without an empty one before it. Half a pixel of slack absorbs fractional limits: 60 + 40
        // still fits 99.6 but not 99.4. A limit of 0 or less turns wrapping off.
        if (wrapWidthPx > 0 && x > 0 && x + groupW > wrapWidthPx + 0.5f) breakLine();
        for (; i < j; ++i) {
            lines.back().push_back(chunks[i]);
            x += chunks[i].w;
        }
    }
    while (!lines.back().empty() && lines.back().back().kind == ChunkKind::Space) lines.back().pop_back();

    // Place merged pieces of one run per line, baselines aligned.
    out.items.clear();
    // out.width is not reset here and only grows below, so `out` must come in fresh, as Layout
    // passes it.
    out.lineWidths.clear();
    float top = 0;
    TTF_Font* baseFont = Font(PixelSize(style.fontSize, scale), style.bold, 0);
    for (int li = 0; li < static_cast<int>(lines.size()); ++li) {
        const auto& line = lines[li];
        // The largest ascent in the line sets the baseline that all its items share.
        float ascent = 0, height = 0;
        for (const Chunk& c : line) {
            const TextRun& run = runs_[c.run];
            int px = PixelSize(run.size, scale);
            if (c.kind == ChunkKind::Icon) {
                ascent = std::max(ascent, px * 0.9f);
                height = std::max(height, px * 1.15f);
            } else if (TTF_Font* f = Font(px, run.bold, 0)) {
                ascent = std::max(ascent, static_cast<float>(TTF_FontAscent(f)));
                height = std::max(height, static_cast<float>(TTF_FontLineSkip(f)));
            }
        }
        // A blank line takes the base font's height, so two newlines in a row leave a gap, and
        // empty text still measures one line high.
        if (line.empty() && baseFont) {
            ascent = static_cast<float>(TTF_FontAscent(baseFont));
            height = static_cast<float>(TTF_FontLineSkip(baseFont));
        }
        float lx = 0;
        for (size_t i = 0; i < line.size();) {
            const Chunk& c = line[i];
            const TextRun& run = runs_[c.run];
            int px = PixelSize(run.size, scale);
            TextLayout::Item item;
            item.pixelSize = px;
            item.bold = run.bold;
            item.color = run.color;
            item.line = li;
            if (c.kind == ChunkKind::Icon) {
                item.sprite = run.sprite;
                item.x = lx;
                item.w = item.h = static_cast<float>(px);
                // Puts the icon slightly below the baseline: at 20 px, 17 lie above it and 3
                // below.
                item.y = top + ascent - px * 0.85f;
                ++i;
            } else {
                size_t j = i + 1;
                while (j < line.size() && line[j].run == c.run && line[j].kind != ChunkKind::Icon) ++j;
                // Chunks of one run that follow each other in a line are adjacent in the run's
                // string, since spaces are dropped only at line ends, so one range covers them
                // all.
                const char* begin = c.text.data();
                const char* end = line[j - 1].text.data() + line[j - 1].text.size();
                item.text.assign(begin, end);
                TTF_Font* f = Font(px, run.bold, 0);
                item.x = lx;
                // Measured again as a whole, because kerning can make it differ from the sum of
                // its chunks.
                item.w = measure(run, item.text);
                item.h = f ? static_cast<float>(TTF_FontHeight(f)) : static_cast<float>(px);
                // Subtracting the item's own ascent aligns baselines: in a line with ascent 30, an
                // item with ascent 20 starts 10 px lower.
                item.y = top + ascent - (f ? static_cast<float>(TTF_FontAscent(f)) : 0.0f);
                i = j;
            }
            lx += item.w;
            out.items.push_back(std::move(item));
        }
        out.lineWidths.push_back(lx);
        out.width = std::max(out.width, lx);
        top += height;
    }
    out.height = top;
}

}  // namespace engine
