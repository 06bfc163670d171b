#pragma once
// Runs another program to its end, its output and error output going to files. Used to play
// many games at once, each in a process of its own (the game's managers are one per process).
#include <filesystem>
#include <string>
#include <vector>

namespace platform {

class ChildProcess {
public:
    // Starts `program` with `args` (not counting the program itself) and waits for it. False, with
    // `error` set, when it could not be started, was killed by a signal or exited with a code
    // other than 0 (then `exitCode` holds it).
    static bool Run(const std::string& program, const std::vector<std::string>& args,
                    const std::filesystem::path& outputFile, const std::filesystem::path& errorFile, int& exitCode,
                    std::string& error);
    // The running program, for starting copies of it; empty when it cannot be told.
    static std::string SelfPath();
    // Whether the error output is a terminal (progress can be redrawn in place there).
    static bool ErrorOutputIsTerminal();
};

}  // namespace platform
