/*
 * Starts a program with posix_spawn, its standard streams redirected, and blocks until it ends.
 * Run turns each way of failing into a message for the caller. SelfPath supplies a program path
 * that Run can take to start another copy of the caller.
 */
#include "platform/process/ChildProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

// POSIX leaves this declaration to the program; the child inherits the whole environment through
// it.
extern char** environ;

namespace platform {

bool ChildProcess::Run(const std::string& program, const std::vector<std::string>& args,
                       const std::filesystem::path& outputFile, const std::filesystem::path& errorFile, int& exitCode,
                       std::string& error) {
    // Stays -1 unless the child exits by itself, so a failed start or a signal never looks like an
    // exit code.
    exitCode = -1;
    std::vector<std::string> argvText;
    argvText.reserve(args.size() + 1);
    argvText.push_back(program);
    argvText.insert(argvText.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // Pointers are taken only once argvText is complete, since growing it could move the strings
    // and leave them dangling.
    for (std::string& a : argvText) argv.push_back(a.data());
    // The argument array must end with a null pointer.
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child reads end of file at once instead of sharing the caller's input.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    // The path is used as given, with no PATH search. Errors come back as the return value, not in
    // errno, hence strerror(started) below.
    const int started = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) {
        error = "cannot start " + program + ": " + std::strerror(started);
        return false;
    }
    int status = 0;
    // A signal handled by the caller can interrupt the wait with EINTR; the child is still running
    // then, so the wait is repeated.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            error = std::string("cannot wait for ") + program + ": " + std::strerror(errno);
            return false;
        }
    }
    if (WIFSIGNALED(status)) {
        error = program + " was stopped by signal " + std::to_string(WTERMSIG(status)) + " (" +
                strsignal(WTERMSIG(status)) + ")";
        return false;
    }
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (exitCode != 0) {
        error = program + " exited with code " + std::to_string(exitCode);
        return false;
    }
    return true;
}

std::string ChildProcess::SelfPath() {
    // The link itself rather than its target: it keeps naming this program even when the file
    // has been replaced (a rebuild) while we run.
    std::error_code ec;
    // The error_code overload does not throw, so a failed check also gives the empty string.
    return std::filesystem::exists("/proc/self/exe", ec) ? std::string("/proc/self/exe") : std::string();
}

bool ChildProcess::ErrorOutputIsTerminal() { return isatty(STDERR_FILENO) == 1; }

}  // namespace platform
