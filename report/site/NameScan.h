#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/fs/SourceText.h"
#include "core/scan/Reading.h"

namespace qm::site {

// What a name of a source declares.
enum class SymbolKind : unsigned char {
    kSub,
    kFunction,
    kPropertyGet,
    kPropertyLet,
    kPropertySet,
    kEvent,
    kDeclare,
    kType,
    kEnum,
    kEnumMember,
    kConst,
};

// Whether the kind is a procedure: something the code calls.
constexpr bool IsProcedureKind(SymbolKind kind) {
    return kind <= SymbolKind::kDeclare;
}

// What a source is, as its file name tells: a standard module, whose Public procedures every
// module may call by their names alone; a class, form or user control, whose members are
// reached through the module's name or an object; an ASP page or include, whose procedures are
// shared by every page that includes it.
enum class ModuleKind : unsigned char { kStandard, kClass, kForm, kControl, kPage };

// A name of the source: a procedure, or a Type, Enum (and each of its members) or Const of
// the code outside the procedures.
struct ScannedSymbol {
    SymbolKind kind = SymbolKind::kSub;
    bool isPublic = true;
    std::string name;       // as written, without the brackets of a bracketed name
    std::string fragment;   // of its anchor on the file's page, encoded; empty for none
    long line = 0;          // of its declaration
    std::uint64_t key = 0;  // of its name (see NameKey)
};

// The names of one source, read without the comment scan.
struct FileScan {
    std::string module;  // Attribute VB_Name, else the file's base name
    ModuleKind kind = ModuleKind::kStandard;
    std::vector<ScannedSymbol> symbols;  // in line order, a member after its Enum
    // The procedures' calls, read from their bodies: the names each uses outside strings and
    // comments that nothing of its own (a parameter, a local, a variable of the module)
    // shadows, each once, one procedure after the other, each given by its symbol and where
    // its names end; and the same of the names each reaches through a module, a variable of a
    // known type or Me, as (qualifier, name). Each name as its key (see NameKey).
    std::vector<std::uint64_t> calls;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> callsOf;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> qualified;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> qualifiedOf;
    // The types the source names (As, New, Implements), each once, as keys: (0, name), or
    // (qualifier, name) for a qualified one.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> typeRefs;
};

// A name as Visual Basic compares names, letter case aside, as a number: equal names have
// equal keys, and different names (of one project) as good as never do. Never 0.
constexpr std::uint64_t NameKey(std::string_view name) {
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (const char c : name) {
        const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        hash = (hash ^ static_cast<unsigned char>(lower)) * 1099511628211ull;
    }
    return hash == 0 ? 1 : hash;
}

// The kind of module a file name tells.
ModuleKind ModuleKindOf(std::string_view fileName);

// Reads the names of one source in UTF-8, `fileName` its file name. The procedures the page
// lists in `reading` get the fragments of the page's anchors; Types, Enums and Consts get
// fragments of their own ("qm-decl-" and the name).
FileScan ScanNames(SourceText text, std::string_view fileName, Reading reading);

}  // namespace qm::site
