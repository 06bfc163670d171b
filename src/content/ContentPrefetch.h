#pragma once
// The content files read and parsed on threads of their own while the loader checks them one by one
// in its order: parsing is most of the loading, and the files do not depend on each other. A file the
// loader reaches before its thread has begun (a busy machine starts threads late) is parsed right
// there instead of waited for.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class ContentPrefetch {
public:
    // One file read and parsed, or why not.
    struct Parsed {
        bool opened = false;
        nlohmann::json doc;
        std::string parseError;  // empty: the text is valid JSON
    };
    static Parsed Parse(const std::filesystem::path& file);

    ContentPrefetch() = default;
    // Waits for the parses already under way.
    ~ContentPrefetch();
    ContentPrefetch(const ContentPrefetch&) = delete;
    ContentPrefetch& operator=(const ContentPrefetch&) = delete;

    // Starts a thread for each file (relative to `folder`), in the order given: the order asked for.
    void Start(const std::filesystem::path& folder, const std::vector<std::string>& files);
    // The file parsed, by its thread or here; a file not started is parsed here.
    Parsed Take(const std::string& relative);

private:
    struct Job;
    std::filesystem::path folder_;
    std::map<std::string, std::shared_ptr<Job>> jobs_;
};
