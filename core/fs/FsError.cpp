/*
 * Turns a failed system call's errno into one of the layer's error numbers, then pairs that number
 * with its fixed text in an exception.
 */
#include "core/fs/FsError.h"

#include <cerrno>

namespace qm {

// The inherited what() carries both parts, as in "53 : File not found"; Description() gives the
// text alone.
FsError::FsError(int number, const std::string& description)
    : std::runtime_error(std::to_string(number) + " : " + description),
      number_(number),
      description_(description) {}

std::string FsError::DescriptionOf(int number) {
    switch (number) {
        case fserr::kFileNotFound:
            return "File not found";
        case fserr::kDeviceIO:
            return "Device I/O error";
        case fserr::kDiskFull:
            return "Disk full";
        case fserr::kPermissionDenied:
            return "Permission denied";
        case fserr::kPathFileAccess:
            return "Path/File access error";
        case fserr::kPathNotFound:
            return "Path not found";
        default:
            return "Unknown error";
    }
}

FsError FsError::FromErrno(int err, int fallback) {
    int number = fallback;
    switch (err) {
        // A missing file gives 76 here, not 53: GetFile throws 53 itself, and AddDropped takes
        // that number as its cue to try the path as a folder.
        case ENOENT:
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
            number = fserr::kPathNotFound;
            break;
        case EACCES:
        case EPERM:
        case EROFS:
        case ETXTBSY:
            number = fserr::kPermissionDenied;
            break;
        case EIO:
            number = fserr::kDeviceIO;
            break;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            number = fserr::kDiskFull;
            break;
        // The caller's fallback stands, so EISDIR from a read in ReadOpen becomes 57.
        default:
            break;
    }
    return FsError(number, DescriptionOf(number));
}

}  // namespace qm
