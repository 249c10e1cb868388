#include "cli/CheckCommand.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <exception>
#include <filesystem>
#include <set>

#include "cli/CheckReport.h"
#include "cli/CliPrompts.h"
#include "cli/SarifWriter.h"
#include "core/DocCheck.h"
#include "core/FileCollection.h"
#include "core/FsError.h"
#include "core/Quillmark.h"

namespace qm::cli {

namespace {

constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr std::size_t kMaxDecimals = 6;

std::string ErrorText(const std::exception& e) {
    if (const auto* fs = dynamic_cast<const FsError*>(&e)) {
        return std::to_string(fs->Number()) + " : " + fs->Description();
    }
    return e.what();
}

// Passes the messages of a read on and keeps the last warning, so that a file that could not
// be read is told apart from an empty one.
class ReadPrompts : public Prompts {
  public:
    explicit ReadPrompts(Prompts& inner) : inner_(inner) {}

    void ShowMessage(const std::string& text, MessageIcon icon) override {
        if (icon == MessageIcon::Exclamation) {
            // The text is the path, CR LF, then the error.
            const std::size_t cut = text.find("\r\n");
            error_ = cut == std::string::npos ? text : text.substr(cut + 2);
        }
        inner_.ShowMessage(text, icon);
    }
    bool AskRetry(const std::string& description) override { return inner_.AskRetry(description); }

    const std::string& Error() const { return error_; }

  private:
    Prompts& inner_;
    std::string error_;
};

// The PATHs collected as project collects them: each PATH a drop of its own, with the filter
// in force for it. A file collected twice is checked once.
std::vector<std::string> Collect(const CommandLine& cl, Console& console, int& itemsFailed) {
    std::vector<std::string> entries;
    std::string filterText;
    FileCollection collection(entries, [&] { return filterText; });
    for (const CommandLine::Item& item : cl.items) {
        filterText = item.filterText;
        itemsFailed += collection.AddDropped(
            {item.path}, [&](const std::string& path, const std::exception& e) {
                console.Line(path + ": not collected completely: " + ErrorText(e));
            });
    }
    std::set<std::string> seen;
    std::vector<std::string> unique;
    for (std::string& entry : entries) {
        if (seen.insert(entry).second) {
            unique.push_back(std::move(entry));
        }
    }
    return unique;
}

std::string Absolute(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path abs = std::filesystem::absolute(path, ec);
    return ec ? path : abs.lexically_normal().string();
}

// The folder that SARIF names the files relative to: the first PATH, or its folder when it
// is a file.
std::string BaseFolder(const std::string& firstPath) {
    std::string base = Absolute(firstPath);
    while (base.size() > 1 && base.back() == '/') {
        base.pop_back();
    }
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

CheckReport CheckFiles(const std::vector<std::string>& entries, Console& console) {
    std::error_code ec;
    const std::string cwd = std::filesystem::current_path(ec).string();
    CliPrompts prompts(console);
    CheckReport report;
    for (const std::string& path : entries) {
        CheckReport::File file{path, Shown(path, ec ? std::string() : cwd), {}, {}};
        DocCheck::Result result;
        try {
            ReadPrompts read(prompts);
            Quillmark scanner(read);
            scanner.ReadFileIntoCollection(path);
            file.error = read.Error();
            if (file.error.empty()) {
                result = DocCheck::Run(scanner);
            }
        } catch (const std::exception& e) {
            file.error = ErrorText(e);
            console.Line(path + ": " + file.error);
        }
        report.Add(std::move(file), result);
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
    const CheckReport report = CheckFiles(entries, console);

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
