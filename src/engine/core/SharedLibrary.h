#pragma once
// A shared library opened when first needed rather than linked: what only some runs use (the sound
// mixer of a window, desktop notifications) then costs nothing to start the others, which would
// otherwise load and relocate its whole tree of dependencies at every launch.
#include <cstdio>
#include <string>

// A library's functions as a table: ARENA_LIBRARY_FUNCTIONS(X) lists X(name) for each, then
//   struct Api { ARENA_LIBRARY_FUNCTIONS(ARENA_LIBRARY_POINTER) };
//   SharedLibrary::LoadOnce<Api>(soname, "what: ", [](SharedLibrary& library, Api& api) {
//       return true ARENA_LIBRARY_FUNCTIONS(ARENA_LIBRARY_FIND); });
#define ARENA_LIBRARY_POINTER(name) decltype(&::name) name = nullptr;
#define ARENA_LIBRARY_FIND(name) &&library.Find(#name, api.name)

// Stand-ins: functions of the library's own names, defined here, that pass each call on to the
// library opened at the first one, so that callers are written as if it were linked. Given a table
// LIST(X) of X(result, name, (parameters), (arguments), result without the library),
//   ARENA_STAND_INS(LIST, Api, soname, "what: ")
// defines them all (once, in one .cpp file).
#define ARENA_STAND_IN_POINTER(result, name, parameters, arguments, otherwise) result(*name) parameters = nullptr;
#define ARENA_STAND_IN_FIND(result, name, parameters, arguments, otherwise) &&library.Find(#name, api.name)
#define ARENA_STAND_IN(result, name, parameters, arguments, otherwise) \
    extern "C" result name parameters {                                \
        const auto* api = LoadedApi();                                 \
        return api ? api->name arguments : otherwise;                  \
    }
#define ARENA_STAND_INS(LIST, Api, soname, what)                                                                    \
    namespace {                                                                                                     \
    struct Api {                                                                                                    \
        LIST(ARENA_STAND_IN_POINTER)                                                                                \
    };                                                                                                              \
    const Api* LoadedApi() {                                                                                        \
        return engine::SharedLibrary::LoadOnce<Api>(                                                                \
            soname, what, [](engine::SharedLibrary& library, Api& api) { return true LIST(ARENA_STAND_IN_FIND); }); \
    }                                                                                                               \
    }                                                                                                               \
    LIST(ARENA_STAND_IN)

namespace engine {

class SharedLibrary {
public:
    // Opens `soname` (e.g. "libSDL2_mixer-2.0.so.0"); check loaded() and error().
    explicit SharedLibrary(const char* soname);
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    bool loaded() const { return handle_ != nullptr; }
    // Why the library or the last symbol asked for could not be had.
    const std::string& error() const { return error_; }

    // Sets `fn` to the library's function `name`; false (noted in error()) when it has none.
    template <class Fn>
    bool Find(const char* name, Fn*& fn) {
        fn = reinterpret_cast<Fn*>(Symbol(name));
        return fn != nullptr;
    }

    // The table `Api` of `soname`, opened and filled by `fill` at the first call of the process and
    // kept open to its end; null, logged once after `what`, when the library or a function is missing.
    template <class Api, class Fill>
    static const Api* LoadOnce(const char* soname, const char* what, Fill fill) {
        static const Api* loaded = [&]() -> const Api* {
            // Never closed: the library's own state (and threads it started) may outlive any of our
            // objects, up to the process's exit.
            static SharedLibrary* library = new SharedLibrary(soname);
            static Api api;
            if (library->loaded() && fill(*library, api)) return &api;
            std::fprintf(stderr, "%scannot load %s: %s\n", what, soname, library->error().c_str());
            return nullptr;
        }();
        return loaded;
    }

private:
    void* Symbol(const char* name);

    void* handle_ = nullptr;
    std::string error_;
};

}  // namespace engine
