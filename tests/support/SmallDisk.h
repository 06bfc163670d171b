#pragma once
// Runs a piece of a test in a child process that sees a small RAM disk of its own (a private mount
// namespace, so nothing outside the child sees the mount): a real full or read-only file system.
// Needs the right to mount; without it the caller skips, saying so.
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

namespace smalldisk {

// What the child reported, or nullopt (with why) when no disk could be mounted here.
struct Outcome {
    bool mounted = false;
    std::string why;     // when not mounted
    std::string report;  // the text the child returned
};

// Fills the file system holding `folder` to the last byte.
inline void Fill(const std::filesystem::path& folder) {
    std::ofstream out(folder / "filler", std::ios::binary);
    const std::string block(4096, '\0');
    while (out.write(block.data(), static_cast<std::streamsize>(block.size())) && out.flush()) {}
    // The last partial block: write byte by byte until nothing more fits.
    out.clear();
    while (out.put('\0') && out.flush()) {}
}

// Remounts the disk at `mountPoint` read-only.
inline bool MakeReadOnly(const std::filesystem::path& mountPoint) {
    return ::mount(nullptr, mountPoint.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

// `body` runs in the child with the mount point of a fresh disk of `bytes`; its return value is
// handed back as the report.
inline Outcome Run(size_t bytes, const std::function<std::string(const std::filesystem::path&)>& body) {
    Outcome outcome;
    char pattern[] = "/tmp/arena-disk-XXXXXX";
    const char* dir = ::mkdtemp(pattern);
    if (!dir) {
        outcome.why = std::string("no temporary folder: ") + std::strerror(errno);
        return outcome;
    }
    const std::filesystem::path mountPoint = dir;
    int fds[2];
    if (::pipe(fds) != 0) {
        outcome.why = std::string("no pipe: ") + std::strerror(errno);
        return outcome;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        std::string text;
        char status = 'M';
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, ("size=" + std::to_string(bytes)).c_str()) != 0) {
            status = 'N';
            text = std::string("cannot mount a small disk here (") + std::strerror(errno) + ")";
        } else {
            text = body(mountPoint);
        }
        (void)!::write(fds[1], &status, 1);
        (void)!::write(fds[1], text.data(), text.size());
        ::close(fds[1]);
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string all;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) all.append(buffer, static_cast<size_t>(n));
    ::close(fds[0]);
    int wstatus = 0;
    if (pid > 0) ::waitpid(pid, &wstatus, 0);
    std::error_code ec;
    std::filesystem::remove_all(mountPoint, ec);
    if (pid < 0 || all.empty()) {
        outcome.why = pid < 0 ? "cannot fork" : "the child process died";
        return outcome;
    }
    outcome.mounted = all[0] == 'M';
    (outcome.mounted ? outcome.report : outcome.why) = all.substr(1);
    return outcome;
}

}  // namespace smalldisk
