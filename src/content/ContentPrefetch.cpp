#include "content/ContentPrefetch.h"

#include <atomic>
#include <fstream>
#include <future>
#include <iterator>
#include <system_error>
#include <thread>

// Shared by the loader and the file's thread; whichever takes it first parses it.
struct ContentPrefetch::Job {
    std::string relative;
    std::atomic<bool> taken{false};
    std::promise<Parsed> parsed;  // set by the thread when it took the file
    std::future<Parsed> result = parsed.get_future();
};

ContentPrefetch::Parsed ContentPrefetch::Parse(const std::filesystem::path& file) {
    Parsed p;
    std::ifstream in(file, std::ios::binary);
    if (!in) return p;
    p.opened = true;
    // Parsed from memory: the parser reads a stream a character at a time, several times slower.
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    try {
        p.doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        p.parseError = e.what();
    }
    return p;
}

ContentPrefetch::~ContentPrefetch() {
    // A thread not begun finds its file taken and ends at once; one parsing is waited for, so no
    // thread still reads once the loader is gone.
    for (auto& [name, job] : jobs_)
        if (job->taken.exchange(true)) job->result.wait();
}

ContentPrefetch::Parsed ContentPrefetch::ParseAndCheck(const std::string& relative) const {
    Parsed p = Parse(folder_ / relative);
    if (check_ && p.opened && p.parseError.empty()) p.refused = check_(relative, p.doc);
    return p;
}

void ContentPrefetch::Start(const std::filesystem::path& folder, const std::vector<std::string>& files, Check check) {
    folder_ = folder;
    check_ = std::move(check);
    for (const std::string& relative : files) {
        auto job = std::make_shared<Job>();
        job->relative = relative;
        jobs_[relative] = job;
        try {
            // The thread reads this object only after taking the job, and the destructor waits for those.
            std::thread([this, job] {
                if (!job->taken.exchange(true)) job->parsed.set_value(ParseAndCheck(job->relative));
            }).detach();
        } catch (const std::system_error&) {
            // No thread to be had: the file is parsed when it is asked for.
        }
    }
}

ContentPrefetch::Parsed ContentPrefetch::Take(const std::string& relative) {
    auto it = jobs_.find(relative);
    if (it == jobs_.end()) return ParseAndCheck(relative);
    std::shared_ptr<Job> job = std::move(it->second);
    jobs_.erase(it);
    if (!job->taken.exchange(true)) return ParseAndCheck(relative);
    return job->result.get();
}
