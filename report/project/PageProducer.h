#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/base/Prompts.h"
#include "core/base/RecordedPrompts.h"
#include "core/fs/FileSystem.h"
#include "report/page/FileReport.h"
#include "report/page/FixedPageSettings.h"
#include "report/project/InOrderPipeline.h"
#include "report/project/WriteAheadPolicy.h"

namespace qm {

// What the reads of one project entry gave: the file lookup, the page with the messages its
// read showed, and the file-level description with the messages of the second read. A step
// that failed keeps its error, and the steps after it were not run, as when they run in turn.
// A page may already be written, to a file the run created: that file is removed again
// unless its entry's turn comes and the run keeps it.
struct ProducedEntry : InOrderPipeline::Result {
    // The file the entry names; throws the error of the lookup.
    File TakeFile() const;
    // Shows the messages of the page's read, then gives the page or throws its error.
    std::string TakePage(Prompts& prompts);
    // Whether the page was written ahead to exactly this file; the file is kept then.
    bool KeepWritten(const std::string& pagePath) { return written.Keep(pagePath); }
    // Shows the messages of the second read, then gives the description or throws its error.
    std::string TakeDescription(Prompts& prompts);

    std::optional<File> file;
    std::exception_ptr fileError;
    RecordedPrompts pageMessages;
    std::string page;
    std::exception_ptr pageError;
    AheadFile written;
    bool pageReleased = false;  // written ahead, and its text let go
    RecordedPrompts descriptionMessages;
    std::string description;
    std::exception_ptr descriptionError;
};

// Reads the entries of a project run and builds their pages ahead of their turn, on the
// workers of an InOrderPipeline. The caller shows each message and asks each question in list
// order. A page whose file is certain and does not exist yet is created and written here, as a
// new file only; any other page, and any page whose writing fails, the caller writes in its
// turn, so a run gives the same files and the same messages in the same order as one that
// builds every page in its turn. The header and footer are those of the run, read once.
class PageProducer {
  public:
    // aheadPath gives, for the file of an entry, the page file that may be written ahead of
    // its turn, or the empty text; it is called on the worker threads.
    // aheadBytes bounds the bytes in flight (see InOrderPipeline): an entry's reads count
    // WorkBytes of its source, its page every byte of its room as it is taken, and the page
    // and description built until the caller takes the next entry.
    PageProducer(const std::vector<std::string>& entries, std::string header, std::string footer,
                 unsigned threads, std::function<std::string(const File&)> aheadPath = nullptr,
                 std::size_t aheadBytes = kAheadBytes, Reading reading = Reading::kDefault);

    // The reads of entry i, waiting for them when needed. Entries are taken in list order;
    // taking one tells that the caller is done with the one before.
    ProducedEntry Take(std::size_t i) { return std::move(*pipeline_.Take<ProducedEntry>(i)); }

    // For tests: see InOrderPipeline::WaitUntilSettled.
    void WaitUntilSettled() { pipeline_.WaitUntilSettled(); }

    // The bytes a run may have in flight ahead of the caller: the most memory that building
    // pages on many processors takes beyond building them on one.
    static constexpr std::size_t kAheadBytes = std::size_t(256) << 20;
    // The entries are taken in list order, so a worker held up on the entry the caller waits
    // for holds up every other once they are a window ahead. A worker is often held up for
    // a few milliseconds, by the scheduler or the file system, while the others build an
    // entry in a fraction of one: measured on fifteen processors, four entries a worker left
    // a 10,000-file run at 0.3 to 0.9 s from round to round, sixteen at 0.25 to 0.35 s, with
    // the same peak memory (what a built entry holds once its page is written is small).
    static constexpr std::size_t kWindowPerWorker = 16;
    // How far a run on `threads` workers builds ahead, bounded at `bytes`.
    static PipelineLimits Limits(unsigned threads, std::size_t bytes = kAheadBytes);

    // The bytes an entry counts for its reads, from its size on disk: the text, its lines,
    // the declarations found, the comment lines joined and the entry markers found in them
    // (its page is counted as it grows). Plain code takes a few times its size. The most is
    // taken by comment lines of markers alone ("'@'@'@"): a marker of two bytes takes 32 in
    // its table, and a table that doubles as it grows holds three times its entries while it
    // moves, 48 bytes a source byte; measured, with the text, its lines and the rest, at
    // most 51.
    static std::size_t SourceBytes(const std::string& entry);
    // The same from the size of a source known already.
    static std::size_t WorkBytes(std::int64_t sourceSize);
    static constexpr std::size_t kWorkPerSourceByte = 64;
    // The same for a source opened already, or else looked up by its path.
    static std::size_t ReadBytes(const std::string& entry, const OpenedFile& opened);

  private:
    // The reads of entry i on a worker, the page growing in the budget.
    std::unique_ptr<InOrderPipeline::Result> Produce(std::size_t i, EntryBudget& budget);

    const std::vector<std::string>& entries_;
    FixedPageSettings settings_;  // the run's header and footer, read by every worker
    const std::function<std::string(const File&)> aheadPath_;
    InOrderPipeline pipeline_;  // last: its workers use the members above
};

}  // namespace qm
