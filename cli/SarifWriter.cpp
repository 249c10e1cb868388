#include "cli/SarifWriter.h"

#include <QByteArray>

#include <cstddef>
#include <string_view>
#include <vector>

#include "core/base/AppInfo.h"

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
        // The results follow one by one, each as an element of this array, at this depth.
        depth_ = 4;
    }

    void File(const CheckedFile& file) override {
        if (!file.error.empty()) {
            notifications_.push_back(file.shown + ": " + file.error);
        }
        std::string& out = Buffer();
        for (const DocCheck::Finding& f : file.result.findings) {
            Result(out, file, f);
        }
        Flush();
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
        Flush(true);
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
        for (const DocCheck::Kind kind : DocCheck::kKinds) {
            j.Next();
            j.Open('{');
            j.Key("id");
            j.String(DocCheck::KindName(kind));
            const std::string_view help = DocCheck::KindHelp(kind);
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

    // The artifactLocation of a file: below the base folder relative to SRCROOT.
    void Artifact(JsonOut& j, const CheckedFile& file) const {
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
    }

    void Result(std::string& out, const CheckedFile& file, const DocCheck::Finding& f) {
        out += anyResult_ ? ",\n" : "\n";
        anyResult_ = true;
        out += Pad(depth_);
        // Written on its own, then indented to the depth of the results array.
        std::string element;
        JsonOut j(element);
        j.Open('{');
        j.Key("ruleId");
        j.String(DocCheck::KindName(f.kind));
        j.Key("ruleIndex");
        j.Number(static_cast<long long>(f.kind));
        j.Key("level");
        j.String("warning");
        j.Text("message", f.message);
        j.Key("locations");
        j.Open('[');
        j.Next();
        j.Open('{');
        j.Key("physicalLocation");
        j.Open('{');
        Artifact(j, file);
        j.Key("region");
        j.Open('{');
        j.Key("startLine");
        j.Number(f.line);
        j.Close('}');
        j.Close('}');
        j.Close('}');
        j.Close(']');
        if (f.fix) {
            // The bytes the rewrite replaces lie at the start of the line, in the indentation,
            // the apostrophe and the tag: ASCII, so each byte is one column of any kind.
            j.Key("fixes");
            j.Open('[');
            j.Next();
            j.Open('{');
            j.Text("description", "write: " + f.fix->line.substr(f.fix->start));
            j.Key("artifactChanges");
            j.Open('[');
            j.Next();
            j.Open('{');
            Artifact(j, file);
            j.Key("replacements");
            j.Open('[');
            j.Next();
            j.Open('{');
            j.Key("deletedRegion");
            j.Open('{');
            j.Key("startLine");
            j.Number(f.line);
            j.Key("startColumn");
            j.Number(static_cast<long long>(f.fix->start) + 1);
            j.Key("endLine");
            j.Number(f.line);
            j.Key("endColumn");
            j.Number(static_cast<long long>(f.fix->start + f.fix->removed) + 1);
            j.Close('}');
            j.Text("insertedContent", f.fix->inserted);
            j.Close('}');
            j.Close(']');
            j.Close('}');
            j.Close(']');
            j.Close('}');
            j.Close(']');
        }
        j.Close('}');
        Indented(out, element, depth_);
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
    int depth_ = 0;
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
