#pragma once

#include <array>

namespace qm {

// The catalogue of the check's findings. Their names and messages are read by editors, scripts
// and code scanning services: change none of them, and add new ones at the end.
enum class FindingKind {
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
    TagNotShown,
    OneLineProcedure,
    ApostropheInText,
};
inline constexpr std::array<FindingKind, 13> kFindingKinds = {
    FindingKind::UndocumentedProcedure, FindingKind::ParameterMismatch,
    FindingKind::MalformedTag,          FindingKind::MissingFileDescription,
    FindingKind::HiddenProcedure,       FindingKind::FalseDeclaration,
    FindingKind::TagOnLineOne,          FindingKind::FileDescriptionFromProcedure,
    FindingKind::DuplicateParam,        FindingKind::UntaggedComment,
    FindingKind::TagNotShown,           FindingKind::OneLineProcedure,
    FindingKind::ApostropheInText};

// "undocumented-procedure", "parameter-mismatch", ... as in kFindingKinds.
const char* FindingKindName(FindingKind kind);
// One sentence on what the kind means and how to mend it.
const char* FindingKindHelp(FindingKind kind);

}  // namespace qm
