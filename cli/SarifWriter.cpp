#include "cli/SarifWriter.h"

#include <QByteArray>

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

#include "core/base/AppInfo.h"
#include "core/check/FindingKinds.h"

namespace qm::cli {

namespace {

constexpr const char* kBaseId = "SRCROOT";

// A relative path as a URI reference: every segment percent-encoded, the slashes kept.
std::string RelativeUri(const std::string& relative) {
    const QByteArray encoded = QByteArray::fromStdString(relative).toPercentEncoding("/");
    return encoded.toStdString();
}

// A JSON document written piece by piece, indented by four blanks a level.
class JsonOut {
  public:
    explicit JsonOut(std::string& out) : out_(out) {}

    void Open(char bracket) {
        out_ += bracket;
        first_.push_back(true);
    }
    void Close(char bracket) {
        const bool empty = first_.back();
        first_.pop_back();
        if (!empty) {
            out_ += '\n';
            Indent();
        }
        out_ += bracket;
    }
    // Starts the next member of the object (or element of the array) being written.
    void Key(std::string_view key) {
        Next();
        AppendJsonString(out_, key);
        out_ += ": ";
    }
    void Next() {
        out_ += first_.back() ? "\n" : ",\n";
        first_.back() = false;
        Indent();
    }
    void String(std::string_view text) { AppendJsonString(out_, text); }
    void Raw(std::string_view text) { out_ += text; }
    void Number(long long n) { out_ += std::to_string(n); }
    // {"text": TEXT} as the member `key`.
    void Text(std::string_view key, std::string_view text) {
        Key(key);
        Open('{');
        Key("text");
        String(text);
        Close('}');
    }

  private:
    void Indent() { out_.append(4 * first_.size(), ' '); }

    std::string& out_;
    std::vector<bool> first_;
};

class Writer : public CheckWriter {
  public:
    Writer(std::FILE* out, const std::string& base) : CheckWriter(out), base_(base) {}

    void Begin() override {
        std::string& out = Buffer();
        JsonOut j(out);
        j.Open('{');
        j.Key("$schema");
        j.String("https://json.schemastore.org/sarif-2.1.0.json");
        j.Key("version");
        j.String("2.1.0");
        j.Key("runs");
        j.Open('[');
        j.Next();
        j.Open('{');
        Tool(j);
        j.Key("originalUriBaseIds");
        j.Open('{');
        j.Key(kBaseId);
        j.Open('{');
        std::string baseUri = SarifWriter::FileUri(base_);
        if (baseUri.empty() || baseUri.back() != '/') {
            baseUri += '/';
        }
        j.Key("uri");
        j.String(baseUri);
        j.Close('}');
        j.Close('}');
        j.Key("results");
        j.Open('[');
        // The results follow one by one, each as an element of this array, at depth 4.
    }

    // The file's results, each after a comma and a line break.
    void Format(const CheckedFile& file, std::string& out) const override {
        if (file.result.findings.empty()) {
            return;
        }
        FileText text;
        FilePieces(file, text);
        for (const DocCheck::Finding& f : file.result.findings) {
            Result(out, f, text);
        }
    }

    void Write(const CheckedFile& file, std::string_view piece) override {
        if (!file.error.empty()) {
            notifications_.push_back(file.shown + ": " + file.error);
        }
        if (piece.empty()) {
            return;
        }
        // The first result of the run follows the bracket without a comma.
        Put(anyResult_ ? piece : piece.substr(1));
        anyResult_ = true;
    }

    void End(const CheckTotals& totals) override {
        std::string& out = Buffer();
        if (anyResult_) {
            out += '\n';
            out += Pad(3);
        }
        out += ']';
        // Back inside the run object, after its results.
        out += ",\n";
        out += Pad(3);
        out += "\"invocations\": ";
        Invocations(out, totals);
        out += ",\n";
        out += Pad(3);
        out += "\"properties\": ";
        Properties(out, totals);
        out += '\n';
        out += Pad(2);
        out += "}\n";
        out += Pad(1);
        out += "]\n}\n";
        Flush();
    }

  private:
    static void Tool(JsonOut& j) {
        j.Key("tool");
        j.Open('{');
        j.Key("driver");
        j.Open('{');
        j.Key("name");
        j.String("quillmark-cli");
        j.Key("version");
        j.String(app::VersionText());
        j.Key("semanticVersion");
        j.String(app::VersionText());
        j.Key("rules");
        j.Open('[');
        for (const FindingKind kind : kFindingKinds) {
            j.Next();
            j.Open('{');
            j.Key("id");
            j.String(FindingKindName(kind));
            const std::string_view help = FindingKindHelp(kind);
            j.Text("shortDescription", help.substr(0, help.find('.') + 1));
            j.Text("fullDescription", help);
            j.Text("help", help);
            j.Key("defaultConfiguration");
            j.Open('{');
            j.Key("level");
            j.String("warning");
            j.Close('}');
            j.Close('}');
        }
        j.Close(']');
        j.Close('}');
        j.Close('}');
    }

    // The artifactLocation member of a file at `depth`: below the base folder relative to
    // SRCROOT. Made once per file, as every result of the file names it.
    std::string Artifact(const CheckedFile& file, int depth) const {
        std::string member;
        JsonOut j(member);
        j.Open('{');
        j.Key("artifactLocation");
        j.Open('{');
        const std::string prefix = base_ == "/" ? base_ : base_ + "/";
        if (file.path.compare(0, prefix.size(), prefix) == 0) {
            j.Key("uri");
            j.String(RelativeUri(file.path.substr(prefix.size())));
            j.Key("uriBaseId");
            j.String(kBaseId);
        } else {
            j.Key("uri");
            j.String(SarifWriter::FileUri(file.path));
        }
        j.Close('}');
        j.Close('}');
        // Without the braces of the object it was written in: "artifactLocation": {...}.
        const std::size_t from = member.find('"');
        const std::size_t to = member.rfind('}');
        std::string indented;
        Indented(indented, member.substr(from, member.rfind('\n', to) - from), depth - 1);
        return indented;
    }

    // The text of the results of one file that is the same for all of them (see FilePieces),
    // and the description of a fix as it is made.
    struct FileText {
        std::string located;
        std::string changed;
        std::string changedBytes;  // the same up to a region given in bytes, once needed
        std::string said;
    };

    // Whether a fix is given by lines and columns, each byte one column of any kind: the line
    // is ASCII up to the end of the bytes it replaces. Every rewrite of the check keeps the
    // bytes it replaces that are not ASCII (it rewrites a tag, or apostrophes in a text), so
    // those are ASCII when the bytes it inserts are.
    static bool ByColumns(const DocCheck::Fix& fix) {
        const auto ascii = [](std::string_view bytes) {
            return std::all_of(bytes.begin(), bytes.end(),
                               [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        };
        return ascii(std::string_view(fix.line).substr(0, fix.start)) && ascii(fix.inserted);
    }

    // One result, written straight as the results array holds it: at depth 4, its members
    // one level deeper, the nesting as a JSON writer indents it. The runs of text between the
    // values are the same for every result (or every result of the file) and made once.
    void Result(std::string& out, const DocCheck::Finding& f, FileText& text) const {
        out += ",\n";
        out += pieces_.kinds[static_cast<std::size_t>(f.kind)];
        AppendJsonString(out, f.message);
        out += text.located;
        out += std::to_string(f.line);
        out += pieces_.afterLine;
        if (f.fix && !ByColumns(*f.fix)) {
            out += pieces_.fixText;
            text.said.assign("write: ");
            text.said.append(f.fix->line,
                             std::min(f.fix->line.find_first_not_of(" \t"), f.fix->line.size()));
            AppendJsonString(out, text.said);
            // The region in bytes of the file and the bytes to put there, whatever its
            // encoding: columns would count characters of an encoding the log does not know.
            std::string& changed = text.changedBytes;
            if (changed.empty()) {
                changed = text.changed.substr(0, text.changed.rfind("\"startLine\": "));
                changed += "\"byteOffset\": ";
            }
            out += changed;
            out += std::to_string(f.fix->lineOffset + f.fix->start);
            out += ',';
            Member(out, 12, "\"byteLength\": ");
            out += std::to_string(f.fix->removed);
            Member(out, 11, "},");
            Member(out, 11, "\"insertedContent\": {");
            Member(out, 12, "\"binary\": ");
            AppendBase64String(out, f.fix->inserted);
            out += pieces_.afterFix;
        } else if (f.fix) {
            // The bytes the rewrite replaces lie where the line is ASCII, and the bytes it
            // inserts are UTF-8: each byte before the end is one column of any kind.
            out += pieces_.fixText;
            text.said.assign("write: ");
            text.said.append(f.fix->line,
                             std::min(f.fix->line.find_first_not_of(" \t"), f.fix->line.size()));
            AppendJsonString(out, text.said);
            out += text.changed;
            out += std::to_string(f.line);
            out += pieces_.startColumn;
            out += std::to_string(f.fix->start + 1);
            out += pieces_.endLine;
            out += std::to_string(f.line);
            out += pieces_.endColumn;
            out += std::to_string(f.fix->start + f.fix->removed + 1);
            out += pieces_.insertedText;
            AppendJsonString(out, f.fix->inserted);
            out += pieces_.afterFix;
        }
        out += pieces_.end;
    }

    // The text of a result between its values that is the same for every file.
    struct Pieces {
        // Per kind, the result's start up to its message text.
        std::vector<std::string> kinds;
        std::string afterLine;
        std::string fixText;
        std::string startColumn;
        std::string endLine;
        std::string endColumn;
        std::string insertedText;
        std::string afterFix;
        std::string end;
    };

    static Pieces MakePieces() {
        Pieces p;
        for (const FindingKind kind : kFindingKinds) {
            std::string& k = p.kinds.emplace_back(std::size_t{16}, ' ');
            k += '{';
            Member(k, 5, "\"ruleId\": ");
            AppendJsonString(k, FindingKindName(kind));
            k += ',';
            Member(k, 5, "\"ruleIndex\": ");
            k += std::to_string(static_cast<int>(kind));
            k += ',';
            Member(k, 5, "\"level\": \"warning\",");
            Member(k, 5, "\"message\": {");
            Member(k, 6, "\"text\": ");
        }
        Member(p.afterLine, 8, "}");
        Member(p.afterLine, 7, "}");
        Member(p.afterLine, 6, "}");
        Member(p.afterLine, 5, "]");
        p.fixText += ',';
        Member(p.fixText, 5, "\"fixes\": [");
        Member(p.fixText, 6, "{");
        Member(p.fixText, 7, "\"description\": {");
        Member(p.fixText, 8, "\"text\": ");
        p.startColumn += ',';
        Member(p.startColumn, 12, "\"startColumn\": ");
        p.endLine += ',';
        Member(p.endLine, 12, "\"endLine\": ");
        p.endColumn += ',';
        Member(p.endColumn, 12, "\"endColumn\": ");
        Member(p.insertedText, 11, "},");
        Member(p.insertedText, 11, "\"insertedContent\": {");
        Member(p.insertedText, 12, "\"text\": ");
        Member(p.afterFix, 11, "}");
        Member(p.afterFix, 10, "}");
        Member(p.afterFix, 9, "]");
        Member(p.afterFix, 8, "}");
        Member(p.afterFix, 7, "]");
        Member(p.afterFix, 6, "}");
        Member(p.afterFix, 5, "]");
        Member(p.end, 4, "}");
        return p;
    }

    // The text of a result of the file at hand from after its message up to its line, and from
    // after its fix's description up to the line its replacement starts on.
    void FilePieces(const CheckedFile& file, FileText& text) const {
        std::string& located = text.located;
        std::string& changed = text.changed;
        Member(located, 5, "},");
        Member(located, 5, "\"locations\": [");
        Member(located, 6, "{");
        Member(located, 7, "\"physicalLocation\": {");
        Member(located, 8, "");
        located += Artifact(file, 8);
        located += ',';
        Member(located, 8, "\"region\": {");
        Member(located, 9, "\"startLine\": ");
        Member(changed, 7, "},");
        Member(changed, 7, "\"artifactChanges\": [");
        Member(changed, 8, "{");
        Member(changed, 9, "");
        changed += Artifact(file, 9);
        changed += ',';
        Member(changed, 9, "\"replacements\": [");
        Member(changed, 10, "{");
        Member(changed, 11, "\"deletedRegion\": {");
        Member(changed, 12, "\"startLine\": ");
    }

    // A new line at `depth`, then the text.
    static void Member(std::string& out, int depth, std::string_view text) {
        out += '\n';
        out.append(4 * static_cast<std::size_t>(depth), ' ');
        out += text;
    }

    // Whether the run read every file; the files it could not read, as notifications.
    void Invocations(std::string& out, const CheckTotals& totals) const {
        std::string element;
        JsonOut j(element);
        j.Open('[');
        j.Next();
        j.Open('{');
        j.Key("executionSuccessful");
        j.Raw(totals.AllRead() ? "true" : "false");
        if (!notifications_.empty()) {
            j.Key("toolExecutionNotifications");
            j.Open('[');
            for (const std::string& text : notifications_) {
                j.Next();
                j.Open('{');
                j.Key("level");
                j.String("error");
                j.Text("message", text);
                j.Close('}');
            }
            j.Close(']');
        }
        j.Close('}');
        j.Close(']');
        Indented(out, element, 3);
    }

    static void Properties(std::string& out, const CheckTotals& totals) {
        std::string element;
        JsonOut j(element);
        j.Open('{');
        j.Key("files");
        j.Number(totals.FilesRead());
        j.Key("procedures");
        j.Number(totals.Procedures());
        j.Key("documented");
        j.Number(totals.Documented());
        j.Key("coverage");
        j.Raw(totals.CoverageNumber());
        j.Key("reading");
        j.String(totals.Reading());
        if (!totals.ProjectFile().empty()) {
            j.Key("projectFile");
            j.String(totals.ProjectFile());
        }
        j.Close('}');
        Indented(out, element, 3);
    }

    static std::string Pad(int depth) {
        return std::string(4 * static_cast<std::size_t>(depth), ' ');
    }

    // The element written on its own, each of its lines after the first indented by `depth`.
    static void Indented(std::string& out, const std::string& element, int depth) {
        const std::string pad = Pad(depth);
        for (const char c : element) {
            out += c;
            if (c == '\n') {
                out += pad;
            }
        }
    }

    std::string base_;
    Pieces pieces_ = MakePieces();
    bool anyResult_ = false;
    std::vector<std::string> notifications_;
};

}  // namespace

std::string SarifWriter::FileUri(const std::string& absolutePath) {
    return "file://" + RelativeUri(absolutePath);
}

std::unique_ptr<CheckWriter> SarifWriter::Make(std::FILE* out, const std::string& baseFolder) {
    return std::make_unique<Writer>(out, baseFolder);
}

}  // namespace qm::cli
