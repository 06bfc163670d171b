/*
 * Checks how command-line words become Options and how the cache folder is chosen. Parse feeds
 * words to ParseOptions and passes on its result, where no value means accepted and a number is an
 * exit code. ResolveCacheDir also depends on the environment, so its test sets the variables
 * through ScopedEnv, which puts the old values back after each case.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>
#include <vector>

#include "app/Options.h"

namespace {
// Parses the words as the command line after the program's name; nullopt when accepted.
std::optional<int> Parse(std::vector<std::string> words, Options& out) {
    // The words are taken by value, so the program's name can be put in front. The pointers are
    // gathered only after this, since an insert can move the strings they would point to.
    words.insert(words.begin(), "arena");
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    auto code = ParseOptions(static_cast<int>(argv.size()), argv.data(), out);
    ::testing::internal::GetCapturedStdout();
    ::testing::internal::GetCapturedStderr();
    return code;
}

// Sets an environment variable for the life of the object, restoring the old value after.
class ScopedEnv {
public:
    // Copies the old value into a string, because the pointer getenv returns may not survive the
    // setenv below. A null value removes the variable, which is different from setting it to an
    // empty text.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // A variable that didn't exist before is removed again and not left behind as an empty one.
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object. The string literals used here
    // do.
    const char* name_;
    std::optional<std::string> old_;
};
}  // namespace

TEST(OptionsTest, OpenSettingsIsTheOldNameOfScreenSettings) {
    struct Case {
        std::vector<std::string> words;
        bool accepted;
        std::string screen;
    };
    // Both spellings may be given together if they agree on the screen. If they disagree the
    // command line is refused, so neither one silently wins.
    const Case cases[] = {
        {{"--open-settings"}, true, "settings"},
        {{"--screen", "settings"}, true, "settings"},
        {{"--open-settings", "--screen", "settings"}, true, "settings"},
        {{"--open-settings", "--screen", "talents"}, false, ""},
        {{"--screen", "nowhere"}, false, ""},
    };
    for (const auto& c : cases) {
        std::string line;
        for (const auto& w : c.words) line += w + " ";
        SCOPED_TRACE(line);
        Options options;
        const auto code = Parse(c.words, options);
        EXPECT_EQ(!code.has_value(), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(options.screen, c.screen);
        } else {
            ASSERT_TRUE(code.has_value());
            // A refusal must carry a non-zero code, because 0 would tell the shell that all went
            // well.
            EXPECT_NE(*code, 0);
        }
    }
}

TEST(OptionsTest, ClockTakesALocalDateAndTimeAndRefusesAnythingElse) {
    const struct {
        const char* text;
        bool accepted;
    } cases[] = {
        {"2026-06-30T23:59:50", true},   {"2028-02-29T00:00:00", true},
        {"2027-02-29T00:00:00", false},  {"2026-13-01T00:00:00", false},
        {"2026-06-01T24:00:00", false},  {"2026-06-01", false},
        {"2026-06-01T12:00:00Z", false}, {"tomorrow", false},
    };
    // The dates are checked against the calendar: 29 February is good in 2028, a leap year, and
    // refused in 2027. Month 13, hour 24, a missing time and a zone suffix are refused too.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Options options;
        const auto code = Parse({"--clock", c.text}, options);
        EXPECT_EQ(!code.has_value(), c.accepted);
        // A refused text must not stay behind in the options, so the field is compared in both
        // outcomes.
        EXPECT_EQ(options.clock, c.accepted ? c.text : "");
    }
}

TEST(OptionsTest, CacheFolder) {
    struct Case {
        const char* name;
        const char* given;
        const char* xdg;
        const char* home;
        std::string expected;
    };
    // The cases give the order of choice: a folder given by hand comes first, then XDG_CACHE_HOME,
    // then .cache under HOME. The word "none" turns the cache off even with both variables set.
    const Case cases[] = {
        {"Given", "/somewhere/cache", "/xdg", "/home/p", "/somewhere/cache"},
        {"NoneKeepsNothing", "none", "/xdg", "/home/p", ""},
        {"XdgCacheHome", "", "/xdg", "/home/p", "/xdg/pellet-arena"},
        {"EmptyXdgFallsBackToHome", "", "", "/home/p", "/home/p/.cache/pellet-arena"},
        {"NoHomeNoCache", "", nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        // Both variables are replaced for one round of the loop and restored at its end, so no
        // case sees the values of another or of the machine.
        ScopedEnv xdg("XDG_CACHE_HOME", c.xdg), home("HOME", c.home);
        Options o;
        o.cacheDir = c.given;
        EXPECT_EQ(ResolveCacheDir(o), c.expected) << c.name;
    }
}

TEST(OptionsTest, CacheFolderFromTheCommandLine) {
    Options o;
    EXPECT_FALSE(Parse({"--headless", "--cache-dir", "none"}, o).has_value());
    EXPECT_EQ(ResolveCacheDir(o), "");
}
