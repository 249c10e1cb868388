/*
 * Reads and writes whole texts by path and settles who hears of a failure. ReadTextFile and the
 * two writers catch an FsError from the read, the replace or the send and turn it into a message
 * or a retry question through Prompts, while ReadWholeText lets it reach its caller.
 * WriteTextOutput hands on to WriteTextFile unless the path takes the text straight.
 */
#include "core/fs/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/fs/AtomicWrite.h"
#include "core/fs/FileSystem.h"

namespace qm {

std::string ReadTextFile(const std::string& path, Prompts& prompts, FileStamp* stamp) {
    if (path.empty()) {
        return {};
    }
    try {
        FileSystemObject fso;
        const File file = fso.GetFile(path);
        return fso.ReadAll(file, stamp);
    } catch (const FsError& e) {
        prompts.ShowMessage(path + "\r\n" + e.what(), MessageIcon::Exclamation);
    }
    return {};
}

std::string NotRegularFileMessage(const std::string& path, TargetKind kind) {
    return path + "\r\nThis is " + AtomicWrite::KindText(kind) +
           ", not a regular file; it is not written.";
}

bool WriteTextFile(const std::string& path, const std::string& text, Prompts& prompts) {
    // The path is looked at anew on each try, so a retry judges what is there by then and gives
    // Replace a fresh target.
    for (;;) {
        // A pipe or a device in the file's place would block the open or swallow the text,
        // and a folder cannot be replaced: none of them is a file that can hold a page.
        const AtomicWrite::Target target = AtomicWrite::Look(path);
        if (target.kind != TargetKind::Absent && target.kind != TargetKind::RegularFile) {
            prompts.ShowMessage(NotRegularFileMessage(path, target.kind), MessageIcon::Exclamation);
            return false;
        }
        try {
            AtomicWrite::Replace(path, text, target);
            return true;
        } catch (const FsError& e) {
            if (!prompts.AskRetry(e.Description())) {
                return false;
            }
        }
    }
}

bool WriteTextOutput(const std::string& path, const std::string& text, Prompts& prompts) {
    // Asked once, before the loop: retries keep to the way chosen here.
    if (!AtomicWrite::GoesStraight(path)) {
        AtomicWrite::RemoveStraysOf(path);
        return WriteTextFile(path, text, prompts);
    }
    for (;;) {
        try {
            AtomicWrite::Send(path, text);
            return true;
        } catch (const FsError& e) {
            if (!prompts.AskRetry(e.Description())) {
                return false;
            }
        }
    }
}

std::string ReadWholeText(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) {
        // Taken before a later call can change errno. For an empty path stat is not called and
        // errno says nothing, which is why path.empty() is tested first below.
        const int err = errno;
        if (path.empty() || err == ENOENT || err == ENOTDIR) {
            throw FsError(fserr::kFileNotFound, FsError::DescriptionOf(fserr::kFileNotFound));
        }
        throw FsError::FromErrno(err, fserr::kPathFileAccess);
    }
    if (S_ISDIR(st.st_mode)) {
        throw FsError(fserr::kFileNotFound, FsError::DescriptionOf(fserr::kFileNotFound));
    }
    if (S_ISREG(st.st_mode)) {
        FileSystemObject fso;
        return fso.ReadAll(fso.GetFile(path));
    }
    // A pipe gives its text once, so it is read here to its end, in one open.
    int fd;
    // Opening a FIFO waits for a writer, and a signal can break that wait off with EINTR. O_NOCTTY
    // keeps a terminal from becoming the controlling one.
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        throw FsError::FromErrno(errno, fserr::kPathFileAccess);
    }
    std::string text;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            text.append(buf, static_cast<std::size_t>(n));
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            // Saved because close may set errno itself.
            const int err = errno;
            ::close(fd);
            throw FsError::FromErrno(err, fserr::kDeviceIO);
        }
    }
    ::close(fd);
    return text;
}

}  // namespace qm
