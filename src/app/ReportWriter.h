#pragma once
// Writes a report's files: report.json (every match and fighter, with the tables), report.csv (a
// row per fighter and match) and report.md (the tables to read). Nothing in them depends on how
// many matches ran at once or how long they took, so the same report reads the same byte for byte.
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/ReportOptions.h"
#include "app/ReportTables.h"

class ReportWriter {
public:
    ReportWriter(const ReportOptions& options, const std::vector<nlohmann::ordered_json>& matches,
                 const ReportTables& tables)
        : options_(options), matches_(matches), tables_(tables) {}

    nlohmann::ordered_json Json() const;
    std::string Csv() const;
    std::string Markdown() const;
    // Writes the three text files into `folder`; false naming the file that could not be written.
    bool WriteAll(const std::filesystem::path& folder, std::string& error) const;

    // What the report played, in words ("200 matches of 300 s, seeds 1-200, ...").
    std::string Description() const;

private:
    const ReportOptions& options_;
    const std::vector<nlohmann::ordered_json>& matches_;
    const ReportTables& tables_;
};
