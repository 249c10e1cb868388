/*
 * Writes each finding as one object of a JSON array, with a fingerprint that leaves out the line
 * number. Format makes a file's objects from that file alone, Write puts the comma between files,
 * and End closes the array and flushes, so Begin, the Writes and End have to come in this order.
 */
#include "cli/CodeQualityWriter.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>

#include "core/check/FindingKinds.h"

namespace qm::cli {

namespace {

// FNV-1a over the part and a byte 0xFF after it, so that "ab" + "c" and "a" + "bc" differ.
std::uint64_t Fnv(std::uint64_t hash, const std::string& part) {
    for (const char c : part) {
        // Without the cast a signed char from 0x80 up would be sign-extended and change the upper
        // bits of the hash too.
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    hash ^= 0xFFU;
    hash *= 0x100000001b3ULL;
    return hash;
}

void AppendHex(std::string& out, std::uint64_t value) {
    static constexpr char kDigits[] = "0123456789abcdef";
    // Goes from the highest four bits down and keeps leading zeros, so each value takes exactly 16
    // digits.
    for (int shift = 60; shift >= 0; shift -= 4) {
        out += kDigits[(value >> shift) & 0xF];
    }
}

class CodeQualityWriter : public CheckWriter {
  public:
    explicit CodeQualityWriter(std::FILE* out) : CheckWriter(out) {}
    void Begin() override { Buffer() += "["; }
    void Format(const CheckedFile& file, std::string& j) const override {
        // The same kind and message twice in a file are told apart by their order.
        std::map<std::pair<std::string_view, std::string_view>, long> seen;
        bool first = true;
        for (const DocCheck::Finding& f : file.result.findings) {
            const std::string kind = FindingKindName(f.kind);
            // The count before the increment: 0 for the first such finding of the file, 1 for the
            // next. It goes into the fingerprint, which would otherwise be the same for both.
            const long occurrence = seen[{FindingKindName(f.kind), f.message}]++;
            j += first ? "\n" : ",\n";
            first = false;
            j += "    {\n        \"description\": ";
            AppendJsonString(j, f.message);
            j += ",\n        \"check_name\": ";
            AppendJsonString(j, kind);
            j += ",\n        \"fingerprint\": \"";
            j += CodeQualityFingerprint(file.shown, kind, f.message, occurrence);
            j += "\",\n        \"severity\": \"minor\",\n        \"location\": {\n"
                 "            \"path\": ";
            AppendJsonString(j, file.shown);
            j += ",\n            \"lines\": {\n                \"begin\": ";
            // A line below 1 is written as 1.
            j += std::to_string(f.line < 1 ? 1 : f.line);
            j += "\n            }\n        }\n    }";
        }
    }
    void Write(const CheckedFile& /*file*/, std::string_view piece) override {
        // A file without findings has an empty piece; a comma for it would stand beside the next
        // one and break the array.
        if (piece.empty()) {
            return;
        }
        // Each file's piece begins with a line break; after the first, a comma goes before it.
        Put(any_ ? "," : "");
        any_ = true;
        Put(piece);
    }
    void End(const CheckTotals& /*totals*/) override {
        // With no finding in the run the output is "[]" and a line break.
        Buffer() += any_ ? "\n]\n" : "]\n";
        Flush();
    }

  private:
    bool any_ = false;
};

}  // namespace

std::unique_ptr<CheckWriter> MakeCodeQualityWriter(std::FILE* out) {
    return std::make_unique<CodeQualityWriter>(out);
}

std::string CodeQualityFingerprint(const std::string& path, const std::string& kind,
                                   const std::string& message, long occurrence) {
    std::string out;
    // Two passes over the same parts from different start values, 16 digits each, make the 32
    // digits.
    for (const std::uint64_t basis : {0xcbf29ce484222325ULL, 0x84222325cbf29ce4ULL}) {
        std::uint64_t hash = basis;
        for (const std::string& part : {path, kind, message, std::to_string(occurrence)}) {
            hash = Fnv(hash, part);
        }
        AppendHex(out, hash);
    }
    return out;
}

}  // namespace qm::cli
