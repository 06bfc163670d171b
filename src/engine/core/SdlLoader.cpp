// SDL's own functions as the game calls them, opened from libSDL2 at the first call instead of linked:
// a headless run without a screenshot calls none, and then no longer loads and relocates SDL's tree
// (X11, Wayland, PulseAudio, ALSA, libsndfile and its codecs, D-Bus, systemd: some fifty libraries,
// about 5 ms of every launch on a quiet machine). The libraries opened on demand beside it (SDL_ttf,
// SDL_image, SDL_mixer) bring in the same libSDL2, so everything shares one SDL. A function not
// listed here fails to link: add a line.
//
// Without libSDL2 installed (said once on stderr) nothing opens: no window, renderer, surface or
// sound device, no events; SDL_GetError says why.
#include <SDL.h>

#include "engine/core/SharedLibrary.h"

// X(result, name, (parameters), (arguments), result without the library)
#define ARENA_SDL_FUNCTIONS(X)                                                                                        \
    X(int, SDL_ConvertPixels,                                                                                         \
      (int width, int height, Uint32 src_format, const void* src, int src_pitch, Uint32 dst_format, void* dst,        \
       int dst_pitch),                                                                                                \
      (width, height, src_format, src, src_pitch, dst_format, dst, dst_pitch), -1)                                    \
    X(SDL_Surface*, SDL_ConvertSurfaceFormat, (SDL_Surface * src, Uint32 pixel_format, Uint32 flags),                 \
      (src, pixel_format, flags), nullptr)                                                                            \
    X(SDL_Surface*, SDL_CreateRGBSurfaceWithFormat, (Uint32 flags, int width, int height, int depth, Uint32 format),  \
      (flags, width, height, depth, format), nullptr)                                                                 \
    X(SDL_Surface*, SDL_CreateRGBSurfaceWithFormatFrom,                                                               \
      (void* pixels, int width, int height, int depth, int pitch, Uint32 format),                                     \
      (pixels, width, height, depth, pitch, format), nullptr)                                                         \
    X(SDL_Renderer*, SDL_CreateRenderer, (SDL_Window * window, int index, Uint32 flags), (window, index, flags),      \
      nullptr)                                                                                                        \
    X(SDL_Renderer*, SDL_CreateSoftwareRenderer, (SDL_Surface * surface), (surface), nullptr)                         \
    X(SDL_Texture*, SDL_CreateTexture, (SDL_Renderer * renderer, Uint32 format, int access, int w, int h),            \
      (renderer, format, access, w, h), nullptr)                                                                      \
    X(SDL_Texture*, SDL_CreateTextureFromSurface, (SDL_Renderer * renderer, SDL_Surface * surface),                   \
      (renderer, surface), nullptr)                                                                                   \
    X(SDL_Window*, SDL_CreateWindow, (const char* title, int x, int y, int w, int h, Uint32 flags),                   \
      (title, x, y, w, h, flags), nullptr)                                                                            \
    X(void, SDL_DestroyRenderer, (SDL_Renderer * renderer), (renderer), void())                                       \
    X(void, SDL_DestroyTexture, (SDL_Texture * texture), (texture), void())                                           \
    X(void, SDL_DestroyWindow, (SDL_Window * window), (window), void())                                               \
    X(void, SDL_FlushEvents, (Uint32 minType, Uint32 maxType), (minType, maxType), void())                            \
    X(void, SDL_FreeSurface, (SDL_Surface * surface), (surface), void())                                              \
    X(void, SDL_GameControllerClose, (SDL_GameController * gamecontroller), (gamecontroller), void())                 \
    X(SDL_Joystick*, SDL_GameControllerGetJoystick, (SDL_GameController * gamecontroller), (gamecontroller), nullptr) \
    X(SDL_GameController*, SDL_GameControllerOpen, (int joystick_index), (joystick_index), nullptr)                   \
    X(const char*, SDL_GetError, (void), (), "libSDL2 is not installed")                                              \
    X(SDL_Window*, SDL_GetKeyboardFocus, (void), (), nullptr)                                                         \
    X(SDL_Window*, SDL_GetMouseFocus, (void), (), nullptr)                                                            \
    X(void, SDL_GetRGB, (Uint32 pixel, const SDL_PixelFormat* format, Uint8* r, Uint8* g, Uint8* b),                  \
      (pixel, format, r, g, b), void())                                                                               \
    X(SDL_Texture*, SDL_GetRenderTarget, (SDL_Renderer * renderer), (renderer), nullptr)                              \
    X(int, SDL_GetRendererInfo, (SDL_Renderer * renderer, SDL_RendererInfo * info), (renderer, info), -1)             \
    X(int, SDL_GetRendererOutputSize, (SDL_Renderer * renderer, int* w, int* h), (renderer, w, h), -1)                \
    X(SDL_Window*, SDL_GetWindowFromID, (Uint32 id), (id), nullptr)                                                   \
    X(Uint32, SDL_GetWindowPixelFormat, (SDL_Window * window), (window), 0)                                           \
    X(void, SDL_GetWindowSize, (SDL_Window * window, int* w, int* h), (window, w, h), void())                         \
    X(int, SDL_InitSubSystem, (Uint32 flags), (flags), -1)                                                            \
    X(SDL_JoystickID, SDL_JoystickInstanceID, (SDL_Joystick * joystick), (joystick), -1)                              \
    X(int, SDL_OpenURL, (const char* url), (url), -1)                                                                 \
    X(int, SDL_PollEvent, (SDL_Event * event), (event), 0)                                                            \
    X(int, SDL_PushEvent, (SDL_Event * event), (event), -1)                                                           \
    X(void, SDL_QuitSubSystem, (Uint32 flags), (flags), void())                                                       \
    X(int, SDL_RenderClear, (SDL_Renderer * renderer), (renderer), -1)                                                \
    X(int, SDL_RenderCopy,                                                                                            \
      (SDL_Renderer * renderer, SDL_Texture * texture, const SDL_Rect* srcrect, const SDL_Rect* dstrect),             \
      (renderer, texture, srcrect, dstrect), -1)                                                                      \
    X(int, SDL_RenderCopyExF,                                                                                         \
      (SDL_Renderer * renderer, SDL_Texture * texture, const SDL_Rect* srcrect, const SDL_FRect* dstrect,             \
       const double angle, const SDL_FPoint* center, const SDL_RendererFlip flip),                                    \
      (renderer, texture, srcrect, dstrect, angle, center, flip), -1)                                                 \
    X(int, SDL_RenderFillRect, (SDL_Renderer * renderer, const SDL_Rect* rect), (renderer, rect), -1)                 \
    X(int, SDL_RenderFlush, (SDL_Renderer * renderer), (renderer), -1)                                                \
    X(int, SDL_RenderGeometry,                                                                                        \
      (SDL_Renderer * renderer, SDL_Texture * texture, const SDL_Vertex* vertices, int num_vertices,                  \
       const int* indices, int num_indices),                                                                          \
      (renderer, texture, vertices, num_vertices, indices, num_indices), -1)                                          \
    X(void, SDL_RenderGetClipRect, (SDL_Renderer * renderer, SDL_Rect * rect), (renderer, rect), void())              \
    X(SDL_bool, SDL_RenderIsClipEnabled, (SDL_Renderer * renderer), (renderer), SDL_FALSE)                            \
    X(void, SDL_RenderPresent, (SDL_Renderer * renderer), (renderer), void())                                         \
    X(int, SDL_RenderReadPixels,                                                                                      \
      (SDL_Renderer * renderer, const SDL_Rect* rect, Uint32 format, void* pixels, int pitch),                        \
      (renderer, rect, format, pixels, pitch), -1)                                                                    \
    X(int, SDL_RenderSetClipRect, (SDL_Renderer * renderer, const SDL_Rect* rect), (renderer, rect), -1)              \
    X(SDL_bool, SDL_RenderTargetSupported, (SDL_Renderer * renderer), (renderer), SDL_FALSE)                          \
    X(SDL_bool, SDL_SetClipRect, (SDL_Surface * surface, const SDL_Rect* rect), (surface, rect), SDL_FALSE)           \
    X(SDL_bool, SDL_SetHint, (const char* name, const char* value), (name, value), SDL_FALSE)                         \
    X(int, SDL_SetRenderDrawBlendMode, (SDL_Renderer * renderer, SDL_BlendMode blendMode), (renderer, blendMode), -1) \
    X(int, SDL_SetRenderDrawColor, (SDL_Renderer * renderer, Uint8 r, Uint8 g, Uint8 b, Uint8 a),                     \
      (renderer, r, g, b, a), -1)                                                                                     \
    X(int, SDL_SetRenderTarget, (SDL_Renderer * renderer, SDL_Texture * texture), (renderer, texture), -1)            \
    X(int, SDL_SetSurfaceAlphaMod, (SDL_Surface * surface, Uint8 alpha), (surface, alpha), -1)                        \
    X(int, SDL_SetSurfaceBlendMode, (SDL_Surface * surface, SDL_BlendMode blendMode), (surface, blendMode), -1)       \
    X(int, SDL_SetTextureAlphaMod, (SDL_Texture * texture, Uint8 alpha), (texture, alpha), -1)                        \
    X(int, SDL_SetTextureBlendMode, (SDL_Texture * texture, SDL_BlendMode blendMode), (texture, blendMode), -1)       \
    X(int, SDL_SetTextureColorMod, (SDL_Texture * texture, Uint8 r, Uint8 g, Uint8 b), (texture, r, g, b), -1)        \
    X(int, SDL_SetTextureScaleMode, (SDL_Texture * texture, SDL_ScaleMode scaleMode), (texture, scaleMode), -1)       \
    X(int, SDL_UpdateTexture, (SDL_Texture * texture, const SDL_Rect* rect, const void* pixels, int pitch),           \
      (texture, rect, pixels, pitch), -1)                                                                             \
    X(int, SDL_UpperBlit, (SDL_Surface * src, const SDL_Rect* srcrect, SDL_Surface* dst, SDL_Rect* dstrect),          \
      (src, srcrect, dst, dstrect), -1)                                                                               \
    X(size_t, SDL_strlcpy, (char* dst, const char* src, size_t maxlen), (dst, src, maxlen), 0)

// The last column follows SDL's own failure values, so callers' usual error checks work without
// the library: -1 for most int calls, null for pointers, SDL_FALSE for SDL_bool. SDL_PollEvent is
// the one to watch: it gives 0, "no event", because a loop such as while (SDL_PollEvent(&e)) would
// take -1 for an event and never end. Rows for void functions use void(), an expression of type
// void, so that column is never blank. SDL_UpperBlit is listed since SDL2's SDL_BlitSurface is
// only a macro for it. A new row must name its arguments in the order of its parameters.
ARENA_STAND_INS(ARENA_SDL_FUNCTIONS, SdlApi, "libSDL2-2.0.so.0", "SDL: ")
