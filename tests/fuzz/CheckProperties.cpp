/*
 * Checks a source text for documentation findings in both readings and tests that the findings,
 * their written forms and the text after the rewrites agree with each other. Each property
 * function returns an empty string when all holds, else a description of the first breach, and the
 * two public functions put the name of the reading in front. FindingsProperties runs first in
 * both, because the later steps index and cut the text by offsets it has proven to be in range and
 * in order. Nothing is kept between calls: each run scans the bytes afresh.
 */
#include "tests/fuzz/CheckProperties.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "cli/CheckReport.h"
#include "cli/SarifWriter.h"
#include "core/base/Prompts.h"
#include "core/check/DocCheck.h"
#include "core/check/FindingKinds.h"
#include "core/scan/Quillmark.h"

namespace qm::fuzz {

namespace {

// Drops messages and answers no to a retry, so a run over arbitrary bytes cannot wait for a
// person.
class QuietPrompts : public Prompts {
  public:
    void ShowMessage(const std::string& /*text*/, MessageIcon /*icon*/) override {}
    bool AskRetry(const std::string& /*description*/) override { return false; }
};

constexpr Reading kReadings[] = {Reading::kDefault, Reading::kExtended};

// The prefix tells which of the two runs broke, since the same bytes go through both and the rest
// of the message reads the same.
std::string NameOf(Reading reading) {
    return reading == Reading::kExtended ? "extended reading: " : "default reading: ";
}

// The line count is kept beside the result because the scanner is gone once Check returns, and the
// range test on the findings' lines still needs it.
struct Checked {
    DocCheck::Result result;
    long lines = 0;
};

Checked Check(const std::string& bytes, Reading reading) {
    QuietPrompts prompts;
    Quillmark scanner(prompts, reading);
    scanner.ReadTextIntoCollection(std::string(bytes));
    Checked c;
    c.lines = scanner.Count();
    c.result = DocCheck::Run(scanner);
    return c;
}

// The text cut after each LF.
std::vector<std::string_view> Pieces(std::string_view text) {
    // Each piece keeps its LF and the last one is what follows the final LF, so n LFs give n + 1
    // pieces: "a\nb" gives "a\n" and "b", while "a\n" gives "a\n" and an empty piece. The pieces
    // are views, so the text must outlive them.
    std::vector<std::string_view> pieces;
    std::size_t from = 0;
    for (std::size_t at = text.find('\n'); at != std::string_view::npos;
         at = text.find('\n', from)) {
        pieces.push_back(text.substr(from, at + 1 - from));
        from = at + 1;
    }
    pieces.push_back(text.substr(from));
    return pieces;
}

bool HoldsLf(std::string_view s) {
    return s.find('\n') != std::string_view::npos;
}

bool HoldsBreak(std::string_view s) {
    return s.find_first_of("\r\n") != std::string_view::npos;
}

// The findings alone, against the text they are about.
std::string FindingsProperties(const std::string& bytes, const Checked& c) {
    long line = 0;
    std::size_t fixEnd = 0;  // where the last rewrite ended, in the text
    for (const DocCheck::Finding& f : c.result.findings) {
        // Equal lines pass, since one line may have several findings; only a step back fails.
        if (f.line < line) {
            return "findings out of the order of their lines";
        }
        line = f.line;
        if (f.line < 1 || f.line > std::max(c.lines, 1L)) {
            return "a finding on line " + std::to_string(f.line) + " of " + std::to_string(c.lines);
        }
        if (HoldsBreak(f.message)) {
            return "a message of more than one line: " + f.message;
        }
        if (!f.fix) {
            continue;
        }
        const DocCheck::Fix& fix = *f.fix;
        // The start of a rewrite counts from the start of its line, so the sum is its place in the
        // whole text.
        const std::size_t at = fix.lineOffset + fix.start;
        // A rewrite may begin exactly where the one before ended, but may not overlap it. This
        // test also has to come before the substr below, which throws when its start lies past the
        // end of the text.
        if (at < fixEnd || at + fix.removed > bytes.size()) {
            return "a rewrite before the one above it or past the text, line " +
                   std::to_string(f.line);
        }
        fixEnd = at + fix.removed;
        // A lone CR stays inside its line.
        if (HoldsLf(std::string_view(bytes).substr(at, fix.removed)) || HoldsLf(fix.inserted) ||
            HoldsLf(fix.line)) {
            return "a rewrite across a line break, line " + std::to_string(f.line);
        }
    }
    // Each rewritten line is the line with every rewrite of the line made, one after the other.
    const std::vector<DocCheck::Finding>& f = c.result.findings;
    // Holds the last line whose rewrites were put together, so a line with several rewrites is
    // rebuilt once, at its first finding with a rewrite.
    long done = 0;
    for (std::size_t i = 0; i < f.size(); ++i) {
        if (!f[i].fix || f[i].line == done) {
            continue;
        }
        done = f[i].line;
        const std::size_t offset = f[i].fix->lineOffset;
        std::string made;
        std::size_t from = offset;
        std::size_t k = i;
        for (; k < f.size() && f[k].line == f[i].line; ++k) {
            if (const std::optional<DocCheck::Fix>& fix = f[k].fix) {
                // Each rewrite of a line carries the start and the full new text of that line, so
                // all of them must agree with the first.
                if (fix->lineOffset != offset || fix->line != f[i].fix->line) {
                    return "the rewrites of a line give other lines, line " +
                           std::to_string(f[i].line);
                }
                // Copies the kept bytes since the last rewrite, then the new ones, then steps over
                // the removed ones. In "abcdef", putting X for the 2 bytes at 1 and Y for the 1
                // byte at 4 gives "a", "X", "d", "Y" and the rest "f": "aXdYf". The length cannot
                // wrap below zero, because the loop above has shown that the rewrites do not
                // overlap.
                made.append(bytes, from, offset + fix->start - from);
                made += fix->inserted;
                from = offset + fix->start + fix->removed;
            }
        }
        // The rest of the line, up to its break.
        const std::size_t end = std::min(bytes.find('\n', from), bytes.size());
        made.append(bytes, from, end - from);
        // The copy runs up to the LF and so takes the CR of a CR LF pair with it, while the
        // finding's line may leave that CR out. One extra CR at the end is therefore the only
        // difference allowed.
        if (made != f[i].fix->line && !(made.size() == f[i].fix->line.size() + 1 &&
                                        made.back() == '\r' && made.starts_with(f[i].fix->line))) {
            return "a rewritten line that is not the line with its rewrites, line " +
                   std::to_string(f[i].line);
        }
    }
    return {};
}

// What a writer makes of the one file.
std::string Written(std::unique_ptr<cli::CheckWriter> (*make)(std::FILE*),
                    const cli::CheckedFile& file, const cli::CheckTotals& totals) {
    // open_memstream sets the pointer and the size when the stream is flushed or closed, so both
    // are read only after fclose. The buffer is then the caller's to free.
    char* data = nullptr;
    std::size_t size = 0;
    std::FILE* out = ::open_memstream(&data, &size);
    if (out == nullptr) {
        std::abort();
    }
    {
        // The inner block destroys the writer while its stream is still open. The calls go in the
        // order Begin, Format, Write, End, with Format filling the piece that Write is handed.
        std::unique_ptr<cli::CheckWriter> writer = make(out);
        writer->Begin();
        std::string piece;
        writer->Format(file, piece);
        writer->Write(file, piece);
        writer->End(totals);
    }
    std::fclose(out);
    std::string text(data, size);
    std::free(data);
    return text;
}

// Binds the second argument of Make, which gives a function of the one-argument shape that Written
// takes.
std::unique_ptr<cli::CheckWriter> Sarif(std::FILE* out) {
    return cli::SarifWriter::Make(out, "/src");
}

bool Parses(const std::string& text, QJsonDocument& doc) {
    QJsonParseError error{};
    // fromRawData does not copy, so the text has to live through the parse. The callers pass the
    // temporary from Written, which lasts until their whole condition has been evaluated.
    doc = QJsonDocument::fromJson(
        QByteArray::fromRawData(text.data(), static_cast<qsizetype>(text.size())), &error);
    return error.error == QJsonParseError::NoError && doc.isObject();
}

std::string FormsProperties(const Checked& c) {
    cli::CheckedFile file;
    file.path = "/src/m.bas";
    file.shown = "m.bas";
    file.result = c.result;
    cli::CheckTotals totals;
    totals.Add(file);
    const std::vector<DocCheck::Finding>& findings = c.result.findings;

    const std::string text = Written(&cli::CheckWriter::Text, file, totals);
    std::size_t from = 0;
    for (const DocCheck::Finding& f : findings) {
        const std::size_t end = text.find('\n', from);
        if (end == std::string::npos) {
            return "the text form has fewer lines than findings";
        }
        const std::string_view said = std::string_view(text).substr(from, end - from);
        const std::string head = "m.bas:" + std::to_string(f.line) + ": warning: ";
        const std::string tail = std::string(" [") + FindingKindName(f.kind) + "]";
        if (!said.starts_with(head) || !said.ends_with(tail)) {
            return "the text form's line does not name the finding: " + std::string(said);
        }
        from = end + 1;
    }
    // After the last finding everything must have been consumed; with no findings this demands an
    // empty text.
    if (from != text.size()) {
        return "the text form has more lines than findings";
    }

    QJsonDocument json;
    if (!Parses(Written(&cli::CheckWriter::Json, file, totals), json)) {
        return "the JSON form does not parse";
    }
    const QJsonArray listed = json.object()["files"].toArray()[0].toObject()["findings"].toArray();
    // The counts are compared before the loop, which uses one index for both lists.
    if (listed.size() != static_cast<qsizetype>(findings.size())) {
        return "the JSON form does not hold every finding";
    }
    for (qsizetype i = 0; i < listed.size(); ++i) {
        const QJsonObject o = listed[i].toObject();
        const DocCheck::Finding& f = findings[static_cast<std::size_t>(i)];
        // A missing line key reads as 0, which no finding has, since FindingsProperties has
        // already required lines from 1 on.
        if (o["line"].toInteger() != f.line ||
            o["kind"].toString().toStdString() != FindingKindName(f.kind)) {
            return "the JSON form gives another line or kind";
        }
        // The key must be there exactly when the finding has a rewrite. The value is decoded from
        // base64 and compared as bytes, so a line that is not valid text in any encoding is
        // compared exactly too.
        if (f.fix.has_value() != o.contains("replacementBytes") ||
            (f.fix &&
             QByteArray::fromBase64(o["replacementBytes"].toString().toLatin1()).toStdString() !=
                 f.fix->line)) {
            return "the JSON form's replacementBytes is not the rewritten line, line " +
                   std::to_string(f.line);
        }
    }

    QJsonDocument sarif;
    if (!Parses(Written(&Sarif, file, totals), sarif)) {
        return "the SARIF form does not parse";
    }
    const QJsonArray results = sarif.object()["runs"].toArray()[0].toObject()["results"].toArray();
    if (results.size() != static_cast<qsizetype>(findings.size())) {
        return "the SARIF form does not hold every finding";
    }
    for (qsizetype i = 0; i < results.size(); ++i) {
        const QJsonObject region = results[i]
                                       .toObject()["locations"]
                                       .toArray()[0]
                                       .toObject()["physicalLocation"]
                                       .toObject()["region"]
                                       .toObject();
        // The index pairs result i with finding i, so this tests the order of the results as well
        // as their lines.
        if (region["startLine"].toInteger() != findings[static_cast<std::size_t>(i)].line) {
            return "the SARIF form gives another line";
        }
    }
    return {};
}

}  // namespace

std::string CheckCheckProperties(const std::string& bytes) {
    for (const Reading reading : kReadings) {
        const Checked c = Check(bytes, reading);
        // The written forms are looked at only when the findings themselves hold, so a message
        // about a form points to the writer and not to a bad finding.
        std::string broken = FindingsProperties(bytes, c);
        if (broken.empty()) {
            broken = FormsProperties(c);
        }
        if (!broken.empty()) {
            return NameOf(reading) + broken;
        }
    }
    return {};
}

std::string CheckFixProperties(const std::string& bytes) {
    for (const Reading reading : kReadings) {
        const Checked c = Check(bytes, reading);
        if (std::string broken = FindingsProperties(bytes, c); !broken.empty()) {
            return NameOf(reading) + broken;
        }
        long count = 0;
        const std::string fixed = DocCheck::Fixed(bytes, c.result.findings, count);
        // Line by line (each LF ends one): a line without a rewrite is kept whole, a line with
        // one becomes the rewritten line the findings give, followed by what followed the
        // line's bytes (its CR).
        const std::vector<std::string_view> before = Pieces(bytes);
        const std::vector<std::string_view> after = Pieces(fixed);
        if (before.size() != after.size()) {
            return NameOf(reading) + "--fix changed the number of lines";
        }
        // One slot for each piece of the text: the rewrite that gives its new line, or null, and
        // the number of bytes its rewrites add or, when negative, take away. The pointers go into
        // the findings of this round, which outlive the loop.
        std::vector<const DocCheck::Fix*> fixOf(before.size(), nullptr);
        std::vector<std::ptrdiff_t> grown(before.size(), 0);
        for (const DocCheck::Finding& f : c.result.findings) {
            if (f.fix) {
                // The number of LFs before the line's offset is the index of its piece. In
                // "a\nb\nc" the line at offset 4 has two before it and is piece 2.
                const auto piece = static_cast<std::size_t>(std::count(
                    bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(f.fix->lineOffset),
                    '\n'));
                // A later rewrite of the same line replaces the pointer, which changes nothing, as
                // FindingsProperties has shown that they all give the same line; the growth is
                // summed over all of them.
                fixOf[piece] = &*f.fix;
                grown[piece] += static_cast<std::ptrdiff_t>(f.fix->inserted.size()) -
                                static_cast<std::ptrdiff_t>(f.fix->removed);
            }
        }
        for (std::size_t i = 0; i < before.size(); ++i) {
            if (fixOf[i] == nullptr) {
                if (before[i] != after[i]) {
                    return NameOf(reading) + "--fix changed a line without a rewrite";
                }
                continue;
            }
            const std::string& line = fixOf[i]->line;
            // The length of the old line that the new one stands for. If "ab\r\n" becomes "abX",
            // the growth is 1 and kept is 2, so "\r\n" must follow the new line.
            const auto kept =
                static_cast<std::size_t>(static_cast<std::ptrdiff_t>(line.size()) - grown[i]);
            // The size test comes first because substr throws past the end; a negative difference
            // has become a huge unsigned number and is caught here too.
            if (kept > before[i].size() || after[i] != line + std::string(before[i].substr(kept))) {
                return NameOf(reading) + "--fix made another line than the rewritten one";
            }
        }
        if (count == 0) {
            continue;
        }
        // Checks the fixed text from the start. A rewrite that calls for another one, or that
        // makes or loses a procedure, shows up only in this second run.
        const Checked again = Check(fixed, reading);
        for (const DocCheck::Finding& f : again.result.findings) {
            if (f.fix) {
                return NameOf(reading) + "a rewrite left after --fix, line " +
                       std::to_string(f.line) + ": " + f.message;
            }
        }
        if (again.result.procedures != c.result.procedures) {
            return NameOf(reading) + "--fix changed the procedures";
        }
    }
    return {};
}

}  // namespace qm::fuzz
