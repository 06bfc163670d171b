#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Options.h"

namespace {
// Parses the words as the command line after the program's name; nullopt when accepted.
std::optional<int> Parse(std::vector<std::string> words, Options& out) {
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
}  // namespace

TEST(OptionsTest, OpenSettingsIsTheOldNameOfScreenSettings) {
    struct Case {
        std::vector<std::string> words;
        bool accepted;
        std::string screen;
    };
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
            EXPECT_NE(*code, 0);
        }
    }
}
