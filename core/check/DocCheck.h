#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/scan/Quillmark.h"

namespace qm {

// What the pages of one source file will miss. The procedures, their declaration lines, the
// comment blocks gathered for them and the file's block are those the scanner's own pieces
// find as they build the page (the declaration finder, the walks, the line cleaning, the tag
// parser): nothing here decides again what the pages read. What is added is the judgement of
// what they read: undocumented procedures, parameters and @param entries that do not match,
// comment lines that look like tags but are not read, procedures the pages do not show and
// lines they list as procedures that are none.
class DocCheck {
  public:
    // The kinds of finding. Their names and messages are read by editors, scripts and code
    // scanning services: change none of them, and add new ones at the end.
    enum class Kind {
        UndocumentedProcedure,
        ParameterMismatch,
        MalformedTag,
        MissingFileDescription,
        HiddenProcedure,
        FalseDeclaration,
        TagOnLineOne,
        FileDescriptionFromProcedure,
        DuplicateParam,
        UntaggedComment,
    };
    static constexpr std::array<Kind, 10> kKinds = {
        Kind::UndocumentedProcedure, Kind::ParameterMismatch,
        Kind::MalformedTag,          Kind::MissingFileDescription,
        Kind::HiddenProcedure,       Kind::FalseDeclaration,
        Kind::TagOnLineOne,          Kind::FileDescriptionFromProcedure,
        Kind::DuplicateParam,        Kind::UntaggedComment};

    // A rewrite of the finding's line that mends it: the bytes [start, start + removed) of the
    // line (as the source holds it, without the line break before or after it) replaced by
    // `inserted`, which makes it `line`.
    struct Fix {
        std::string line;
        std::size_t start = 0;
        std::size_t removed = 0;
        std::string inserted;
        bool operator==(const Fix&) const = default;
    };

    struct Finding {
        Kind kind = Kind::UndocumentedProcedure;
        long line = 0;  // as the line store counts lines
        std::string message;
        std::optional<Fix> fix;  // for the findings with a mechanical rewrite
        bool operator==(const Finding&) const = default;
    };

    struct Options {
        // Keep each procedure's declaration text in Result::declarations.
        bool keepDeclarations = false;
    };

    struct Result {
        std::vector<Finding> findings;          // by line, then by kind
        long procedures = 0;                    // the procedures the pages show
        long documented = 0;                    // those with at least one tag
        std::vector<std::string> declarations;  // with Options::keepDeclarations, in order
    };

    // Checks the file whose lines the scanner holds (after ReadFileIntoCollection). The lines
    // are not changed.
    static Result Run(Quillmark& scanner, const Options& options);
    static Result Run(Quillmark& scanner);

    // "undocumented-procedure", "parameter-mismatch", ... as in kKinds.
    static const char* KindName(Kind kind);
    // One sentence on what the kind means and how to mend it.
    static const char* KindHelp(Kind kind);

    // The procedure name of a declaration text; the first line of the text when the keyword is
    // followed by no name.
    static std::string ProcedureName(std::string_view declaration);
};

}  // namespace qm
