#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/Game.h"
#include "app/Options.h"
#include "app/Report.h"
#include "engine/audio/SoundCache.h"
#include "engine/nav/NavMeshCache.h"

namespace {
// Checked builds tear everything down, so the leak checker sees the whole teardown.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kFullTeardown = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
constexpr bool kFullTeardown = true;
#else
constexpr bool kFullTeardown = false;
#endif
#else
constexpr bool kFullTeardown = false;
#endif

bool HasDisplay() {
    auto set = [](const char* v) { return v && *v; };
    return set(std::getenv("DISPLAY")) || set(std::getenv("WAYLAND_DISPLAY"));
}
}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (auto code = ParseOptions(argc, argv, options)) return *code;
    if (options.report) {
        if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "dummy", 0);
        return Report::Main(options.reportOptions);
    }
    if (!options.headless && !HasDisplay()) {
        std::fprintf(stderr, "No display found: running headless.\n");
        options.headless = true;
    }
    if (options.headless && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "dummy", 0);

    // Only the executable keeps derived data between runs; tests and benchmarks choose their own.
    const std::string cacheDir = ResolveCacheDir(options);
    engine::NavMeshCache::Shared().SetFolder(cacheDir);
    engine::SoundCache::Shared().SetFolder(cacheDir);
    Game game(options);
    std::string error;
    if (!game.Start(error)) {
        std::fprintf(stderr, "arena: %s\n", error.c_str());
        return 2;
    }
    const int code = game.Run();
    if (kFullTeardown) return code;
    // Freeing every object of the game only to drop the memory costs milliseconds: what must reach
    // the disk is closed, and the process ends here.
    game.CloseForExit();
    std::fflush(nullptr);
    std::_Exit(code);
}
