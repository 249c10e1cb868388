#include "core/fs/FileCollection.h"

#include <array>
#include <string_view>

#include "core/base/Ascii.h"

namespace qm {

namespace {

// A kind of source: the word its filter text holds, and the suffixes it admits.
struct Kind {
    std::string_view word;
    std::array<std::string_view, 4> suffixes;
};

constexpr std::array<Kind, 2> kKinds = {{
    {"visual basic", {"FRM", "BAS", "CTL", "CLS"}},
    {"asp", {"ASP", "INC"}},
}};

std::string LastThreeUpper(const std::string& path) {
    return ToUpperAscii(std::string_view(path).substr(path.size() > 3 ? path.size() - 3 : 0));
}

}  // namespace

bool FileCollection::Admits(const std::string& filterText, const std::string& path) {
    const std::string filter = ToLowerAscii(filterText);
    const std::string tail = LastThreeUpper(path);
    for (const Kind& kind : kKinds) {
        if (filter.find(kind.word) == std::string::npos) {
            continue;
        }
        for (std::string_view suffix : kind.suffixes) {
            if (!suffix.empty() && tail == suffix) {
                return true;
            }
        }
    }
    return false;
}

void FileCollection::AddFilteredFile(const File& file) {
    // The filter is read afresh for each file, as the drop-down may change between drops.
    if (Admits(filterText_(), file.Path())) {
        list_.push_back(file.Path());
    }
}

void FileCollection::AddFolderFiles(const Folder& folder) {
    std::set<FolderId> seen;
    Walk(folder, seen);
}

void FileCollection::Walk(const Folder& folder, std::set<FolderId>& seen) {
    // A tree that leads back into itself through links is walked once per real folder.
    if (!seen.insert(folder.Id()).second) {
        return;
    }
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
            File file("");
            try {
                file = fso.GetFile(path);
            } catch (const FsError& e) {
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
