#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "report/site/NameScan.h"

namespace qm::site {

// The names of a whole project, read before its first page is written: each file's module,
// procedures, Types, Enums and Consts, where each one's page and anchor are, and who calls
// whom. Names are found as Visual Basic finds them: letter case aside; a module's own names
// first, then the Public names of the other modules; "Module.Name" in the module named. Built
// in list order, then resolved once; read by any number of threads after that.
class NameTable {
  public:
    static constexpr std::uint32_t kNone = UINT32_MAX;

    struct Symbol {
        std::uint32_t file = 0;
        SymbolKind kind = SymbolKind::kSub;
        bool isPublic = true;
        std::string name;
        std::string fragment;  // of its anchor on its page, encoded; empty: the page's top
    };
    struct File {
        std::string module;
        ModuleKind kind = ModuleKind::kStandard;
        std::string page;         // the path of its page in the output folder, "/" between folders
        std::string folder;       // of its source, for telling modules of one name apart
        std::uint32_t first = 0;  // its symbols: [first, end)
        std::uint32_t end = 0;
        std::vector<std::uint32_t> uses;    // the files whose names it uses, in list order
        std::vector<std::uint32_t> usedBy;  // the files that use its names, in list order
    };
    // What a name leads to: a file's page, or one of its symbols.
    struct Target {
        std::uint32_t file = kNone;
        std::uint32_t symbol = kNone;
        explicit operator bool() const { return file != kNone; }
    };
    // What a name is looked for as.
    enum class Want : unsigned char {
        kProcedure,  // something called
        kType,       // after As or New: a Type, an Enum, or a class (a module)
        kAny,        // anything with a page or an anchor
    };

    // The next entry of the list, read: its names, its page and the path of its source.
    void Add(std::size_t entry, FileScan scan, std::string page, std::string_view sourcePath);
    // The next entry, which could not be read: it has no names.
    void Skip(std::size_t entry);
    // Once every entry has been added: the calls and the files' uses are resolved.
    void Resolve();

    std::size_t FileCount() const { return files_.size(); }
    const File& FileAt(std::uint32_t file) const { return files_[file]; }
    const Symbol& SymbolAt(std::uint32_t symbol) const { return symbols_[symbol]; }
    // The file of entry i, or kNone.
    std::uint32_t FileOfEntry(std::size_t entry) const {
        return entry < entries_.size() ? entries_[entry] : kNone;
    }

    // A name as the code of `from` uses it: "Name", or "Module.Name" (also as
    // Module.Get.Name, the form of a property's part).
    Target Find(std::uint32_t from, std::string_view name, Want want) const;
    // A name of the module named `module`, as `from` reaches it.
    Target FindIn(std::uint32_t from, std::string_view module, std::string_view name,
                  Want want) const;
    // The module named `module`, as `from` sees it: its own first, else the nearest in the
    // folders of the sources.
    std::uint32_t ModuleNamed(std::uint32_t from, std::string_view module) const;

    // The procedures that the procedure calls, and those that call it, in list order.
    std::vector<std::uint32_t> Calls(std::uint32_t symbol) const;
    std::vector<std::uint32_t> Callers(std::uint32_t symbol) const;

    // The files by how many other files use them, the most used first; at most `most`.
    std::vector<std::uint32_t> MostUsed(std::size_t most) const;

    // The href of a target, from the page of `from`.
    std::string Href(std::uint32_t from, Target to) const;

  private:
    struct Pending {
        std::vector<std::pair<std::uint32_t, std::vector<std::string>>> calls;
        std::vector<std::pair<std::uint32_t, std::vector<std::pair<std::string, std::string>>>>
            qualified;
        std::vector<std::pair<std::string, std::string>> typeRefs;
    };
    // The symbols named `name` (in any case), as a range of byName_.
    std::pair<const std::uint32_t*, const std::uint32_t*> Named(std::string_view name) const;
    // Of several candidates, the one of the file nearest `from`; kNone when that is not one.
    std::uint32_t Nearest(std::uint32_t from, const std::vector<std::uint32_t>& files) const;
    Target Lookup(std::uint32_t from, std::string_view name, Want want) const;
    // The calls of the file's procedures and the files it uses by the types it names.
    void ResolveFile(std::uint32_t f, std::vector<std::pair<std::uint32_t, std::uint32_t>>& uses);

    std::vector<File> files_;
    std::vector<Symbol> symbols_;
    std::vector<std::uint32_t> entries_;  // the file of each entry, or kNone
    std::vector<std::uint32_t> byName_;   // the symbols by name, letter case aside
    std::vector<std::uint32_t> modules_;  // the files by module name, letter case aside
    // Each call once, by caller then callee, and the same by callee then caller.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> calls_;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> callers_;
    std::vector<Pending> pending_;  // of each file, until Resolve
};

// The href from a page to another, both given by their paths in the output folder: relative,
// each part encoded as a page name is.
std::string HrefBetween(std::string_view fromPage, std::string_view toPage);

}  // namespace qm::site
