#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/fs/FileStamp.h"
#include "core/fs/FsError.h"
#include "core/fs/SourceText.h"

namespace qm {

class Folder;

// A regular file, as the file system reports it.
class File {
  public:
    explicit File(std::string path) : path_(std::move(path)) {}

    // The file name with extension, without the folder.
    std::string Name() const;
    // The full path.
    const std::string& Path() const { return path_; }
    // The containing folder.
    Folder ParentFolder() const;

  private:
    std::string path_;
};

// Identity of a real folder on disk, the same whichever link leads to it.
struct FolderId {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FolderId&) const = default;
    auto operator<=>(const FolderId&) const = default;
};

// An existing folder.
class Folder {
  public:
    explicit Folder(std::string path) : path_(std::move(path)) {}

    // The full path, without a trailing separator except for the root.
    const std::string& Path() const { return path_; }
    // The folder's own files (not those of subfolders) and its direct subfolders, each in
    // byte order of their names, from one reading of the folder.
    void List(std::vector<File>& files, std::vector<Folder>& folders) const;
    // Device and inode of the folder the path leads to.
    FolderId Id() const;

  private:
    std::string path_;
};

// The path made absolute from the working folder and lexically tidy, without a trailing
// separator (the root stays "/"): the form of every path the layer hands out.
std::string FullPath(const std::string& path);

// Writes every byte of the text to the open file, going on after an interrupted or partial
// write; throws FsError on a failure.
void WriteAll(int fd, std::string_view text);

// A regular file opened for reading, found from one open and one fstat rather than a look-up
// before the open. Not open when the path could not be opened or leads to anything but a
// regular file: the caller then goes the usual way (GetFile, then ReadAll), which tells why.
class OpenedFile {
  public:
    explicit OpenedFile(const std::string& path);
    ~OpenedFile();
    OpenedFile(const OpenedFile&) = delete;
    OpenedFile& operator=(const OpenedFile&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    // The stamp taken at the open, before any byte was read.
    const FileStamp& Stamp() const { return stamp_; }
    // For tests: the whole content; throws FsError. The file is closed afterwards, read or not.
    std::string ReadAll();
    // The same, in room not cleared before the read.
    SourceText ReadSource();

  private:
    // The open file, handed over to be read; throws FsError when it is not open.
    int TakeOpen();

    int fd_ = -1;
    FileStamp stamp_;
};

// The operations of the file-system layer. Every failure throws FsError.
class FileSystemObject {
  public:
    // True only when the path names an existing regular file.
    bool FileExists(const std::string& path) const;
    // The last component of the path.
    std::string GetFileName(const std::string& path) const;
    // The file the path names; 53 when it names no file, a folder included.
    File GetFile(const std::string& path) const;
    // The folder the path names; 76 when it names no folder.
    Folder GetFolder(const std::string& path) const;
    // The whole content of a file; with `stamp`, also the stamp of the file that was read.
    std::string ReadAll(const File& file, FileStamp* stamp = nullptr) const;
    // The same, in room not cleared before the read.
    SourceText ReadSource(const File& file, FileStamp* stamp = nullptr) const;
};

}  // namespace qm
