#include "report/site/SiteGenerator.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "core/base/RecordedPrompts.h"
#include "core/fs/AtomicWrite.h"
#include "core/fs/FileSystem.h"
#include "core/fs/TextFile.h"
#include "core/model/Methods.h"
#include "core/scan/Quillmark.h"
#include "report/page/IndexLinks.h"
#include "report/project/InOrderPipeline.h"
#include "report/project/PageProducer.h"
#include "report/project/WriteAheadPolicy.h"
#include "report/site/CrossLinks.h"
#include "report/site/NeighbourPicture.h"
#include "report/site/ProjectNames.h"
#include "report/site/SiteAssets.h"
#include "report/site/SiteIndex.h"
#include "report/site/SitePage.h"
#include "report/site/SitePaths.h"
#include "report/site/SourceEncoding.h"

namespace qm::site {

namespace {

// One entry, read and built.
struct Built : InOrderPipeline::Result {
    RecordedPrompts messages;
    std::exception_ptr error;  // the entry failed: no page, no row
    std::optional<File> file;  // the file the entry names
    std::string written;       // the file the page was written to ahead of its turn, or empty
    AheadFile created;         // that file, when it did not exist before
    std::string page;          // the page, when it is still to be written
    SiteIndexEntry entry;      // its row of the index and its search data, but for the href
    std::string encoding;      // its source was read in, as told (or "UTF-8")
    bool undecided = false;    // its source's encoding could not be told
};

// What an optional holds, or none.
template <typename T>
const T* PointerTo(const std::optional<T>& value) {
    return value ? &*value : nullptr;
}

// The fixed inputs of one run and the building of one entry, on any thread.
class EntryBuilder {
  public:
    EntryBuilder(const std::vector<std::string>& entries, const std::vector<std::string>& pages,
                 const SiteWriteAhead& policy, PageFolders& folders, std::string linkRoot,
                 PageSettings::Frame frame, Reading reading, const SiteOptions& options,
                 CrossReferences* xref)
        : entries_(entries),
          pages_(pages),
          policy_(policy),
          folders_(folders),
          linkRoot_(std::move(linkRoot)),
          frame_(std::move(frame)),
          reading_(reading),
          options_(options),
          xref_(xref) {}

    // The entry's source is read from `source` when that is open. With a budget, the entry is
    // built ahead of its turn, and its page may be written ahead. A source whose encoding
    // cannot be told is read in `fallback` when given and that reads all of it.
    std::unique_ptr<Built> Build(std::size_t i, OpenedFile& source, EntryBudget* budget,
                                 const std::string& fallback = {}) const;
    // Builds entry i on a worker of the pipeline.
    std::unique_ptr<InOrderPipeline::Result> Ahead(std::size_t i, EntryBudget& budget) const;

  private:
    // The cross-references of entry i's page, when the run makes them and the entry was read.
    std::optional<PageLinks> LinksOf(std::size_t i) const {
        const std::uint32_t file =
            xref_ != nullptr ? xref_->table.FileOfEntry(i) : NameTable::kNone;
        if (file == NameTable::kNone) {
            return std::nullopt;
        }
        return std::optional<PageLinks>(
            std::in_place, xref_->table, file, xref_->counts,
            NeighbourPicture(xref_->table, file, xref_->pictures.get()));
    }
    // The bytes of the entry's source, read as a page reads them, and its file.
    static SourceText Read(const std::string& entry, OpenedFile& opened, Prompts& prompts,
                           std::optional<File>& file);
    // The source in UTF-8, read as told (or, when it cannot be told, in `fallback` when that
    // reads all of it); its encoding and what is to be said of it go to `b`.
    SourceText Decoded(const std::string& entry, SourceText text, Built& b,
                       const std::string& fallback) const;
    // Writes the page of entry i ahead of its turn when it may be, and keeps it otherwise.
    void WriteAhead(std::size_t i, std::string html, Built& b, EntryBudget* budget) const;

    const std::vector<std::string>& entries_;
    const std::vector<std::string>& pages_;  // each entry's page, below the output folder
    // Which pages may be written ahead of their turn: a page whose path no other entry's
    // page has is written there whatever happens before its turn.
    const SiteWriteAhead& policy_;
    PageFolders& folders_;  // of the pages, made as they come
    const std::string linkRoot_;
    const PageSettings::Frame frame_;
    const Reading reading_;  // of every source of the run
    const SiteOptions& options_;
    CrossReferences* const xref_;  // or none
};

SourceText EntryBuilder::Read(const std::string& entry, OpenedFile& opened, Prompts& prompts,
                              std::optional<File>& file) {
    if (opened.IsOpen()) {
        try {
            SourceText text = opened.ReadSource();
            // A source that opened as a regular file needs no look-up of its own.
            file.emplace(FullPath(entry));
            return text;
        } catch (const FsError&) {
            // Told as a read from the path alone tells it, below.
        }
    }
    SourceText text = ReadTextFile(entry, prompts);
    // A path that names no file ends the entry here, after the read's warning.
    file.emplace(FileSystemObject().GetFile(entry));
    return text;
}

SourceText EntryBuilder::Decoded(const std::string& entry, SourceText text, Built& b,
                                 const std::string& fallback) const {
    b.encoding = "UTF-8";
    if (IsUtf8(text.View()) && !LooksWide(text.View())) {
        return text;
    }
    RecordedPrompts& prompts = b.messages;
    DecodedText decoded = DecodeToUtf8(text.View(), options_.sourceEncoding);
    b.undecided = !decoded.decided;
    std::optional<std::string> majority;
    if (b.undecided && !fallback.empty()) {
        majority = DecodeWhole(text.View(), fallback);
    }
    if (majority) {
        decoded.text = std::move(*majority);
        decoded.encoding = fallback;
        prompts.ShowMessage(MajorityEncodingMessage(entry, fallback), MessageIcon::Information);
    } else if (!decoded.decided) {
        prompts.ShowMessage(UndecidedEncodingMessage(entry), MessageIcon::Information);
    } else if (decoded.replaced > 0) {
        prompts.ShowMessage(entry + ": " + std::to_string(decoded.replaced) +
                                (decoded.replaced == 1 ? " byte is" : " bytes are") + " not " +
                                decoded.encoding + "; shown as U+FFFD",
                            MessageIcon::Information);
    }
    b.encoding = decoded.encoding;
    return SourceText(std::move(decoded.text));
}

void EntryBuilder::WriteAhead(std::size_t i, std::string html, Built& b,
                              EntryBudget* budget) const {
    const std::string ahead = budget != nullptr ? policy_.PathFor(i) : std::string();
    if (!ahead.empty()) {
        // Whole or not at all, and only into a new file or over a regular one; anything
        // else, and any failure, is left to the entry's turn, which tells it. A new file,
        // the common case, is created with no look before.
        // Its folders first, before the turn: made within it, a folder would hold one of the
        // few turns to write while the file system makes it.
        folders_.MakeFor(pages_[i]);
        const InOrderPipeline::WriteTurn turn(*budget);
        try {
            bool written = AtomicWrite::CreateNew(ahead, html);
            if (written) {
                b.created = AheadFile(ahead);
            } else {
                const AtomicWrite::Target target = AtomicWrite::Look(ahead);
                if (target.kind == TargetKind::RegularFile) {
                    AtomicWrite::Replace(ahead, html, target);
                    written = true;
                }
            }
            if (written) {
                b.written = ahead;
                return;
            }
        } catch (const FsError&) {
        }
    }
    b.page = std::move(html);
    // A source of plain code gives a page far smaller than the room made for it; the rest is
    // given back while the page waits for its turn.
    if (b.page.capacity() > 2 * b.page.size() + 4096) {
        b.page.shrink_to_fit();
    }
}

std::unique_ptr<Built> EntryBuilder::Build(std::size_t i, OpenedFile& source, EntryBudget* budget,
                                           const std::string& fallback) const {
    auto built = std::make_unique<Built>();
    Built& b = *built;
    const std::string& entry = entries_[i];
    RecordedPrompts& prompts = b.messages;
    try {
        SourceText read = Read(entry, source, prompts, b.file);
        const std::string fileName = b.file->Name();
        const std::size_t sourceSize = read.size();
        SourceText text = Decoded(entry, std::move(read), b, fallback);

        Quillmark scanner(prompts, reading_);
        scanner.ReadTextIntoCollection(std::move(text));
        Methods fileMethods;
        std::string name = entry;
        scanner.getFileComments(name, fileMethods);
        const Method& fileMethod = fileMethods.Item(1);

        SitePageTexts texts;
        texts.fileName = DecodeName(fileName, options_.sourceEncoding, b.encoding);
        texts.path = DecodeName(LinkText(entry, linkRoot_), options_.sourceEncoding, b.encoding);
        texts.top = WayToTop(pages_[i]);
        texts.header = frame_.header;
        texts.footer = frame_.footer;
        texts.labels = options_.labels;
        const std::optional<PageLinks> links = LinksOf(i);
        texts.links = PointerTo(links);
        SitePageBuilder builder(texts, fileMethod, sourceSize);
        scanner.GetFunctions(builder);
        SitePage page = builder.Finish();
        b.entry = IndexEntry(texts.path, fileMethod.Description(), page);
        WriteAhead(i, std::move(page.html), b, budget);
    } catch (...) {
        b.error = std::current_exception();
    }
    return built;
}

std::unique_ptr<InOrderPipeline::Result> EntryBuilder::Ahead(std::size_t i,
                                                             EntryBudget& budget) const {
    // Opened first: its size is known then without a look-up of its own.
    OpenedFile source(entries_[i]);
    if (!budget.Start(PageProducer::ReadBytes(entries_[i], source))) {
        return nullptr;
    }
    std::unique_ptr<Built> b = Build(i, source, &budget);
    budget.Hold(b->page.size() + b->entry.row.size() + b->entry.data.size());
    return b;
}

bool WriteFile(const std::string& path, const std::string& text, Prompts& prompts,
               const GenerateHooks& hooks) {
    if (hooks.writing) {
        hooks.writing(path);
    }
    return WriteTextFile(path, text, prompts);
}

}  // namespace

PipelineLimits AheadLimits(unsigned threads) {
    return PageProducer::Limits(threads);
}

std::string MajorityEncodingMessage(const std::string& entry, const std::string& encoding) {
    return "warning: " + entry + ": the encoding of this file could not be told; it is shown as " +
           encoding + ", that of most sources before it (--source-encoding names the right one)";
}

std::string UndecidedEncodingMessage(const std::string& entry) {
    return "warning: " + entry +
           ": the encoding of this file could not be told; it is shown as Windows-1252 "
           "(--source-encoding names the right one)";
}

namespace {

// What the entry's turn does with what was built: its messages, its page, its row.
void TakeTurn(const std::string& entry, const std::string& output, const std::string& pageName,
              PageFolders& folders, Built& b, SiteIndex& index, GenerateResult& result,
              Prompts& prompts, const GenerateHooks& hooks) {
    b.messages.Replay(prompts);
    if (b.error) {
        ++result.entriesSkipped;
        try {
            std::rethrow_exception(b.error);
        } catch (const std::exception& e) {
            prompts.ShowMessage(entry + "\r\n" + e.what(), MessageIcon::Exclamation);
        }
        return;
    }
    const std::string pagePath = OutputFile(output, pageName);
    // A page written ahead went to the only name its file can have, and is kept.
    const bool ahead = !b.written.empty();
    if (ahead) {
        b.created.Keep(b.written);
    } else {
        folders.MakeFor(pageName);
    }
    const bool written = ahead || WriteFile(pagePath, b.page, prompts, hooks);
    ++(written ? result.pagesWritten : result.pagesFailed);
    index.Add(RelativeUrl(pageName), b.entry);
}

// Writes a full part of the search data, if there is one; a failed write tells itself.
void WriteFullPart(const std::string& output, SiteIndex& index, Prompts& prompts,
                   const GenerateHooks& hooks) {
    if (const auto part = index.TakeFullPart()) {
        WriteFile(OutputFile(output, part->first), part->second, prompts, hooks);
    }
}

// The files beside the pages, the index last, so that it leads only to files already
// written; whether the index was written completely. A file beside it that was not is told
// by its own message, under its own name.
bool WriteSiteFiles(const std::string& output, SiteIndex& index, Prompts& prompts,
                    const GenerateHooks& hooks, std::string_view afterList = {}) {
    for (const auto& [name, text] :
         {std::pair<std::string_view, std::string>{kStylesheetName, std::string(kStylesheet)},
          {kScriptName, std::string(kScript)},
          {kSearchDataName, index.TakeSearchData()}}) {
        WriteFile(OutputFile(output, std::string(name)), text, prompts, hooks);
    }
    return WriteFile(OutputFile(output, "index.htm"), index.Page(afterList), prompts, hooks);
}

// One site run over checked inputs: the pages in list order, each with its row and search
// data, then the files beside them and the index.
class SiteRun : public GenerateRun {
  public:
    SiteRun(const std::vector<std::string>& entries, const std::string& rootPath,
            const std::string& outputPath, PageSettings& settings, Prompts& prompts,
            const GenerateHooks& hooks, const SiteOptions& options)
        : entries_(entries),
          outputPath_(outputPath),
          prompts_(prompts),
          hooks_(hooks),
          pages_(PagePaths(entries, rootPath)),
          policy_(pages_, outputPath),
          folders_(outputPath),
          // The header, the footer and the reading, once for the whole run, as the default
          // run reads them when it builds pages ahead.
          frame_(settings.HeaderAndFooter()),
          // A root kept as "/" leaves each path whole, as in the default index.
          xref_(ReadNames(entries, pages_, settings.ReadingMode(), options, hooks)),
          builder_(entries, pages_, policy_, folders_, rootPath == "/" ? "" : rootPath, frame_,
                   settings.ReadingMode(), options, xref_.get()),
          index_(frame_.header, frame_.footer, options.searchPartBytes, options.labels),
          labels_(options.labels) {
        const unsigned threads = entries.size() > 1 ? std::max(1u, hooks.threads) : 1u;
        if (threads > 1) {
            pipeline_.emplace(
                entries.size(), AheadLimits(threads),
                [this](std::size_t i, EntryBudget& budget) { return builder_.Ahead(i, budget); });
        }
    }

    void Document(std::size_t i, GenerateResult& result) override {
        std::optional<OpenedFile> source;
        if (!pipeline_) {
            source.emplace(entries_[i]);
        }
        std::unique_ptr<Built> b =
            pipeline_ ? pipeline_->Take<Built>(i) : builder_.Build(i, *source, nullptr);
        if (b->undecided) {
            // Read again in the encoding of most sources before it, in list order, so that
            // the pages are the same however many threads built them.
            if (const std::string most = tally_.Most(); !most.empty()) {
                OpenedFile again(entries_[i]);
                b = builder_.Build(i, again, nullptr, most);
            }
        }
        if (!b->error && !b->undecided) {
            tally_.Count(b->encoding);
        }
        TakeTurn(entries_[i], outputPath_, pages_[i], folders_, *b, index_, result, prompts_,
                 hooks_);
        WriteFullPart(outputPath_, index_, prompts_, hooks_);
    }

    bool Finish() override {
        pipeline_.reset();
        if (xref_) {
            WriteFile(OutputFile(outputPath_, kModulesPageName),
                      ModulesPage(xref_->table, frame_.header, frame_.footer, labels_), prompts_,
                      hooks_);
            if (const std::string message = OldLinksMessage(xref_->counts); !message.empty()) {
                prompts_.ShowMessage(message, MessageIcon::Information);
            }
            return WriteSiteFiles(outputPath_, index_, prompts_, hooks_, ModulesLink());
        }
        return WriteSiteFiles(outputPath_, index_, prompts_, hooks_);
    }

  private:
    // The names of every entry, before the first page, when the run makes cross-references.
    static std::unique_ptr<CrossReferences> ReadNames(const std::vector<std::string>& entries,
                                                      const std::vector<std::string>& pages,
                                                      Reading reading, const SiteOptions& options,
                                                      const GenerateHooks& hooks) {
        if (!options.crossReferences) {
            return nullptr;
        }
        auto xref = std::make_unique<CrossReferences>();
        if (!options.pictureProgram.empty()) {
            xref->pictures = std::make_unique<PictureProcesses>(options.pictureProgram,
                                                                std::max(1u, hooks.threads));
        }
        ReadProjectNames(entries, reading, options.sourceEncoding, pages,
                         std::max(1u, hooks.threads), *xref, hooks.stop);
        return xref;
    }

    const std::vector<std::string>& entries_;
    const std::string& outputPath_;
    Prompts& prompts_;
    const GenerateHooks& hooks_;
    const std::vector<std::string> pages_;  // each entry's page, below the output folder
    const SiteWriteAhead policy_;
    PageFolders folders_;
    const PageSettings::Frame frame_;
    const std::unique_ptr<CrossReferences> xref_;
    const EntryBuilder builder_;
    SiteIndex index_;
    const SiteLabels labels_;
    EncodingTally tally_;                      // the encodings told so far
    std::optional<InOrderPipeline> pipeline_;  // last: its workers use the members above
};

}  // namespace

GenerateResult GenerateSite(const std::vector<std::string>& entries, std::string& rootPath,
                            std::string& outputPath, PageSettings& settings, Prompts& prompts,
                            const GenerateHooks& hooks, const SiteOptions& options) {
    return RunGenerate(entries, rootPath, outputPath, prompts, hooks, [&] {
        return std::make_unique<SiteRun>(entries, rootPath, outputPath, settings, prompts, hooks,
                                         options);
    });
}

}  // namespace qm::site
