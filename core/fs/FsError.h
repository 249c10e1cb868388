#pragma once

#include <stdexcept>
#include <string>

namespace qm {

// Error numbers of the file-system layer, in the classic numbering users of such tools know.
namespace fserr {
constexpr int kFileNotFound = 53;
constexpr int kDeviceIO = 57;
constexpr int kDiskFull = 61;
constexpr int kPermissionDenied = 70;
constexpr int kPathFileAccess = 75;
constexpr int kPathNotFound = 76;
}  // namespace fserr

// A failure of the file-system layer: a number and a description the user can read.
class FsError : public std::runtime_error {
  public:
    FsError(int number, const std::string& description);

    int Number() const { return number_; }
    const std::string& Description() const { return description_; }

    // The error for a failed system call, from errno; `fallback` is used for errno values
    // that have no number of their own.
    static FsError FromErrno(int err, int fallback = fserr::kPathFileAccess);
    // The standard description of a number ("File not found" for 53).
    static std::string DescriptionOf(int number);

  private:
    int number_;
    std::string description_;
};

}  // namespace qm
