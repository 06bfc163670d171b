#pragma once
// `arena report`: checks the options, plays the seeded matches on all cores, and writes
// report.json, report.csv, report.md and report.png.
#include <string>

#include "app/ReportOptions.h"

class Report {
public:
    explicit Report(ReportOptions options) : options_(std::move(options)) {}

    // Fills in what the options leave open (seeds from their text, the content folder) and checks
    // them; false with a message that says what to change.
    bool Prepare(std::string& error);
    // Plays and writes; false with a message. Prepare must have succeeded.
    bool Run(std::string& error);
    // Prepare and Run for the command line: prints where the files went, returns the exit code.
    static int Main(ReportOptions options);

    const ReportOptions& options() const { return options_; }

private:
    ReportOptions options_;
};
