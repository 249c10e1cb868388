#include "core/fs/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>

namespace qm {

namespace {

constexpr char kSep = '/';

// Absolute, lexically tidy, and without a trailing separator (the root stays "/").
// Whether the path is absolute and already in the form FullPath gives: no empty, "." or ".."
// component and no trailing separator. Such paths (every path a folder walk hands out) are
// returned as they are, without the cost of taking them apart.
bool IsFullPath(const std::string& path) {
    if (path.empty() || path[0] != kSep) {
        return false;
    }
    if (path.size() == 1) {
        return true;
    }
    if (path.back() == kSep) {
        return false;
    }
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (path[i] != kSep) {
            continue;
        }
        const std::size_t next = i + 1;
        if (next < path.size() && path[next] == kSep) {
            return false;
        }
        std::size_t dots = 0;
        while (next + dots < path.size() && path[next + dots] == '.') {
            ++dots;
        }
        if ((dots == 1 || dots == 2) && (next + dots == path.size() || path[next + dots] == kSep)) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string FullPath(const std::string& path) {
    if (IsFullPath(path)) {
        return path;
    }
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(std::filesystem::path(path), ec);
    if (ec) {
        p = std::filesystem::path(path);
    }
    std::string s = p.lexically_normal().string();
    while (s.size() > 1 && s.back() == kSep) {
        s.pop_back();
    }
    return s;
}

namespace {

std::string Join(const std::string& folder, const std::string& name) {
    if (!folder.empty() && folder.back() == kSep) {
        return folder + name;
    }
    return folder + kSep + name;
}

bool StatPath(const std::string& path, struct stat& st) {
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

// The entries of a folder, split into files and folders, each in byte order of their names.
void ListFolder(const std::string& path, std::vector<std::string>& files,
                std::vector<std::string>& folders) {
    DIR* dir = ::opendir(path.c_str());
    if (dir == nullptr) {
        throw FsError::FromErrno(errno, fserr::kPathNotFound);
    }
    // The folder tells the type of most entries itself; only a link, or an entry of a file
    // system that does not say, is looked up, relative to the open folder (links followed),
    // which spares the walk of the whole path.
    struct Entry {
        std::string name;
        bool folder;
    };
    std::vector<Entry> entries;
    errno = 0;
    while (dirent* e = ::readdir(dir)) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) {
            unsigned char type = e->d_type;
            if (type == DT_LNK || type == DT_UNKNOWN) {
                struct stat st {};
                // A dangling link, or an entry that vanished meanwhile, is left out.
                type = ::fstatat(::dirfd(dir), e->d_name, &st, 0) != 0 ? DT_UNKNOWN
                       : S_ISDIR(st.st_mode)                           ? DT_DIR
                       : S_ISREG(st.st_mode)                           ? DT_REG
                                                                       : DT_UNKNOWN;
            }
            if (type == DT_DIR || type == DT_REG) {
                entries.push_back({e->d_name, type == DT_DIR});
            }
        }
        errno = 0;
    }
    const int err = errno;
    ::closedir(dir);
    if (err != 0) {
        throw FsError::FromErrno(err, fserr::kDeviceIO);
    }
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });
    for (const Entry& entry : entries) {
        (entry.folder ? folders : files).push_back(Join(path, entry.name));
    }
}

}  // namespace

std::string File::Name() const {
    return FileSystemObject().GetFileName(path_);
}

Folder File::ParentFolder() const {
    const auto pos = path_.find_last_of(kSep);
    if (pos == std::string::npos) {
        return Folder(FullPath("."));
    }
    if (pos == 0) {
        return Folder("/");
    }
    return Folder(path_.substr(0, pos));
}

void Folder::List(std::vector<File>& files, std::vector<Folder>& folders) const {
    std::vector<std::string> fileNames;
    std::vector<std::string> folderNames;
    ListFolder(path_, fileNames, folderNames);
    files.clear();
    for (std::string& name : fileNames) {
        files.emplace_back(std::move(name));
    }
    folders.clear();
    for (std::string& name : folderNames) {
        folders.emplace_back(std::move(name));
    }
}

FolderId Folder::Id() const {
    struct stat st {};
    if (!StatPath(path_, st)) {
        throw FsError::FromErrno(errno, fserr::kPathNotFound);
    }
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

void WriteAll(int fd, std::string_view text) {
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw FsError::FromErrno(errno, fserr::kDeviceIO);
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
}

bool FileSystemObject::FileExists(const std::string& path) const {
    struct stat st {};
    return StatPath(path, st) && S_ISREG(st.st_mode);
}

std::string FileSystemObject::GetFileName(const std::string& path) const {
    std::string s = path;
    while (s.size() > 1 && s.back() == kSep) {
        s.pop_back();
    }
    const auto pos = s.find_last_of(kSep);
    if (pos == std::string::npos) {
        return s;
    }
    if (pos + 1 == s.size()) {
        return {};  // the root has no name
    }
    return s.substr(pos + 1);
}

File FileSystemObject::GetFile(const std::string& path) const {
    if (!FileExists(path)) {
        throw FsError(fserr::kFileNotFound, FsError::DescriptionOf(fserr::kFileNotFound));
    }
    return File(FullPath(path));
}

Folder FileSystemObject::GetFolder(const std::string& path) const {
    struct stat st {};
    if (!StatPath(path, st) || !S_ISDIR(st.st_mode)) {
        throw FsError(fserr::kPathNotFound, FsError::DescriptionOf(fserr::kPathNotFound));
    }
    return Folder(FullPath(path));
}

namespace {

// Reads the whole of an open file, whose stamp `opened` was taken before the first byte, and
// closes it; gives the bytes read, or throws FsError. `room(n, kept)` makes room for n bytes
// that holds the first `kept` bytes read, and gives where it starts.
template <typename Room>
std::size_t ReadOpen(int fd, const FileStamp& opened, Room room) {
    // Closed however the read ends, a failure to make room included.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    // Read straight into the room, made for the size the file has now and one byte more, so
    // that a file that has not grown is read whole by the first read.
    std::size_t size = opened.size > 0 ? static_cast<std::size_t>(opened.size) + 1 : 4096;
    char* at = room(size, 0);
    std::size_t got = 0;
    for (;;) {
        if (got == size) {
            size *= 2;
            at = room(size, got);
        }
        const ssize_t n = ::read(fd, at + got, size - got);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw FsError::FromErrno(errno, fserr::kDeviceIO);
        }
        if (n == 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    return got;
}

std::string ReadOpenText(int fd, const FileStamp& opened) {
    std::string text;
    text.resize(ReadOpen(fd, opened, [&text](std::size_t n, std::size_t) {
        text.resize(n);
        return text.data();
    }));
    return text;
}

SourceText ReadOpenSource(int fd, const FileStamp& opened) {
    SourceText text;
    text.SetSize(ReadOpen(fd, opened, [&text](std::size_t n, std::size_t kept) {
        if (text.RoomData() == nullptr) {
            text = SourceText::Room(n);
        } else {
            text.Grow(n, kept);
        }
        return text.RoomData();
    }));
    return text;
}

// Opens the file and reads it whole with `read(fd, stamp)`; the stamp, taken before the first
// byte is read so that a write during the read changes it, goes to `stamp` when asked for.
template <typename Read>
auto ReadFile(const File& file, FileStamp* stamp, Read read) {
    int fd;
    do {
        fd = ::open(file.Path().c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        throw FsError::FromErrno(errno, fserr::kPathFileAccess);
    }
    const FileStamp opened = FileStamp::OfOpen(fd);
    auto text = read(fd, opened);
    if (stamp != nullptr) {
        *stamp = opened;
    }
    return text;
}

}  // namespace

std::string FileSystemObject::ReadAll(const File& file, FileStamp* stamp) const {
    return ReadFile(file, stamp, ReadOpenText);
}

SourceText FileSystemObject::ReadSource(const File& file, FileStamp* stamp) const {
    return ReadFile(file, stamp, ReadOpenSource);
}

OpenedFile::OpenedFile(const std::string& path) {
    if (path.empty()) {
        return;
    }
    // Not blocking, and never the controlling terminal: a pipe or a device in the file's
    // place is only opened to be told apart and closed again.
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return;
    }
    fd_ = fd;
    stamp_ = FileStamp::OfStat(st);
}

OpenedFile::~OpenedFile() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

std::string OpenedFile::ReadAll() {
    return ReadOpenText(TakeOpen(), stamp_);
}

SourceText OpenedFile::ReadSource() {
    return ReadOpenSource(TakeOpen(), stamp_);
}

int OpenedFile::TakeOpen() {
    if (fd_ < 0) {
        throw FsError(fserr::kFileNotFound, FsError::DescriptionOf(fserr::kFileNotFound));
    }
    return std::exchange(fd_, -1);
}

}  // namespace qm
