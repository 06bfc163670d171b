#pragma once
// A fresh folder for one test, named after it, removed with everything in it at the end.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace apptest {

struct TestFolder {
    std::filesystem::path path;
    TestFolder() {
        const auto* test = ::testing::UnitTest::GetInstance();
        path = std::filesystem::temp_directory_path() /
               ("arena-" + std::string(test->current_test_info()->test_suite_name()) + "-" +
                std::to_string(test->random_seed()) + "-" + test->current_test_info()->name());
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TestFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;
};

}  // namespace apptest
