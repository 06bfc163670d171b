// SDL_ttf's functions as the renderer calls them, opened from libSDL2_ttf at the first call instead of
// linked: only a run that draws (a window, a screenshot) sets text, so the others no longer load and
// relocate FreeType, HarfBuzz and GLib at launch. A function not listed here fails to link: add a line.
// Without the library (said once on stderr) it cannot start (TTF_Init fails) and opens no font; the rest
// need a font first.
#include <SDL_ttf.h>

#include "engine/core/SharedLibrary.h"

// X(result, name, (parameters), (arguments), result without the library)
#define ARENA_TTF_FUNCTIONS(X)                                                                                         \
    X(int, TTF_Init, (void), (), -1)                                                                                   \
    X(void, TTF_Quit, (void), (), void())                                                                              \
    X(int, TTF_WasInit, (void), (), 0)                                                                                 \
    X(TTF_Font*, TTF_OpenFont, (const char* file, int size), (file, size), nullptr)                                    \
    X(void, TTF_CloseFont, (TTF_Font * font), (font), void())                                                          \
    X(int, TTF_FontHeight, (const TTF_Font* font), (font), 0)                                                          \
    X(int, TTF_FontAscent, (const TTF_Font* font), (font), 0)                                                          \
    X(int, TTF_FontDescent, (const TTF_Font* font), (font), 0)                                                         \
    X(int, TTF_FontLineSkip, (const TTF_Font* font), (font), 0)                                                        \
    X(void, TTF_SetFontOutline, (TTF_Font * font, int outline), (font, outline), void())                               \
    X(int, TTF_GetFontOutline, (const TTF_Font* font), (font), 0)                                                      \
    X(void, TTF_SetFontStyle, (TTF_Font * font, int style), (font, style), void())                                     \
    X(int, TTF_GetFontStyle, (const TTF_Font* font), (font), 0)                                                        \
    X(void, TTF_SetFontHinting, (TTF_Font * font, int hinting), (font, hinting), void())                               \
    X(int, TTF_SetFontSize, (TTF_Font * font, int size), (font, size), -1)                                             \
    X(int, TTF_SizeUTF8, (TTF_Font * font, const char* text, int* w, int* h), (font, text, w, h), -1)                  \
    X(int, TTF_MeasureUTF8, (TTF_Font * font, const char* text, int width, int* extent, int* count),                   \
      (font, text, width, extent, count), -1)                                                                          \
    X(SDL_Surface*, TTF_RenderUTF8_Blended, (TTF_Font * font, const char* text, SDL_Color fg), (font, text, fg),       \
      nullptr)                                                                                                         \
    X(SDL_Surface*, TTF_RenderUTF8_Blended_Wrapped, (TTF_Font * font, const char* text, SDL_Color fg, Uint32 wrap),    \
      (font, text, fg, wrap), nullptr)                                                                                 \
    X(int, TTF_GlyphIsProvided32, (TTF_Font * font, Uint32 ch), (font, ch), 0)                                         \
    X(int, TTF_GlyphMetrics32, (TTF_Font * font, Uint32 ch, int* minx, int* maxx, int* miny, int* maxy, int* advance), \
      (font, ch, minx, maxx, miny, maxy, advance), -1)

ARENA_STAND_INS(ARENA_TTF_FUNCTIONS, TtfApi, "libSDL2_ttf-2.0.so.0", "text: ")
