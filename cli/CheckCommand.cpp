#include "cli/CheckCommand.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <utility>

#include "cli/BatchCommand.h"
#include "cli/CheckReport.h"
#include "cli/CliPrompts.h"
#include "cli/CodeQualityWriter.h"
#include "cli/ErrorWords.h"
#include "cli/PathArguments.h"
#include "cli/RunSettings.h"
#include "cli/SarifWriter.h"
#include "cli/StopSignals.h"
#include "core/base/Processors.h"
#include "core/base/RecordedPrompts.h"
#include "core/check/DocCheck.h"
#include "core/check/FindingKinds.h"
#include "core/fs/AtomicWrite.h"
#include "core/fs/FileCollection.h"
#include "core/fs/FileStamp.h"
#include "core/fs/FileSystem.h"
#include "core/fs/FsError.h"
#include "core/fs/SourceRewrite.h"
#include "core/fs/TextFile.h"
#include "core/scan/Quillmark.h"
#include "report/project/InOrderPipeline.h"

namespace qm::cli {

namespace {

constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr std::size_t kMaxDecimals = 6;
// From this many procedures more that the extended reading documents, a run says so.
constexpr long kManyMore = 100;
// Counted up to this many only: past it no file is read again for the count, and the run says
// "at least" this many, the same however its files were shared out.
constexpr long kMoreCounted = 1000;
// What checking a file takes beside its text, at most, for each byte of it: the line store,
// the scan and a finding for every line (measured on sources of bare declarations, the most).
constexpr std::size_t kCheckTakes = 16;

std::function<void(const std::string&)>& BeforeFix() {
    static std::function<void(const std::string&)> call;
    return call;
}

std::string ErrorText(const std::exception& e) {
    return ErrorWords(e);
}

// The error of a file's read in words, from the last warning the read showed (the path, CR LF,
// then the error), so that a file that could not be read is told apart from an empty one; empty
// when it showed none.
std::string ReadError(const RecordedPrompts& prompts) {
    const std::vector<RecordedPrompts::Message>& shown = prompts.Messages();
    for (auto m = shown.rbegin(); m != shown.rend(); ++m) {
        if (m->icon == MessageIcon::Exclamation) {
            const std::size_t cut = m->text.find("\r\n");
            return MessageInWords(cut == std::string::npos ? m->text : m->text.substr(cut + 2));
        }
    }
    return {};
}

// The kinds of finding a run reports and fixes: those of --select (all when it is not given),
// less those of --ignore.
class Selection {
  public:
    explicit Selection(const CommandLine& cl) {
        for (std::size_t k = 0; k < kFindingKinds.size(); ++k) {
            const std::string name = FindingKindName(kFindingKinds[k]);
            const auto named = [&](const std::vector<std::string>& names) {
                return std::find(names.begin(), names.end(), name) != names.end();
            };
            kept_[k] = (cl.select.empty() || named(cl.select)) && !named(cl.ignore);
        }
    }
    void Apply(DocCheck::Result& result) const {
        std::erase_if(result.findings, [&](const DocCheck::Finding& f) { return !Kept(f.kind); });
    }

  private:
    bool Kept(DocCheck::Kind kind) const {
        const auto at = std::find(kFindingKinds.begin(), kFindingKinds.end(), kind);
        return at == kFindingKinds.end() ||
               kept_[static_cast<std::size_t>(at - kFindingKinds.begin())];
    }
    std::array<bool, kFindingKinds.size()> kept_{};
};

// One file, read and checked on a worker, and fixed with --fix.
struct Checked : InOrderPipeline::Result {
    RecordedPrompts prompts;
    std::string error;
    DocCheck::Result result;
    std::vector<std::string> notes;  // what --fix did not do, one message each
    long linesFixed = 0;
    bool failed = false;  // a fix that was due and not made
    // In the default reading: how many procedures more the extended reading documents (in
    // the files where it may).
    long extendedMore = 0;
    // The file as the writer takes it, its findings let go once its text is made.
    CheckedFile file;
    std::string piece;  // the file's text in the output
};

bool HasFix(const DocCheck::Result& result) {
    return std::any_of(result.findings.begin(), result.findings.end(),
                       [](const DocCheck::Finding& f) { return f.fix.has_value(); });
}

// Writes the fixed text over the file as a careful editor saves it (SourceRewrite), only while
// the file is still the one that was read. Then the findings are those of the fixed text.
void FixOne(const std::string& path, const std::string& text, const FileStamp& stamp,
            const Quillmark& scanner, const Selection& kinds, Checked& checked) {
    if (BeforeFix()) {
        BeforeFix()(path);
    }
    long count = 0;
    std::string fixed = DocCheck::Fixed(text, checked.result.findings, count);
    const SourceRewrite::Result rewrite =
        SourceRewrite::Rewrite(path, text, stamp, fixed, [] { return StopSignals::Caught() != 0; });
    if (rewrite.outcome != SourceRewrite::Outcome::Rewritten) {
        checked.notes.push_back(path + ": " + rewrite.why);
        checked.failed = true;
        return;
    }
    checked.linesFixed = count;
    Quillmark rescan(checked.prompts, scanner.GetReading());
    rescan.ReadTextIntoCollection(std::move(fixed));
    checked.result = DocCheck::Run(rescan);
    kinds.Apply(checked.result);
}

void CheckOne(const std::string& path, Reading reading, bool fix, const Selection& kinds,
              std::atomic<long>& moreSoFar, Checked& checked) {
    try {
        Quillmark scanner(checked.prompts, reading);
        FileStamp stamp;
        std::string text = ReadTextFile(path, checked.prompts, &stamp);
        checked.error = ReadError(checked.prompts);
        if (!checked.error.empty()) {
            return;
        }
        // The text is kept for a fix only: the line store holds the lines.
        std::string kept = fix ? text : std::string();
        const bool counting = reading == Reading::kDefault && moreSoFar.load() < kMoreCounted;
        std::string again = counting ? text : std::string();
        scanner.ReadTextIntoCollection(std::move(text));
        checked.result = DocCheck::Run(scanner);
        // Read again only where the extended reading may document more: a file with a
        // procedure left undocumented, a comment or tag not read, a procedure not shown, or
        // none at all. A file documented throughout costs nothing more.
        const bool mayGain =
            checked.result.procedures == 0 ||
            std::any_of(checked.result.findings.begin(), checked.result.findings.end(),
                        [](const DocCheck::Finding& f) {
                            return f.kind == DocCheck::Kind::UndocumentedProcedure ||
                                   f.kind == DocCheck::Kind::UntaggedComment ||
                                   f.kind == DocCheck::Kind::HiddenProcedure ||
                                   f.kind == DocCheck::Kind::MalformedTag;
                        });
        if (counting && mayGain && moreSoFar.load() < kMoreCounted) {
            RecordedPrompts quiet;
            Quillmark extended(quiet, Reading::kExtended);
            extended.ReadTextIntoCollection(std::move(again));
            checked.extendedMore =
                std::max(0L, DocCheck::Run(extended).documented - checked.result.documented);
            moreSoFar += checked.extendedMore;
        }
        kinds.Apply(checked.result);
        // After a stop signal no fix is begun.
        if (fix && HasFix(checked.result) && StopSignals::Caught() == 0) {
            FixOne(path, kept, stamp, scanner, kinds, checked);
        }
    } catch (const std::exception& e) {
        checked.error = ErrorText(e);
        checked.prompts.ShowMessage(path + ": " + checked.error, MessageIcon::Exclamation);
    }
}

// The PATHs collected as project collects them, a named file that the filter skips told as
// project tells it; a file collected twice is checked once.
std::vector<std::string> Collect(const CommandLine& cl, Console& console, int& itemsFailed) {
    CollectedPaths collected = CollectPaths(
        cl.items, console, [&](const CommandLine::Item& item) { TellRefusedFile(item, console); });
    itemsFailed = collected.itemsFailed;
    std::set<std::string> seen;
    std::vector<std::string> unique;
    for (std::string& entry : collected.entries) {
        if (seen.insert(entry).second) {
            unique.push_back(std::move(entry));
        }
    }
    return unique;
}

// The temporaries that an earlier --fix, killed in its swap, left beside the files to fix:
// each folder of the list is looked through once.
void RemoveStraysBeside(const std::vector<std::string>& entries) {
    std::set<std::string> folders;
    for (const std::string& entry : entries) {
        const std::size_t cut = entry.find_last_of('/');
        folders.insert(cut == std::string::npos ? std::string(".")
                                                : entry.substr(0, cut == 0 ? 1 : cut));
    }
    for (const std::string& folder : folders) {
        AtomicWrite::RemoveStrays(folder);
    }
}

// The folder that SARIF names the files relative to: the first PATH, or its folder when it
// is a file, in the full form of the collected paths it is compared with.
std::string BaseFolder(const std::string& firstPath) {
    std::string base = FullPath(firstPath);
    struct stat st {};
    if (::stat(base.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
        base = std::filesystem::path(base).parent_path().string();
    }
    return base.empty() ? "/" : base;
}

// A path below the working folder relative to it, as compilers name their files; any other
// path, and every path when the working folder is the root, absolute.
std::string Shown(const std::string& path, const std::string& workingFolder) {
    const std::string prefix = workingFolder + "/";
    if (workingFolder.size() > 1 && path.size() > prefix.size() &&
        path.compare(0, prefix.size(), prefix) == 0) {
        return path.substr(prefix.size());
    }
    return path;
}

// The files checked on the workers of a pipeline, each made into the text of its findings
// there too, a bounded number of files and of their texts' bytes ahead of the writer, which
// writes them in the order of the list.
class FileChecker {
  public:
    FileChecker(const std::vector<std::string>& entries, Reading reading, bool fix,
                const Selection& kinds, const CheckWriter& writer, std::string_view format)
        : entries_(entries),
          reading_(reading),
          fix_(fix),
          kinds_(kinds),
          writer_(writer),
          perFinding_(format == "sarif"  ? 3
                      : format == "json" ? 2
                                         : 1) {
        std::error_code ec;
        const std::string cwd = std::filesystem::current_path(ec).string();
        shownBelow_ = ec ? std::string() : cwd;
    }

    // Checks file i on a worker, once it may start: the bytes it counts are its text's.
    std::unique_ptr<InOrderPipeline::Result> Check(std::size_t i, EntryBudget& budget) {
        if (!budget.Start(0)) {
            return nullptr;
        }
        auto one = std::make_unique<Checked>();
        // What reading and checking the file takes is counted before it is read, and what its
        // findings become in the form of the run before that text is made: so large files
        // with many findings are not read, checked and written out on every processor at once,
        // while small ones go side by side as before.
        struct stat st {};
        const std::size_t reads = ::stat(entries_[i].c_str(), &st) == 0 && st.st_size > 0
                                      ? kCheckTakes * static_cast<std::size_t>(st.st_size)
                                      : 0;
        budget.Take(reads);
        CheckOne(entries_[i], reading_, fix_, kinds_, moreSoFar_, *one);
        one->file = CheckedFile{entries_[i], Shown(entries_[i], shownBelow_), std::move(one->error),
                                std::move(one->result)};
        const std::size_t most = MostText(one->file);
        budget.Take(most);
        // A buffer of a text written before, once this text may be made: taken earlier, a
        // file waiting for its turn would leave the buffers given back meanwhile unused.
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!spare_.empty()) {
                one->piece = std::move(spare_.back());
                spare_.pop_back();
            }
        }
        writer_.Format(one->file, one->piece);
        budget.Give(most + reads);
        one->file.result.findings = {};
        budget.Hold(one->piece.capacity());
        return one;
    }

    // The buffer of a text written, for the text of a file to come. No more of them are made
    // than files are in flight at once. (A buffer let go on another thread than the one that
    // made it is kept by the allocator for a while, on every thread: that took more memory
    // than the texts ahead.)
    void GiveBack(std::string buffer) {
        buffer.clear();
        std::lock_guard<std::mutex> lock(mutex_);
        spare_.push_back(std::move(buffer));
    }

  private:
    // Above what a file's findings take in the form of the run: each finding's own texts,
    // written once in the text form, twice in JSON (escaped) and three times in SARIF (the
    // message, its markdown and the fix), and the fixed form around them.
    std::size_t MostText(const CheckedFile& file) const {
        constexpr std::size_t kAround = 1024;
        std::size_t most = kAround + file.shown.size();
        for (const DocCheck::Finding& f : file.result.findings) {
            std::size_t own = f.message.size() + file.shown.size() + 64;
            if (f.fix) {
                own += f.fix->line.size() + f.fix->inserted.size();
            }
            most += kAround + perFinding_ * 2 * own;
        }
        return most;
    }

    const std::vector<std::string>& entries_;
    const Reading reading_;
    const bool fix_;
    const Selection& kinds_;
    const CheckWriter& writer_;
    const std::size_t perFinding_;
    std::atomic<long> moreSoFar_{0};  // procedures more the extended reading documents
    std::string shownBelow_;          // the working folder, that paths below are shown relative to
    std::mutex mutex_;
    std::vector<std::string> spare_;
};

// The files are checked on every processor we may use, and the text of their findings made
// there too; their messages and texts are written in the order of the list, each file as
// soon as it and those before it are done, and then let go.
void CheckFiles(const std::vector<std::string>& entries, Reading reading, bool fix,
                const Selection& kinds, CheckWriter& writer, std::string_view format,
                CheckTotals& totals, Console& console, bool& ok, long& filesFixed,
                long& linesFixed) {
    FileChecker checker(entries, reading, fix, kinds, writer, format);
    InOrderPipeline files(
        entries.size(), CheckCommand::Limits(UsableProcessors(), entries.size()),
        [&checker](std::size_t i, EntryBudget& budget) { return checker.Check(i, budget); });
    CliPrompts prompts(console);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::unique_ptr<Checked> one = files.Take<Checked>(i);
        one->prompts.Replay(prompts);
        for (const std::string& note : one->notes) {
            console.Line(note);
        }
        ok = ok && !one->failed;
        if (one->linesFixed > 0) {
            ++filesFixed;
            linesFixed += one->linesFixed;
        }
        totals.Add(one->file);
        totals.AddExtendedMore(one->extendedMore);
        writer.Write(one->file, one->piece);
        checker.GiveBack(std::move(one->piece));
    }
}

// What is said when no file is collected: the message of Generate, then the filters in force
// and the other one.
std::string NothingCollected(const CommandLine& cl) {
    bool vb = false;
    bool asp = false;
    for (const CommandLine::Item& item : cl.items) {
        (item.filterText == kAspFilter ? asp : vb) = true;
    }
    const std::string text = "Please choose some files. The PATHs hold ";
    if (vb && asp) {
        return text + "no Visual Basic file (--filter vb) and no ASP file (--filter asp).";
    }
    return text + (vb ? "no Visual Basic file (--filter vb); --filter asp takes ASP files."
                      : "no ASP file (--filter asp); --filter vb takes Visual Basic files.");
}

// The percentage as a whole number of millionths, or -1 when it is no decimal number from 0
// to 100 with at most six decimals.
std::int64_t Millionths(const std::string& text) {
    const std::size_t dot = text.find('.');
    const std::string whole = text.substr(0, dot);
    const std::string fraction = dot == std::string::npos ? "" : text.substr(dot + 1);
    const auto digits = [](const std::string& s) {
        return s.find_first_not_of("0123456789") == std::string::npos;
    };
    if (whole.empty() || whole.size() > 3 || !digits(whole) || !digits(fraction) ||
        fraction.size() > kMaxDecimals || (dot != std::string::npos && fraction.empty())) {
        return -1;
    }
    std::int64_t value = std::stoll(whole) * 1000000;
    std::int64_t scale = 100000;
    for (const char c : fraction) {
        value += (c - '0') * scale;
        scale /= 10;
    }
    return value <= 100000000 ? value : -1;
}

}  // namespace

bool CheckCommand::TakeOption(const std::string& name, const std::string& value, CommandLine& cl) {
    if (name == "--select" || name == "--ignore") {
        std::vector<std::string> kinds;
        std::size_t from = 0;
        for (;;) {
            const std::size_t comma = value.find(',', from);
            const std::string kind = value.substr(from, comma - from);
            const bool known =
                std::any_of(kFindingKinds.begin(), kFindingKinds.end(),
                            [&](DocCheck::Kind k) { return kind == FindingKindName(k); });
            if (!known) {
                return false;
            }
            kinds.push_back(kind);
            if (comma == std::string::npos) {
                break;
            }
            from = comma + 1;
        }
        std::vector<std::string>& into = name == "--select" ? cl.select : cl.ignore;
        into.insert(into.end(), kinds.begin(), kinds.end());
        return true;
    }
    if (name == "--format") {
        if (value != "text" && value != "json" && value != "sarif" && value != "codequality") {
            return false;
        }
        cl.format = value;
        return true;
    }
    if (Millionths(value) < 0) {
        return false;
    }
    cl.minCoverage = value;
    return true;
}

std::string CheckCommand::OptionError(const std::string& name, const std::string& value) {
    std::string message = name;
    if (name == "--select" || name == "--ignore") {
        message += " takes kinds of finding separated by commas (";
        for (const DocCheck::Kind k : kFindingKinds) {
            message += FindingKindName(k);
            message += k == kFindingKinds.back() ? ")" : ", ";
        }
        return message + ", not " + value;
    }
    message += name == "--format" ? " takes text, json, sarif or codequality, not "
                                  : " takes a percentage from 0 to 100 with at most six "
                                    "decimals, not ";
    message += value;
    return message;
}

PipelineLimits CheckCommand::Limits(std::size_t processors, std::size_t files) {
    const std::size_t threads = std::max<std::size_t>(1, processors);
    return {static_cast<unsigned>(std::min(threads, std::max<std::size_t>(1, files))),
            std::max<std::size_t>(32, 4 * threads), kTextAhead, false};
}

void CheckCommand::SetBeforeFix(std::function<void(const std::string& path)> call) {
    BeforeFix() = std::move(call);
}

bool CheckCommand::Reaches(long hundredths, const std::string& minimum) {
    // The coverage shown, in hundredths of a percent, against the minimum in millionths.
    return static_cast<std::int64_t>(hundredths) * 10000 >= Millionths(minimum);
}

int CheckCommand::Run(const CommandLine& cl, std::FILE* out, Console& console) {
    // Read as the pages would be.
    const Reading reading = RunReading(cl);
    const char* const readingName = reading == Reading::kExtended ? "extended" : "default";
    int itemsFailed = 0;
    const std::vector<std::string> entries = Collect(cl, console, itemsFailed);
    std::unique_ptr<CheckWriter> writer;
    if (cl.format == "json") {
        writer = CheckWriter::Json(out);
    } else if (cl.format == "sarif") {
        writer = SarifWriter::Make(out, BaseFolder(cl.items.front().path));
    } else if (cl.format == "codequality") {
        writer = MakeCodeQualityWriter(out);
    } else {
        writer = CheckWriter::Text(out);
    }
    if (entries.empty()) {
        // Still a whole document for the tool that reads it (a CI upload of SARIF refuses an
        // empty file): one of no file.
        writer->Begin();
        CheckTotals none;
        none.SetRun(readingName, cl.projectFile);
        writer->End(none);
        console.Line(NothingCollected(cl));
        return kFailed;
    }
    // Ctrl+C, SIGTERM or SIGHUP: no file is fixed after it, every fix under way is left undone
    // with its temporary gone, and the run ends with the summary and the status of the signal.
    const StopSignals stopSignals;
    if (cl.fix) {
        RemoveStraysBeside(entries);
    }
    CheckTotals totals;
    totals.SetRun(readingName, cl.projectFile);
    bool ok = itemsFailed == 0;
    long filesFixed = 0;
    long linesFixed = 0;
    writer->Begin();
    CheckFiles(entries, reading, cl.fix, Selection(cl), *writer, cl.format, totals, console, ok,
               filesFixed, linesFixed);
    writer->End(totals);
    if (!writer->Ok()) {
        console.Line(std::string("cannot write the findings to standard output: ") +
                     std::strerror(writer->Error()));
        ok = false;
    }
    ok = ok && totals.AllRead();
    if (cl.fix) {
        console.Note("fixed " + std::to_string(linesFixed) +
                     (linesFixed == 1 ? " line in " : " lines in ") + std::to_string(filesFixed) +
                     (filesFixed == 1 ? " file" : " files"));
    }
    console.Note(totals.Summary() + ", " + RunFacts(reading, cl));
    // A user of the default reading whose code the extended one documents much better is told.
    if (reading == Reading::kDefault && totals.ExtendedMore() >= kManyMore) {
        console.Note("--extended would document at least " +
                     std::to_string(std::min(totals.ExtendedMore(), kMoreCounted)) +
                     " more procedures (from plain comments, ' @tags, VB_Description and "
                     "declarations this reading does not show)");
    }
    if (cl.minCoverage && !totals.HasCoverage() && Millionths(*cl.minCoverage) > 0) {
        console.Line("coverage n/a: no procedure was found, so --min-coverage " + *cl.minCoverage +
                     " is not met");
        ok = false;
    } else if (cl.minCoverage && !Reaches(totals.CoverageHundredths(), *cl.minCoverage)) {
        console.Line("coverage " + totals.CoverageText() + "% is below --min-coverage " +
                     *cl.minCoverage);
        ok = false;
    }
    if (StopSignals::Caught() != 0) {
        return StopSignals::ExitStatus(StopSignals::Caught());
    }
    return ok ? kOk : kFailed;
}

}  // namespace qm::cli
