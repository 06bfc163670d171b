// SDL_image's functions as the game calls them, opened from libSDL2_image at the first call instead of
// linked: only a screenshot (or a test reading one back) needs PNG files, so other runs no longer load
// and relocate libpng, libjpeg, libtiff and libwebp with their codecs at launch. A function not listed
// here fails to link: add a line. Without the library (said once on stderr) nothing is saved or loaded.
#include <SDL_image.h>

#include "engine/core/SharedLibrary.h"

// X(result, name, (parameters), (arguments), result without the library)
#define ARENA_IMAGE_FUNCTIONS(X)                                   \
    X(int, IMG_Init, (int flags), (flags), 0)                      \
    X(void, IMG_Quit, (void), (), void())                          \
    X(SDL_Surface*, IMG_Load, (const char* file), (file), nullptr) \
    X(int, IMG_SavePNG, (SDL_Surface * surface, const char* file), (surface, file), -1)

ARENA_STAND_INS(ARENA_IMAGE_FUNCTIONS, ImageApi, "libSDL2_image-2.0.so.0", "images: ")
