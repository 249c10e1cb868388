#include "report/project/ProjectGenerator.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>
#include <map>
#include <optional>
#include <utility>

#include "core/base/RecordedPrompts.h"
#include "core/fs/AtomicWrite.h"
#include "core/fs/FileSystem.h"
#include "core/fs/TextFile.h"
#include "core/scan/Quillmark.h"
#include "report/page/FileReport.h"
#include "report/page/IndexLinks.h"
#include "report/page/PinnedReading.h"
#include "report/project/PageNamer.h"
#include "report/project/PageProducer.h"
#include "report/project/WriteAheadPolicy.h"

namespace qm {

namespace {

constexpr char kSep = '/';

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

// Whether the folder holds nothing at all (or cannot be read to tell: then false).
bool FolderEmpty(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return false;
    }
    bool empty = true;
    while (const dirent* e = ::readdir(dir)) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) {
            empty = false;
            break;
        }
    }
    ::closedir(dir);
    return empty;
}

// The listed sources by device and inode. A page name in the output folder may lead to one of
// them (a link, or the output folder holding a hard link); writing the page through it would
// replace the source, so such a page is refused.
//
// An output folder that holds nothing when the run starts has no such name: every file that
// appears in it later is one the run wrote. The sources are then not looked up at all when
// the caller has just found every entry a regular file (a folder walk that listed them).
class SourceFiles {
  public:
    SourceFiles(const std::vector<std::string>& entries, const std::string& outputPath,
                bool entriesAreFiles)
        : watched_(!FolderEmpty(outputPath)) {
        if (!watched_ && entriesAreFiles) {
            return;
        }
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
    // Whether the output folder held nothing when the run started: a page name then most
    // likely names nothing yet.
    bool FreshFolder() const { return !watched_; }
    // The listed source that `path` leads to, or nullptr.
    const std::string* At(const std::string& path) const {
        struct stat st {};
        if (!watched_ || ::stat(path.c_str(), &st) != 0) {
            return nullptr;
        }
        const auto it = files_.find(std::make_pair(st.st_dev, st.st_ino));
        return it == files_.end() ? nullptr : &it->second;
    }

  private:
    const bool watched_;  // whether a page name may lead to a source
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
    if (sources.FreshFolder()) {
        // Created where nothing is, with no look before; anything in the way, or any
        // failure, and the page goes the usual way, which looks and tells.
        try {
            if (AtomicWrite::CreateNew(path, text)) {
                return true;
            }
        } catch (const FsError&) {
        }
    }
    return WriteTextFile(path, text, prompts);
}

// The checks before a run, in the order the user meets them; a trailing separator is removed
// from each path text, in place, before its folder is looked up. The focus for the message of
// the first check that fails, or nothing when the run may start.
std::optional<GenerateFocus> CheckInputs(const std::vector<std::string>& entries,
                                         std::string& rootPath, std::string& outputPath,
                                         Prompts& prompts) {
    const auto stop = [&prompts](const char* text, GenerateFocus focus) {
        prompts.ShowMessage(text, MessageIcon::Information);
        return focus;
    };
    if (entries.empty()) {
        return stop("Please choose some files.", GenerateFocus::Unchanged);
    }
    if (rootPath.empty()) {
        return stop("Please choose a root folder.", GenerateFocus::RootPath);
    }
    if (outputPath.empty()) {
        return stop("Please choose a output folder.", GenerateFocus::OutputPath);
    }
    RemoveTrailingSeparator(rootPath);
    RemoveTrailingSeparator(outputPath);
    if (!FolderExists(rootPath)) {
        return stop(kFolderMissingMessage, GenerateFocus::RootPath);
    }
    if (!FolderExists(outputPath)) {
        return stop(kFolderMissingMessage, GenerateFocus::OutputPath);
    }
    return std::nullopt;
}

// One run over checked inputs: the pages in list order, then the index.
class ProjectRun : public GenerateRun {
  public:
    ProjectRun(const std::vector<std::string>& entries, const std::string& rootPath,
               const std::string& outputPath, PageSettings& settings, Prompts& prompts,
               const GenerateHooks& hooks)
        : entries_(entries),
          outputPath_(outputPath),
          // A root kept as "/" stands for the drive of other systems, whose removal leaves the
          // leading separator: the link text is then the whole path, not the path stripped of
          // every separator.
          linkRoot_(rootPath.size() == 1 && rootPath[0] == kSep ? "" : rootPath),
          reading_(settings.ReadingMode()),
          settings_(settings, reading_),
          prompts_(prompts),
          hooks_(hooks),
          header_(settings.Header()),
          index_(IndexHead(header_)),
          sources_(entries, outputPath, hooks.entriesAreFiles) {
        StartBuildingAhead();
    }

    // The page and the index row of entry i. An entry that fails is told to the user and
    // skipped, and the run goes on with the next one.
    void Document(std::size_t i, GenerateResult& result) override;

    // Ends the index and writes it; whether it was written completely.
    bool Finish() override {
        index_ += "</table>";
        index_ += settings_.Footer();
        return WriteOutput(OutputFile(outputPath_, "index.htm"), index_, sources_, prompts_,
                           hooks_);
    }

  private:
    void StartBuildingAhead();
    bool WritePage(const std::string& entry, const File& file, const std::string& pagePath,
                   std::optional<ProducedEntry>& produced, KnownDescription& known,
                   OpenedFile* opened);
    void AppendRow(const std::string& entry, const std::string& href,
                   const std::string& description);

    const std::vector<std::string>& entries_;
    const std::string& outputPath_;
    const std::string linkRoot_;
    // Read once, at the start of the run: every page and row of one run is read alike.
    const Reading reading_;
    PinnedReading settings_;
    Prompts& prompts_;
    const GenerateHooks& hooks_;
    const std::string header_;  // read once, for the index and every page built ahead
    std::string index_;
    // Names are given out as the entries are reached, so an entry that vanished takes none and
    // one that appeared while a message box paused the run still gets its own.
    PageNamer namer_;
    const SourceFiles sources_;
    // The policy outlives the producer, whose threads may still use it while it stops.
    std::optional<WriteAheadPolicy> policy_;
    std::optional<PageProducer> ahead_;
};

void ProjectRun::StartBuildingAhead() {
    // Pages may be built ahead only when nothing the run writes can change what it reads:
    // every entry is a listed source now, and no page is written over a listed source.
    if (hooks_.threads <= 1 || entries_.size() <= 1 || !sources_.AllFound()) {
        return;
    }
    policy_.emplace(entries_, outputPath_);
    const WriteAheadPolicy& policy = *policy_;
    ahead_.emplace(
        entries_, header_, settings_.Footer(), hooks_.threads,
        [&policy](const File& file) { return policy.PathFor(file.Name()); },
        PageProducer::kAheadBytes, reading_);
}

void ProjectRun::Document(std::size_t i, GenerateResult& result) {
    const std::string& entry = entries_[i];
    std::optional<ProducedEntry> produced;
    if (ahead_) {
        produced = ahead_->Take(i);
    }
    try {
        // Opened first: a source that opens as a regular file needs no look-up of its own.
        std::optional<OpenedFile> opened;
        if (!produced) {
            opened.emplace(entry);
        }
        const File file = produced           ? produced->TakeFile()
                          : opened->IsOpen() ? File(FullPath(entry))
                                             : FileSystemObject().GetFile(entry);
        const std::string pageName = namer_.Next(file);
        const std::string pagePath = OutputFile(outputPath_, pageName);
        KnownDescription known;
        if (WritePage(entry, file, pagePath, produced, known, opened ? &*opened : nullptr)) {
            ++result.pagesWritten;
        } else {
            ++result.pagesFailed;
        }
        AppendRow(entry, hooks_.relativeLinks ? RelativeHref(pageName) : AbsoluteHref(pagePath),
                  produced ? produced->TakeDescription(prompts_)
                           : FileDescription(entry, prompts_, &known, reading_));
    } catch (const std::exception& e) {
        ++result.entriesSkipped;
        prompts_.ShowMessage(entry + "\r\n" + e.what(), MessageIcon::Exclamation);
    }
}

// The page of the entry, built ahead or now, in its file; whether it was written completely.
bool ProjectRun::WritePage(const std::string& entry, const File& file, const std::string& pagePath,
                           std::optional<ProducedEntry>& produced, KnownDescription& known,
                           OpenedFile* opened) {
    if (!produced) {
        return WriteOutput(pagePath,
                           CreateFileReport(entry, file, settings_, prompts_, &known, opened),
                           sources_, prompts_, hooks_);
    }
    const std::string page = produced->TakePage(prompts_);
    if (produced->KeepWritten(pagePath)) {
        return true;
    }
    if (produced->pageReleased) {
        // Written ahead to another file than its turn gives, and its text let go: built
        // again, with the messages of its read already shown.
        RecordedPrompts quiet;
        return WriteOutput(pagePath, CreateFileReport(entry, file, settings_, quiet), sources_,
                           prompts_, hooks_);
    }
    return WriteOutput(pagePath, page, sources_, prompts_, hooks_);
}

void ProjectRun::AppendRow(const std::string& entry, const std::string& href,
                           const std::string& description) {
    index_ += "<tr><td valign=\"top\"><a href=\"";
    index_ += href;
    index_ += "\">";
    index_ += LinkText(entry, linkRoot_);
    index_ += "</a></td><td>";
    index_ += description;
    index_ += "&nbsp;</td></tr>";
}

}  // namespace

bool StartGenerate(const std::vector<std::string>& entries, std::string& rootPath,
                   std::string& outputPath, Prompts& prompts, const GenerateHooks& hooks,
                   GenerateResult& result) {
    if (const std::optional<GenerateFocus> stop =
            CheckInputs(entries, rootPath, outputPath, prompts)) {
        result.focus = *stop;
        return false;
    }
    result.validated = true;
    if (hooks.busy) {
        hooks.busy(true);
    }
    // Temporaries that a run killed while writing left behind; those of a run still writing
    // into the same folder are held by it and stay.
    AtomicWrite::RemoveStrays(outputPath);
    return true;
}

std::string FileDescription(const std::string& entry, Prompts& prompts,
                            const KnownDescription* known, Reading reading) {
    // The same text gives the same description and, read without failure, no message.
    if (known != nullptr && known->stamp.StillHolds(FileStamp::Of(entry))) {
        return known->description;
    }
    Quillmark scanner(prompts, reading);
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

std::string OutputFile(const std::string& folder, const std::string& name) {
    // The root folder is kept as "/"; joining it with another separator would give "//NAME",
    // which a browser reads as a host name. Any other text gets the separator appended as it
    // stands, so a box left with one trailing separator gives a doubled one, which is harmless.
    if (folder.size() == 1 && folder[0] == kSep) {
        return folder + name;
    }
    return folder + kSep + name;
}

GenerateResult RunGenerate(const std::vector<std::string>& entries, std::string& rootPath,
                           std::string& outputPath, Prompts& prompts, const GenerateHooks& hooks,
                           const std::function<std::unique_ptr<GenerateRun>()>& start) {
    GenerateResult result;
    if (!StartGenerate(entries, rootPath, outputPath, prompts, hooks, result)) {
        return result;
    }
    {
        const std::unique_ptr<GenerateRun> run = start();
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (hooks.stop && hooks.stop()) {
                result.interrupted = true;
                break;
            }
            run->Document(i, result);
            if (hooks.progress) {
                hooks.progress(i + 1, entries.size());
            }
        }
        // A stopped run writes no index: an index of part of the list would pass for the whole.
        if (!result.interrupted) {
            result.indexWritten = run->Finish();
        }
    }
    if (hooks.busy) {
        hooks.busy(false);
    }
    if (!result.interrupted) {
        prompts.ShowMessage("Done!", MessageIcon::Information);
    }
    return result;
}

GenerateResult Generate(const std::vector<std::string>& entries, std::string& rootPath,
                        std::string& outputPath, PageSettings& settings, Prompts& prompts,
                        const GenerateHooks& hooks) {
    return RunGenerate(entries, rootPath, outputPath, prompts, hooks, [&] {
        return std::make_unique<ProjectRun>(entries, rootPath, outputPath, settings, prompts,
                                            hooks);
    });
}

}  // namespace qm
