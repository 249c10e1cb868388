#include "report/ProjectGenerator.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <map>
#include <optional>
#include <utility>

#include "core/AtomicWrite.h"
#include "core/FileSystem.h"
#include "core/Quillmark.h"
#include "core/TextFile.h"
#include "report/FileReport.h"
#include "report/PageProducer.h"

namespace qm {

namespace {

constexpr char kSep = '/';
const char* const kFolderMissing = "This folder does not exist. Please choose a valid folder.";

void RemoveTrailingSeparator(std::string& path) {
    // A path that is only the separator names the root and stays as it is.
    if (path.size() > 1 && path.back() == kSep) {
        path.pop_back();
    }
}

bool FolderExists(const std::string& path) {
    try {
        FileSystemObject().GetFolder(path);
        return true;
    } catch (const FsError&) {
        return false;
    }
}

std::string IndexHead(const std::string& header) {
    std::string s = "<head><title>File List</title>";
    s += kStyleBlock;
    s += "</head>";
    s += kBr;
    s += header;
    s += "<h2>File List</h2>";
    s += "<table border=1 width=100%>";
    s += "<tr><td bgcolor=\"#CCCCCC\"><strong>File</strong></td>"
         "<td bgcolor=\"#CCCCCC\"><strong>Description</strong></td></tr>";
    return s;
}

std::string OutputFile(const std::string& folder, const std::string& name) {
    // The root folder is kept as "/"; joining it with another separator would give "//NAME",
    // which a browser reads as a host name. Any other text gets the separator appended as it
    // stands, so a box left with one trailing separator gives a doubled one, which is harmless.
    if (folder.size() == 1 && folder[0] == kSep) {
        return folder + name;
    }
    return folder + kSep + name;
}

// The listed sources by device and inode. A page name in the output folder may lead to one of
// them (a link, or the output folder holding a hard link); writing the page through it would
// replace the source, so such a page is refused.
class SourceFiles {
  public:
    explicit SourceFiles(const std::vector<std::string>& entries) {
        for (const std::string& entry : entries) {
            struct stat st {};
            if (::stat(entry.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
                files_.emplace(std::make_pair(st.st_dev, st.st_ino), entry);
            } else {
                allFound_ = false;
            }
        }
    }
    // Whether every entry named a regular file when the run started.
    bool AllFound() const { return allFound_; }
    // The listed source that `path` leads to, or nullptr.
    const std::string* At(const std::string& path) const {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0) {
            return nullptr;
        }
        const auto it = files_.find(std::make_pair(st.st_dev, st.st_ino));
        return it == files_.end() ? nullptr : &it->second;
    }

  private:
    std::map<std::pair<dev_t, ino_t>, std::string> files_;
    bool allFound_ = true;
};

// WriteTextFile, unless the file is one of the sources.
bool WriteOutput(const std::string& path, const std::string& text, const SourceFiles& sources,
                 Prompts& prompts, const GenerateHooks& hooks) {
    if (const std::string* source = sources.At(path)) {
        prompts.ShowMessage(path + "\r\nThis page would replace the source file " + *source +
                                "; it is not written.",
                            MessageIcon::Exclamation);
        return false;
    }
    if (hooks.writing) {
        hooks.writing(path);
    }
    return WriteTextFile(path, text, prompts);
}

// Whether the folder holds a symbolic link, or cannot be read to tell.
bool HoldsLinks(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return true;
    }
    bool links = false;
    while (const dirent* e = ::readdir(dir)) {
        if (e->d_type == DT_LNK) {
            links = true;
        } else if (e->d_type == DT_UNKNOWN) {
            struct stat st {};
            links = ::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
                    S_ISLNK(st.st_mode);
        }
        if (links) {
            break;
        }
    }
    ::closedir(dir);
    return links;
}

// Hands out page names for the entries of one run, in list order.
class PageNamer {
  public:
    std::string Next(const File& file) {
        const std::string name = file.Name();
        auto& paths = seen_[name];
        std::size_t n = 0;
        while (n < paths.size() && paths[n] != file.Path()) {
            ++n;
        }
        if (n == paths.size()) {
            paths.push_back(file.Path());
        }
        return n == 0 ? name + ".htm" : name + "." + std::to_string(n + 1) + ".htm";
    }

  private:
    // For each file name, the different paths seen with it, in order of first appearance.
    std::map<std::string, std::vector<std::string>> seen_;
};

}  // namespace

std::string FileDescription(const std::string& entry, Prompts& prompts) {
    Quillmark scanner(prompts);
    scanner.ReadFileIntoCollection(entry);
    Methods methods;
    std::string name = entry;
    scanner.getFileComments(name, methods);
    std::string description;
    for (const Method& m : methods) {
        description += m.Description();
    }
    return description;
}

std::string LinkText(const std::string& entry, const std::string& root) {
    if (root.empty()) {
        return entry;
    }
    std::string out;
    out.reserve(entry.size());
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = entry.find(root, from);
        if (at == std::string::npos) {
            out.append(entry, from, std::string::npos);
            return out;
        }
        out.append(entry, from, at - from);
        from = at + root.size();
    }
}

GenerateResult Generate(const std::vector<std::string>& entries, std::string& rootPath,
                        std::string& outputPath, Settings& settings, Prompts& prompts,
                        const GenerateHooks& hooks) {
    GenerateResult result;
    const auto info = [&](const char* text) {
        prompts.ShowMessage(text, MessageIcon::Information);
    };

    if (entries.empty()) {
        info("Please choose some files.");
        return result;
    }
    if (rootPath.empty()) {
        info("Please choose a root folder.");
        result.focus = GenerateFocus::RootPath;
        return result;
    }
    if (outputPath.empty()) {
        info("Please choose a output folder.");
        result.focus = GenerateFocus::OutputPath;
        return result;
    }
    RemoveTrailingSeparator(rootPath);
    RemoveTrailingSeparator(outputPath);
    if (!FolderExists(rootPath)) {
        info(kFolderMissing);
        result.focus = GenerateFocus::RootPath;
        return result;
    }
    if (!FolderExists(outputPath)) {
        info(kFolderMissing);
        result.focus = GenerateFocus::OutputPath;
        return result;
    }

    result.validated = true;
    if (hooks.busy) {
        hooks.busy(true);
    }
    // Temporaries that a run killed while writing left behind; those of a run still writing
    // into the same folder are held by it and stay.
    AtomicWrite::RemoveStrays(outputPath);
    const std::string header = settings.Header();
    std::string index = IndexHead(header);
    // Names are given out as the entries are reached, so an entry that vanished takes none and
    // one that appeared while a message box paused the run still gets its own.
    PageNamer namer;
    const SourceFiles sources(entries);
    // A root kept as "/" stands for the drive of other systems, whose removal leaves the
    // leading separator: the link text is then the whole path, not the path stripped of
    // every separator.
    const std::string linkRoot = rootPath.size() == 1 && rootPath[0] == kSep ? "" : rootPath;

    // Pages may be built ahead only when nothing the run writes can change what it reads:
    // every entry is a listed source now, and no page is written over a listed source.
    // The names outlive the producer, whose threads may still use them while it stops.
    std::map<std::string, int> nameCounts;
    std::optional<PageProducer> ahead;
    if (hooks.threads > 1 && entries.size() > 1 && sources.AllFound()) {
        // The page of a file whose name no other entry has is NAME.htm whatever happens
        // before its turn, so it may be written ahead, to a file that does not exist yet.
        // Names are told apart as a file system that ignores letter case would: two pages must
        // never be one file.
        for (const std::string& entry : entries) {
            ++nameCounts[AheadNameKey(FileSystemObject().GetFileName(entry))];
        }
        // A link in the output folder could make a page written in its turn land in a file
        // written ahead for a later entry; with one there, every page waits for its turn.
        // So could a name that a file system might fold in a way of its own: with one in the
        // list, too.
        const bool writeAhead = !HoldsLinks(outputPath) && nameCounts.count("") == 0;
        ahead.emplace(entries, header, settings.Footer(), hooks.threads,
                      [&nameCounts, &outputPath, writeAhead](const File& file) {
                          const std::string key = AheadNameKey(file.Name());
                          const auto it = nameCounts.find(key);
                          return writeAhead && !key.empty() && it != nameCounts.end() &&
                                         it->second == 1
                                     ? OutputFile(outputPath, file.Name() + ".htm")
                                     : std::string();
                      });
    }

    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string& entry = entries[i];
        std::optional<ProducedEntry> produced;
        if (ahead) {
            produced = ahead->Take(i);
        }
        try {
            const File file = produced ? produced->TakeFile() : FileSystemObject().GetFile(entry);
            const std::string pagePath = OutputFile(outputPath, namer.Next(file));
            bool written;
            if (produced) {
                std::string page = produced->TakePage(prompts);
                written = produced->KeepWritten(pagePath) ||
                          WriteOutput(pagePath, page, sources, prompts, hooks);
            } else {
                written = WriteOutput(pagePath, CreateFileReport(entry, settings, prompts), sources,
                                      prompts, hooks);
            }
            if (written) {
                ++result.pagesWritten;
            } else {
                ++result.pagesFailed;
            }
            const std::string description =
                produced ? produced->TakeDescription(prompts) : FileDescription(entry, prompts);
            index += "<tr><td valign=\"top\"><a href=\"";
            index += pagePath;
            index += "\">";
            index += LinkText(entry, linkRoot);
            index += "</a></td><td>";
            index += description;
            index += "&nbsp;</td></tr>";
        } catch (const FsError& e) {
            ++result.entriesSkipped;
            prompts.ShowMessage(
                entry + "\r\n" + std::to_string(e.Number()) + " : " + e.Description(),
                MessageIcon::Exclamation);
        } catch (const std::exception& e) {
            ++result.entriesSkipped;
            prompts.ShowMessage(entry + "\r\n" + e.what(), MessageIcon::Exclamation);
        }
        if (hooks.progress) {
            hooks.progress(i + 1, entries.size());
        }
    }

    index += "</table>";
    index += settings.Footer();
    result.indexWritten =
        WriteOutput(OutputFile(outputPath, "index.htm"), index, sources, prompts, hooks);

    if (hooks.busy) {
        hooks.busy(false);
    }
    info("Done!");
    return result;
}

}  // namespace qm
