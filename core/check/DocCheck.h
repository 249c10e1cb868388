#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/scan/Quillmark.h"

namespace qm {

// What the pages of one source file will miss, found with the scanner and the tag parser as
// the pages use them: undocumented procedures, parameters and @param entries that do not
// match, comment lines that look like tags but are not read as tags, a file without a
// description, and documented procedures that the scanner does not take.
class DocCheck {
  public:
    // The kinds of finding. Their names and messages are read by editors, scripts and code
    // scanning services: change none of them.
    enum class Kind {
        UndocumentedProcedure,
        ParameterMismatch,
        MalformedTag,
        MissingFileDescription,
        HiddenProcedure,
    };
    static constexpr std::array<Kind, 5> kKinds = {
        Kind::UndocumentedProcedure, Kind::ParameterMismatch, Kind::MalformedTag,
        Kind::MissingFileDescription, Kind::HiddenProcedure};

    struct Finding {
        Kind kind = Kind::UndocumentedProcedure;
        long line = 0;  // as the line store counts lines
        std::string message;
        bool operator==(const Finding&) const = default;
    };

    struct Result {
        std::vector<Finding> findings;  // by line, then by kind
        long procedures = 0;            // the procedures the pages show
        long documented = 0;            // those with at least one tag
    };

    // Checks the file whose lines the scanner holds (after ReadFileIntoCollection), in the
    // scanner's reading. The lines are not changed.
    static Result Run(Quillmark& scanner);

    // "undocumented-procedure", "parameter-mismatch", "malformed-tag",
    // "missing-file-description", "hidden-procedure".
    static const char* KindName(Kind kind);
    // One sentence on what the kind means and how to mend it.
    static const char* KindHelp(Kind kind);

    // The parameter names of a declaration text (the declaration line from its keyword on and
    // its continuation lines): the names inside its parentheses, with Optional, ByVal, ByRef,
    // ParamArray, array brackets, type characters, types and defaults read off.
    static std::vector<std::string> DeclarationParameters(std::string_view declaration);
    // The procedure name of a declaration text; the first line of the text when the keyword is
    // followed by no name.
    static std::string ProcedureName(std::string_view declaration);
};

}  // namespace qm
