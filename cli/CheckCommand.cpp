#include "cli/CheckCommand.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <exception>
#include <filesystem>
#include <set>
#include <thread>

#include "cli/CheckReport.h"
#include "cli/CliPrompts.h"
#include "cli/ErrorWords.h"
#include "cli/PathArguments.h"
#include "cli/SarifWriter.h"
#include "core/base/Processors.h"
#include "core/check/DocCheck.h"
#include "core/fs/FileSystem.h"
#include "core/fs/FsError.h"
#include "core/scan/Quillmark.h"
#include "report/settings/SettingsStore.h"

namespace qm::cli {

namespace {

constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr std::size_t kMaxDecimals = 6;

std::string ErrorText(const std::exception& e) {
    return ErrorWords(e);
}

// Keeps the messages of one file's read for the file's turn, and the last warning, so that a
// file that could not be read is told apart from an empty one.
class ReadPrompts : public Prompts {
  public:
    struct Message {
        std::string text;
        MessageIcon icon;
    };

    void ShowMessage(const std::string& text, MessageIcon icon) override {
        if (icon == MessageIcon::Exclamation) {
            // The text is the path, CR LF, then the error.
            const std::size_t cut = text.find("\r\n");
            error_ = MessageInWords(cut == std::string::npos ? text : text.substr(cut + 2));
        }
        messages_.push_back({text, icon});
    }
    // A read writes nothing.
    bool AskRetry(const std::string& /*description*/) override { return false; }

    const std::string& Error() const { return error_; }
    std::vector<Message>& Messages() { return messages_; }

  private:
    std::vector<Message> messages_;
    std::string error_;
};

// One file, read and checked on a worker.
struct Checked {
    ReadPrompts prompts;
    std::string error;
    DocCheck::Result result;
};

void CheckOne(const std::string& path, Reading reading, Checked& checked) {
    try {
        Quillmark scanner(checked.prompts, reading);
        scanner.ReadFileIntoCollection(path);
        checked.error = checked.prompts.Error();
        if (checked.error.empty()) {
            checked.result = DocCheck::Run(scanner);
        }
    } catch (const std::exception& e) {
        checked.error = ErrorText(e);
        checked.prompts.ShowMessage(path + ": " + checked.error, MessageIcon::Exclamation);
    }
}

// The PATHs collected as project collects them; a file collected twice is checked once.
std::vector<std::string> Collect(const CommandLine& cl, Console& console, int& itemsFailed) {
    CollectedPaths collected = CollectPaths(cl.items, console);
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

// The files are checked on every processor we may use; their messages and findings are
// taken in the order of the list.
CheckReport CheckFiles(const std::vector<std::string>& entries, Reading reading, Console& console) {
    std::vector<Checked> checked(entries.size());
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i = next++; i < entries.size(); i = next++) {
            CheckOne(entries[i], reading, checked[i]);
        }
    };
    const std::size_t threads = std::min<std::size_t>(UsableProcessors(), entries.size());
    std::vector<std::thread> workers;
    for (std::size_t t = 1; t < threads; ++t) {
        workers.emplace_back(work);
    }
    work();
    for (std::thread& w : workers) {
        w.join();
    }

    std::error_code ec;
    const std::string cwd = std::filesystem::current_path(ec).string();
    CliPrompts prompts(console);
    CheckReport report;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        for (const ReadPrompts::Message& m : checked[i].prompts.Messages()) {
            prompts.ShowMessage(m.text, m.icon);
        }
        report.Add({entries[i],
                    Shown(entries[i], ec ? std::string() : cwd),
                    std::move(checked[i].error),
                    {}},
                   checked[i].result);
    }
    return report;
}

bool WriteOut(const std::string& text, std::FILE* out, Console& console) {
    if (std::fwrite(text.data(), 1, text.size(), out) != text.size() || std::fflush(out) != 0) {
        console.Line(std::string("cannot write the findings to standard output: ") +
                     std::strerror(errno));
        return false;
    }
    return true;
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
    if (name == "--format") {
        if (value != "text" && value != "json" && value != "sarif") {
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
    message += name == "--format" ? " takes text, json or sarif, not "
                                  : " takes a percentage from 0 to 100 with at most six "
                                    "decimals, not ";
    message += value;
    return message;
}

bool CheckCommand::Reaches(long documented, long procedures, const std::string& minimum) {
    // documented / procedures * 100 >= minimum, in whole numbers.
    const std::int64_t needed = Millionths(minimum);
    return static_cast<std::int64_t>(documented) * 100000000 >=
           needed * static_cast<std::int64_t>(procedures);
}

int CheckCommand::Run(const CommandLine& cl, std::FILE* out, Console& console) {
    int itemsFailed = 0;
    const std::vector<std::string> entries = Collect(cl, console, itemsFailed);
    // Read as the pages would be: --extended or --no-extended, else the stored setting.
    SettingsStore store;
    const Reading reading =
        cl.extended ? (*cl.extended ? Reading::kExtended : Reading::kDefault) : store.ReadingMode();
    const CheckReport report = CheckFiles(entries, reading, console);

    std::string text;
    if (cl.format == "json") {
        text = report.Json();
    } else if (cl.format == "sarif") {
        text = SarifWriter::Write(report, BaseFolder(cl.items.front().path));
    } else {
        text = report.Text();
    }
    bool ok = WriteOut(text, out, console) && itemsFailed == 0 && report.AllRead();
    console.Line(report.Summary());
    if (cl.minCoverage && !Reaches(report.Documented(), report.Procedures(), *cl.minCoverage)) {
        console.Line("coverage " + report.CoverageText() + "% is below --min-coverage " +
                     *cl.minCoverage);
        ok = false;
    }
    return ok ? kOk : kFailed;
}

}  // namespace qm::cli
