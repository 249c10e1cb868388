/*
 * Builds a list of source file paths, keeping those whose last three characters suit a filter
 * text. AddDropped takes mixed file and folder paths; a folder goes through AddFolderFiles to the
 * recursive Walk, and every file found ends at AddFilteredFile, which appends to list_. Admits
 * applies the same suffix test to a filter text given by the caller and adds nothing.
 */
#include "core/FileCollection.h"

#include <array>

namespace qm {

namespace {

std::string AsciiLower(std::string s) {
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return s;
}

// Only the tail is compared, with no look at a dot: "src/Main.frm" gives "FRM", and a path of
// three characters or fewer is used whole.
std::string LastThreeUpper(const std::string& path) {
    std::string tail = path.size() > 3 ? path.substr(path.size() - 3) : path;
    for (char& c : tail) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return tail;
}

constexpr std::array<const char*, 4> kBasicSuffixes = {"FRM", "BAS", "CTL", "CLS"};
constexpr std::array<const char*, 2> kAspSuffixes = {"ASP", "INC"};

}  // namespace

bool FileCollection::Admits(const std::string& filterText, const std::string& path) {
    const std::string filter = AsciiLower(filterText);
    const std::string tail = LastThreeUpper(path);
    // The two groups are tested independently, so a filter naming both admits both; one naming
    // neither admits nothing.
    if (filter.find("visual basic") != std::string::npos) {
        for (const char* s : kBasicSuffixes) {
            if (tail == s) {
                return true;
            }
        }
    }
    if (filter.find("asp") != std::string::npos) {
        for (const char* s : kAspSuffixes) {
            if (tail == s) {
                return true;
            }
        }
    }
    return false;
}

void FileCollection::AddFilteredFile(const File& file) {
    const std::string& path = file.Path();
    const std::string tail = LastThreeUpper(path);
    // The filter is read afresh for each group of tests, as the drop-down may change.
    if (AsciiLower(filterText_()).find("visual basic") != std::string::npos) {
        // No suffix occurs twice in the two tables, so one call adds a path at most once even
        // without a break.
        for (const char* s : kBasicSuffixes) {
            if (tail == s) {
                list_.push_back(path);
            }
        }
    }
    if (AsciiLower(filterText_()).find("asp") != std::string::npos) {
        for (const char* s : kAspSuffixes) {
            if (tail == s) {
                list_.push_back(path);
            }
        }
    }
}

void FileCollection::AddFolderFiles(const Folder& folder) {
    // The set lasts for one call, so a folder passed in two calls is listed both times.
    std::set<FolderId> seen;
    Walk(folder, seen);
}

void FileCollection::Walk(const Folder& folder, std::set<FolderId>& seen) {
    // A tree that leads back into itself through links is walked once per real folder.
    if (!seen.insert(folder.Id()).second) {
        return;
    }
    // A folder's own files are added before those of its subfolders, in the order List gives them.
    std::vector<File> files;
    std::vector<Folder> subfolders;
    folder.List(files, subfolders);
    for (const File& file : files) {
        AddFilteredFile(file);
    }
    for (const Folder& sub : subfolders) {
        Walk(sub, seen);
    }
}

int FileCollection::AddDropped(const std::vector<std::string>& paths, const ItemError& onError) {
    FileSystemObject fso;
    int failed = 0;
    for (const std::string& path : paths) {
        try {
            // A placeholder, declared outside the inner try so that the file found there is still
            // in reach after it.
            File file("");
            try {
                file = fso.GetFile(path);
            } catch (const FsError& e) {
                // Only "file not found" leads to a second try as a folder. Any other error, or a
                // failure while walking that folder, reaches the outer handler and counts as one
                // failed item.
                if (e.Number() != fserr::kFileNotFound) {
                    throw;
                }
                AddFolderFiles(fso.GetFolder(path));
                continue;
            }
            AddFilteredFile(file);
        } catch (const std::exception& e) {
            // The rest of this item is abandoned; what it added stays, the next item goes on.
            ++failed;
            if (onError) {
                onError(path, e);
            }
        }
    }
    return failed;
}

}  // namespace qm
