/*
 * Turns the findings of checked files into text lines or one JSON document, and adds up the totals
 * of a run. Format builds a file's piece in the caller's string and changes nothing in the writer,
 * while Write, Put and End work on one shared buffer without a lock, so they belong to one thread,
 * in file order. Begin comes before the first Write and End after the last, since End's Flush
 * sends what the buffer still holds. After the first failed write nothing more is sent, and its
 * errno stays for the message.
 */
#include "cli/CheckReport.h"

#include <QByteArray>
#include <QString>

#include <cerrno>

#include "core/base/AppInfo.h"
#include "core/check/FindingKinds.h"

namespace qm::cli {

namespace {

// In bytes, 65536: Put collects texts while their sum stays below this.
constexpr std::size_t kFlushSize = 1 << 16;

// Takes 0 to 15 only: 9 gives '0' + 9 = '9', 11 gives 'a' + 11 - 10 = 'b'.
char HexDigit(unsigned v) {
    return static_cast<char>(v < 10 ? '0' + v : 'a' + v - 10);
}

// Whether the byte is escaped, or (with `ascii`) is no ASCII byte.
bool Stops(char c, bool ascii) {
    // A plain char may be signed: a byte such as 0xC3 would then be negative and pass for a
    // control character below 0x20.
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || c == '"' || c == '\\' || (ascii && u >= 0x80);
}

// Appends the text escaped. With `ascii` it stops at the first byte that is no ASCII byte,
// leaves `out` as it was and returns false.
bool AppendEscaped(std::string& out, std::string_view utf8, bool ascii) {
    // The bytes between those to escape go over in one piece: findings are many, and their
    // texts rarely hold a byte to escape.
    const std::size_t size = out.size();
    // Start of the run not yet copied. For a"b the quote at index 1 sends over a, `from` becomes
    // 2, and the append after the loop adds b.
    std::size_t from = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        if (!Stops(c, ascii)) {
            continue;
        }
        if (ascii && static_cast<unsigned char>(c) >= 0x80) {
            // Takes back the runs and escapes this call has already added, so that the caller can
            // start again with the whole text.
            out.resize(size);
            return false;
        }
        out.append(utf8, from, i - from);
        from = i + 1;
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default: {
                const auto u = static_cast<unsigned char>(c);
                out += "\\u00";
                out += HexDigit(u >> 4);
                out += HexDigit(u & 0xF);
            }
        }
    }
    out.append(utf8, from, utf8.size() - from);
    return true;
}

// Indentation as Qt's indented JSON writes it: four blanks a level.
std::string_view Indent(int level) {
    // Static, since the returned view points into it. The 64 blanks reach to level 16; a deeper
    // level would get no more than those.
    static const std::string blanks(64, ' ');
    return std::string_view(blanks).substr(0, static_cast<std::size_t>(level) * 4);
}

// Each line ends itself, so the pieces need no separator and the inherited Write does. A file that
// could not be read gets no line for its error here.
class TextWriter : public CheckWriter {
  public:
    explicit TextWriter(std::FILE* out) : CheckWriter(out) {}
    void Format(const CheckedFile& file, std::string& text) const override {
        for (const DocCheck::Finding& f : file.result.findings) {
            text += file.shown;
            text += ':';
            text += std::to_string(f.line);
            text += ": warning: ";
            text += f.message;
            text += " [";
            text += FindingKindName(f.kind);
            text += "]\n";
        }
    }
    void End(const CheckTotals& /*totals*/) override { Flush(); }
};

// The layout of Qt's indented JSON, written as the files come.
class JsonWriter : public CheckWriter {
  public:
    explicit JsonWriter(std::FILE* out) : CheckWriter(out) {}
    void Begin() override { Buffer() += "{\n    \"files\": ["; }
    // The file's object, without what separates it from the one before.
    void Format(const CheckedFile& file, std::string& j) const override {
        j += Indent(2);
        j += "{\n";
        // The members are written in alphabetical order by hand (error, findings, path), the order
        // in which a QJsonObject keeps its keys. A new member has to go in its place.
        if (!file.error.empty()) {
            Key(j, 3, "error");
            AppendJsonString(j, file.error);
            j += ",\n";
        }
        Key(j, 3, "findings");
        j += "[";
        bool firstFinding = true;
        for (const DocCheck::Finding& f : file.result.findings) {
            // The comma goes before each finding but the first, so none is left after the last.
            j += firstFinding ? "\n" : ",\n";
            firstFinding = false;
            j += Indent(4);
            j += "{\n";
            Key(j, 5, "kind");
            AppendJsonString(j, FindingKindName(f.kind));
            j += ",\n";
            Key(j, 5, "line");
            j += std::to_string(f.line);
            j += ",\n";
            Key(j, 5, "message");
            AppendJsonString(j, f.message);
            if (f.fix) {
                j += ",\n";
                Key(j, 5, "replacement");
                AppendJsonString(j, f.fix->line);
                j += ",\n";
                Key(j, 5, "replacementBytes");
                // The string above replaces bytes that are not UTF-8; base64 carries the line's
                // exact bytes.
                AppendBase64String(j, f.fix->line);
            }
            j += "\n";
            j += Indent(4);
            j += "}";
        }
        j += "\n";
        j += Indent(3);
        j += "],\n";
        Key(j, 3, "path");
        AppendJsonString(j, file.shown);
        j += "\n";
        j += Indent(2);
        j += "}";
    }
    void Write(const CheckedFile& /*file*/, std::string_view piece) override {
        // Format cannot know which file comes first in the output, so the separator is chosen
        // here, where the files arrive in order.
        Put(first_ ? "\n" : ",\n");
        first_ = false;
        Put(piece);
    }
    void End(const CheckTotals& totals) override {
        std::string& j = Buffer();
        j += "\n    ],\n    \"summary\": {\n";
        Key(j, 2, "coverage");
        j += totals.CoverageNumber() + ",\n";
        Key(j, 2, "documented");
        j += std::to_string(totals.Documented()) + ",\n";
        Key(j, 2, "files");
        j += std::to_string(totals.FilesRead()) + ",\n";
        Key(j, 2, "procedures");
        j += std::to_string(totals.Procedures()) + ",\n";
        Key(j, 2, "projectFile");
        if (totals.ProjectFile().empty()) {
            j += "null";
        } else {
            AppendJsonString(j, totals.ProjectFile());
        }
        j += ",\n";
        Key(j, 2, "reading");
        AppendJsonString(j, totals.Reading());
        j += "\n";
        j += "    },\n    \"tool\": \"quillmark-cli\",\n";
        Key(j, 1, "version");
        AppendJsonString(j, app::VersionText());
        j += "\n}\n";
        Flush();
    }

  private:
    static void Key(std::string& j, int level, std::string_view key) {
        j += Indent(level);
        j += '"';
        j += key;
        j += "\": ";
    }
    bool first_ = true;
};

}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
    out += '"';
    // ASCII is valid UTF-8 as it stands; any other text is read as UTF-8 and written again.
    if (!AppendEscaped(out, text, true)) {
        // fromUtf8 puts U+FFFD for malformed bytes, so this pass reads valid UTF-8; with `ascii`
        // false it cannot stop early, and its result needs no look.
        const QByteArray utf8 =
            QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toUtf8();
        AppendEscaped(
            out, std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), false);
    }
    out += '"';
}

void AppendBase64String(std::string& out, std::string_view bytes) {
    out += '"';
    // fromRawData only borrows the bytes, which have to live until the end of this expression.
    // Base64 uses no character that JSON escapes.
    out += QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()))
               .toBase64()
               .toStdString();
    out += '"';
}

void CheckTotals::Add(const CheckedFile& file) {
    // A file with an error counts here alone: AllRead turns false, and the coverage is left as it
    // was.
    ++files_;
    if (file.error.empty()) {
        ++filesRead_;
        procedures_ += file.result.procedures;
        documented_ += file.result.documented;
    }
}

long CheckTotals::CoverageHundredths() const {
    // Integer division rounds down: 2 of 3 gives 20000 / 3 = 6666, shown as 66.66. The test for 0
    // keeps the division from failing.
    return procedures_ == 0 ? 0 : documented_ * 10000 / procedures_;
}

std::string CheckTotals::CoverageText() const {
    if (!HasCoverage()) {
        return "n/a";
    }
    const long h = CoverageHundredths();
    const long fraction = h % 100;
    // The fraction needs two digits: 5005 gives 50 and 5, and without the added 0 it would read
    // 50.5 instead of 50.05.
    return std::to_string(h / 100) + (fraction < 10 ? ".0" : ".") + std::to_string(fraction);
}

std::string CheckTotals::CoverageNumber() const {
    if (!HasCoverage()) {
        return "null";
    }
    const long h = CoverageHundredths();
    if (h % 100 == 0) {
        return std::to_string(h / 100);
    }
    std::string text = CoverageText();
    // One zero at most can go: 6660 gives 66.60, then 66.6, while a fraction of 00 has already
    // returned as a whole number.
    if (text.back() == '0') {
        text.pop_back();
    }
    return text;
}

std::string CheckTotals::Summary() const {
    return "files: " + std::to_string(filesRead_) + ", procedures: " + std::to_string(procedures_) +
           ", documented: " + std::to_string(documented_) + ", coverage: " + CoverageText() +
           (HasCoverage() ? "%" : "");
}

void CheckWriter::Write(const CheckedFile& /*file*/, std::string_view piece) {
    Put(piece);
}

void CheckWriter::Put(std::string_view text) {
    if (buffer_.size() + text.size() < kFlushSize) {
        buffer_ += text;
        return;
    }
    // What was collected goes first, or the large text would overtake it in the stream.
    Send(buffer_);
    buffer_.clear();
    Send(text);
}

void CheckWriter::Flush() {
    Send(buffer_);
    buffer_.clear();
    // fwrite may only fill the stream's own buffer, so an error such as a full disk can show first
    // at this flush. Ok() is final only after End.
    if (ok_ && std::fflush(out_) != 0) {
        ok_ = false;
        error_ = errno;
    }
}

void CheckWriter::Send(std::string_view text) {
    // The test of ok_ comes first: after a failure no later call can replace the errno of the
    // first one.
    if (ok_ && !text.empty() && std::fwrite(text.data(), 1, text.size(), out_) != text.size()) {
        ok_ = false;
        error_ = errno;
    }
}

std::unique_ptr<CheckWriter> CheckWriter::Text(std::FILE* out) {
    return std::make_unique<TextWriter>(out);
}

std::unique_ptr<CheckWriter> CheckWriter::Json(std::FILE* out) {
    return std::make_unique<JsonWriter>(out);
}

}  // namespace qm::cli
