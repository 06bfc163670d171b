/*
 * Opens a library through the dynamic loader and looks up its symbols, keeping failures as text in
 * error_; lookups after a failed open leave that first message in place.
 */
#include "engine/core/SharedLibrary.h"

#include <dlfcn.h>

namespace engine {

SharedLibrary::SharedLibrary(const char* soname) {
    handle_ = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* why = dlerror();
        error_ = why ? why : std::string("cannot load ") + soname;
    }
}

SharedLibrary::~SharedLibrary() {
    if (handle_) dlclose(handle_);
}

void* SharedLibrary::Symbol(const char* name) {
    if (!handle_) return nullptr;
    // Clears any earlier loader error, so the text read below belongs to this lookup.
    dlerror();
    void* symbol = dlsym(handle_, name);
    if (!symbol) {
        const char* why = dlerror();
        error_ = why ? why : std::string("no symbol ") + name;
    }
    return symbol;
}

}  // namespace engine
