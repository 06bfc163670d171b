#pragma once
// The content files read and parsed on threads of their own while the loader checks them one by one
// in its order: parsing is most of the loading, and the files do not depend on each other. A file the
// loader reaches before its thread has begun (a busy machine starts threads late) is parsed right
// there instead of waited for.
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class ContentPrefetch {
public:
    // The first entry a check refused, and what the check threw for it.
    struct Refusal {
        std::string entry;
        std::exception_ptr error;
    };
    // Checks of a parsed file's entries, run on the file's thread too: the first entry refused, or
    // nothing. Given the file as named to Start; it must only read the document.
    using Check = std::function<std::optional<Refusal>(const std::string& relative, const nlohmann::json& doc)>;

    // One file read and parsed, or why not.
    struct Parsed {
        bool opened = false;
        nlohmann::json doc;
        std::string parseError;          // empty: the text is valid JSON
        std::optional<Refusal> refused;  // what the check found in a valid file
    };
    static Parsed Parse(const std::filesystem::path& file);

    ContentPrefetch() = default;
    // Waits for the parses already under way.
    ~ContentPrefetch();
    ContentPrefetch(const ContentPrefetch&) = delete;
    ContentPrefetch& operator=(const ContentPrefetch&) = delete;

    // Starts a thread for each file (relative to `folder`), in the order given: the order asked for.
    // `check`, when given, runs on each valid file right after its parse.
    void Start(const std::filesystem::path& folder, const std::vector<std::string>& files, Check check = {});
    // The file parsed, by its thread or here; a file not started is parsed here.
    Parsed Take(const std::string& relative);

private:
    struct Job;
    Parsed ParseAndCheck(const std::string& relative) const;

    std::filesystem::path folder_;
    Check check_;
    std::map<std::string, std::shared_ptr<Job>> jobs_;
};
