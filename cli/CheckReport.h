#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "core/check/DocCheck.h"

namespace qm::cli {

// One file of a check run, as its findings are written.
struct CheckedFile {
    std::string path;   // absolute, as collected
    std::string shown;  // as the output names it: below the working folder relative to it
    std::string error;  // why the file could not be read; empty when it was read
    DocCheck::Result result;
};

// What a check run adds up: the files read, the procedures and the documented ones.
class CheckTotals {
  public:
    void Add(const CheckedFile& file);
    // Procedures more that the extended reading documents than the run's default one.
    void AddExtendedMore(long more) { extendedMore_ += more; }
    long ExtendedMore() const { return extendedMore_; }

    long Files() const { return files_; }
    long FilesRead() const { return filesRead_; }
    long Procedures() const { return procedures_; }
    long Documented() const { return documented_; }
    bool AllRead() const { return filesRead_ == files_; }

    // Whether there is a coverage at all: of no procedure there is none, not 100 %.
    bool HasCoverage() const { return procedures_ > 0; }
    // The share of documented procedures in hundredths of a percent, rounded down: the figure
    // shown, and the one --min-coverage is compared with. 0 when there is no procedure.
    long CoverageHundredths() const;
    // "66.66"; "n/a" when there is no procedure.
    std::string CoverageText() const;
    // The coverage as a JSON number: 66.66, 66.6, 50; null when there is no procedure.
    std::string CoverageNumber() const;
    // "files: 3, procedures: 9, documented: 6, coverage: 66.66%" ("coverage: n/a" of none).
    std::string Summary() const;

    // How the run read its files ("default" or "extended") and the project file it took (a
    // full path; empty when none), which the documents state beside the totals.
    void SetRun(std::string reading, std::string projectFile) {
        reading_ = std::move(reading);
        projectFile_ = std::move(projectFile);
    }
    const std::string& Reading() const { return reading_; }
    const std::string& ProjectFile() const { return projectFile_; }

  private:
    long files_ = 0;
    long filesRead_ = 0;
    long procedures_ = 0;
    long documented_ = 0;
    long extendedMore_ = 0;
    std::string reading_ = "default";
    std::string projectFile_;
};

// Writes the findings of a run as they are found, file by file in the order the files were
// collected, so that nothing but the files at hand is held. The text of a file is made by
// Format on the worker that checked it, beside the other workers; Write then hands it to the
// stream in the files' order, with what joins it to the text before.
class CheckWriter {
  public:
    virtual ~CheckWriter() = default;
    virtual void Begin() {}
    // The file's part of the output, appended to `piece`. It depends on the file alone: it is
    // called from several threads at once, for the files in any order.
    virtual void Format(const CheckedFile& file, std::string& piece) const = 0;
    // Writes the piece Format made of the file, after those of the files before it.
    virtual void Write(const CheckedFile& file, std::string_view piece);
    // After the last file, with the totals of all of them.
    virtual void End(const CheckTotals& /*totals*/) {}

    // Whether everything written so far reached the stream.
    bool Ok() const { return ok_; }
    // The error that stopped the writes, for the message.
    int Error() const { return error_; }

    // One line per finding: "PATH:LINE: warning: MESSAGE [kind]".
    static std::unique_ptr<CheckWriter> Text(std::FILE* out);
    // One JSON document: the files with their findings (or their read error), then the
    // summary, the tool and its version.
    static std::unique_ptr<CheckWriter> Json(std::FILE* out);

  protected:
    explicit CheckWriter(std::FILE* out) : out_(out) {}
    // Small texts are collected and handed to the stream in large pieces.
    std::string& Buffer() { return buffer_; }
    // Hands what is collected to the stream and flushes it: at the end.
    void Flush();
    // The text after what was written before: through the buffer when it is small, else
    // straight to the stream.
    void Put(std::string_view text);

  private:
    void Send(std::string_view text);

    std::FILE* out_;
    std::string buffer_;
    bool ok_ = true;
    int error_ = 0;
};

// A text as a JSON string, quotes included, escaped as Qt's JSON writer escapes it: the bytes
// read as UTF-8 (a byte that is none becomes U+FFFD).
void AppendJsonString(std::string& out, std::string_view text);
// Appends the bytes in base64 (RFC 4648, with padding), as a JSON string with its quotes.
void AppendBase64String(std::string& out, std::string_view bytes);

}  // namespace qm::cli
