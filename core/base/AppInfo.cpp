/*
 * Formats the version and asks the operating system for the running program's name and id.
 */
#include "core/base/AppInfo.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace qm::app {

namespace {
std::filesystem::path ExecutablePath() {
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    // A failed link read yields an empty path, so ExecutableName returns an empty string instead
    // of throwing.
    return ec ? std::filesystem::path() : p;
}
}  // namespace

std::string VersionText() {
    return std::to_string(kMajor) + "." + std::to_string(kMinor) + "." + std::to_string(kRevision);
}

std::string ExecutableName() {
    return ExecutablePath().stem().string();
}

long MainThreadId() {
    return static_cast<long>(::getpid());
}

}  // namespace qm::app
