#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "app/Options.h"

namespace {
// Sets an environment variable for the life of the object, restoring the old value after.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};
}  // namespace

TEST(OptionsTest, CacheFolder) {
    struct Case {
        const char* name;
        const char* given;
        const char* xdg;
        const char* home;
        std::string expected;
    };
    const Case cases[] = {
        {"Given", "/somewhere/cache", "/xdg", "/home/p", "/somewhere/cache"},
        {"NoneKeepsNothing", "none", "/xdg", "/home/p", ""},
        {"XdgCacheHome", "", "/xdg", "/home/p", "/xdg/pellet-arena"},
        {"EmptyXdgFallsBackToHome", "", "", "/home/p", "/home/p/.cache/pellet-arena"},
        {"NoHomeNoCache", "", nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        ScopedEnv xdg("XDG_CACHE_HOME", c.xdg), home("HOME", c.home);
        Options o;
        o.cacheDir = c.given;
        EXPECT_EQ(ResolveCacheDir(o), c.expected) << c.name;
    }
}

TEST(OptionsTest, CacheFolderFromTheCommandLine) {
    const char* argv[] = {"arena", "--headless", "--cache-dir", "none"};
    Options o;
    EXPECT_FALSE(ParseOptions(4, const_cast<char**>(argv), o).has_value());
    EXPECT_EQ(ResolveCacheDir(o), "");
}
