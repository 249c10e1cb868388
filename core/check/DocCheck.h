#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/check/FindingKinds.h"
#include "core/check/TagAdvice.h"
#include "core/scan/Quillmark.h"

namespace qm {

// What the pages of one source file will miss. The procedures, their declaration lines, the
// comment blocks gathered for them and the file's block are those the scanner's own pieces
// find as they build the page (the declaration finder, the walks, the line cleaning, the tag
// parser), and a procedure is documented when its page shows a field (TagValues::Documents).
// The check adds its own judgement of the lines around them, read by the same grammar and tag
// vocabulary: undocumented procedures, parameters and @param entries that do not match, comment
// lines that look like tags but are not read (see TagAdvice), procedures written as the
// language writes them that the pages do not show, and lines the pages list as procedures that
// declare none.
class DocCheck {
  public:
    // See FindingKinds.h for the names and help of each kind.
    using Kind = FindingKind;
    using Fix = check::LineFix;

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
        long documented = 0;                    // those whose page shows a field
        std::vector<std::string> declarations;  // with Options::keepDeclarations, in order
    };

    // Checks the file whose lines the scanner holds (after ReadFileIntoCollection). The lines
    // are not changed.
    static Result Run(Quillmark& scanner, const Options& options);
    static Result Run(Quillmark& scanner);

    // The text of the file that was checked with the rewrites of the findings made, every
    // other byte as it was: each rewrite replaces bytes of one line, where the line store put
    // them (LineFix::lineOffset). `count` grows by the rewrites made.
    static std::string Fixed(std::string_view text, const std::vector<Finding>& findings,
                             long& count);

    // The procedure name of a declaration text; the first line of the text when the keyword is
    // followed by no name.
    static std::string ProcedureName(std::string_view declaration);
};

}  // namespace qm
