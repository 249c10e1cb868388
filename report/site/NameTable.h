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

    // Kept small: a project has hundreds of thousands. Its texts are in the table's pool (see
    // NameOf and FragmentOf).
    struct Symbol {
        std::uint64_t key = 0;  // of its name
        std::uint32_t file = 0;
        std::uint32_t nameAt = 0;
        std::uint32_t nameSize = 0;
        std::uint32_t fragmentAt = 0;
        std::uint32_t fragmentSize = 0;
        SymbolKind kind = SymbolKind::kSub;
        bool isPublic = true;
    };
    struct File {
        std::uint64_t key = 0;  // of its module's name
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
    // Once every entry has been added: the calls and the files' uses are resolved, on up to
    // `threads` threads.
    void Resolve(unsigned threads = 1);

    std::size_t FileCount() const { return files_.size(); }
    const File& FileAt(std::uint32_t file) const { return files_[file]; }
    const Symbol& SymbolAt(std::uint32_t symbol) const { return symbols_[symbol]; }
    // A symbol's name as written, and the fragment of its anchor on its page (encoded; empty:
    // the page's top).
    std::string_view NameOf(std::uint32_t symbol) const {
        const Symbol& s = symbols_[symbol];
        return std::string_view(pool_).substr(s.nameAt, s.nameSize);
    }
    std::string_view FragmentOf(std::uint32_t symbol) const {
        const Symbol& s = symbols_[symbol];
        return std::string_view(pool_).substr(s.fragmentAt, s.fragmentSize);
    }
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
    std::uint32_t ModuleNamed(std::uint32_t from, std::string_view module) const {
        return ModuleKeyed(from, NameKey(module));
    }

    // The procedures that the procedure calls, and those that call it, in list order.
    std::vector<std::uint32_t> Calls(std::uint32_t symbol) const;
    std::vector<std::uint32_t> Callers(std::uint32_t symbol) const;

    // The files by how many other files use them, the most used first; at most `most`.
    std::vector<std::uint32_t> MostUsed(std::size_t most) const;

    // The href of a target, from the page of `from`.
    std::string Href(std::uint32_t from, Target to) const;

  private:
    using Edges = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
    // What a file's procedures use, until Resolve: the keys of each one's names, one after
    // the other, each procedure with where its names end.
    struct Pending {
        std::vector<std::uint64_t> calls;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> callsOf;
        std::vector<std::pair<std::uint64_t, std::uint64_t>> qualified;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> qualifiedOf;
        std::vector<std::pair<std::uint64_t, std::uint64_t>> typeRefs;
    };
    // Edges in rows: row i's targets are to[start[i], start[i + 1]).
    struct Rows {
        std::vector<std::uint32_t> start;
        std::vector<std::uint32_t> to;
        void Fill(const Edges& sorted, std::size_t rows);
        std::vector<std::uint32_t> Of(std::uint32_t row) const;
    };
    // A text appended to the pool, as its place there.
    std::uint32_t Pooled(std::string_view text);
    // The symbols with the name's key, as a range of byName_.
    std::pair<const std::uint32_t*, const std::uint32_t*> Named(std::uint64_t key) const;
    // Of several candidates, the one of the file nearest `from`; kNone when that is not one.
    std::uint32_t Nearest(std::uint32_t from, const std::uint32_t* files, std::size_t count) const;
    std::uint32_t ModuleKeyed(std::uint32_t from, std::uint64_t module) const;
    Target Lookup(std::uint32_t from, std::uint64_t name, Want want) const;
    Target LookupIn(std::uint32_t from, std::uint64_t module, std::uint64_t name, Want want) const;
    // A type written "Q.Name": of the module Q, or, when no module is named Q (the name of the
    // project or of a library), found as Name.
    Target TypeIn(std::uint32_t from, std::uint64_t library, std::uint64_t name) const;
    // The calls of the file's procedures and the files it uses by the types it names.
    void ResolveFile(std::uint32_t f, Edges& calls, Edges& uses) const;
    // Keeps the calls, each once, and the callers and the files' uses made of them.
    void Link(Edges calls, Edges uses);

    std::vector<File> files_;
    std::vector<Symbol> symbols_;
    std::vector<std::uint32_t> entries_;     // the file of each entry, or kNone
    std::vector<std::uint32_t> byName_;      // the symbols by the key of their name, then in order
    std::vector<std::uint64_t> nameKeys_;    // the key of each of byName_
    std::vector<std::uint32_t> modules_;     // the files by the key of their module, then in order
    std::vector<std::uint64_t> moduleKeys_;  // the key of each of modules_
    std::string pool_;                       // the symbols' names and fragments
    // Each call once: the callees of each caller, and the callers of each callee.
    Rows calls_;
    Rows callers_;
    std::vector<Pending> pending_;  // of each file, until Resolve
};

// The href from a page to another, both given by their paths in the output folder: relative,
// each part encoded as a page name is.
std::string HrefBetween(std::string_view fromPage, std::string_view toPage);

}  // namespace qm::site
