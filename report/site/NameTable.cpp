/*
 * Gathers the names of many scanned sources into flat arrays, links calls and type uses between
 * them, and makes the hrefs from page to page. Add stores a scan's symbols and sets its calls
 * aside as keys, since what they name may come in a later file. Resolve, run once after the last
 * Add, sorts the key indexes, looks the waiting keys up on several threads and passes the edges to
 * Link, which fills the call rows and the files' uses. The lookups search the sorted indexes, so
 * they need Resolve first; among equal names they prefer the asking file, then the nearest folder.
 */
#include "report/site/NameTable.h"

#include <algorithm>
#include <numeric>
#include <thread>

#include "core/base/Ascii.h"
#include "report/page/IndexLinks.h"

namespace qm::site {

namespace {

// Enum members and Consts fit kAny alone. The procedure case rests on the order of SymbolKind,
// where everything up to kDeclare, events included, counts as a procedure.
bool Fits(SymbolKind kind, NameTable::Want want) {
    switch (want) {
        case NameTable::Want::kProcedure:
            return IsProcedureKind(kind);
        case NameTable::Want::kType:
            return kind == SymbolKind::kType || kind == SymbolKind::kEnum;
        case NameTable::Want::kAny:
            return true;
    }
    return false;
}

// How many leading bytes two folders share, whole folders only.
std::size_t SharedFolder(std::string_view a, std::string_view b) {
    std::size_t n = 0;
    std::size_t shared = 0;
    // The count moves up only at a slash, so "a/bc/" and "a/bd/" share 2 bytes, not 3.
    while (n < a.size() && n < b.size() && a[n] == b[n]) {
        ++n;
        if (a[n - 1] == '/') {
            shared = n;
        }
    }
    // Equal folders score one more than their length, so the same folder beats one below it: from
    // "a/", another "a/" gives 3 and "a/b/" gives 2. Without the extra one both would give 2 and
    // tie.
    return n == a.size() && n == b.size() ? n + 1 : shared;
}

}  // namespace

// Entries are the caller's numbers and may have gaps; files are numbered in the order they are
// added. The entry maps to its file, and an entry not added stays kNone. The scan is taken apart
// by moves.
void NameTable::Add(std::size_t entry, FileScan scan, std::string page,
                    std::string_view sourcePath) {
    if (entries_.size() <= entry) {
        entries_.resize(entry + 1, kNone);
    }
    const auto index = static_cast<std::uint32_t>(files_.size());
    entries_[entry] = index;
    File& file = files_.emplace_back();
    // The key is taken before the next line moves the name away.
    file.key = NameKey(scan.module);
    file.module = std::move(scan.module);
    file.kind = scan.kind;
    file.page = std::move(page);
    const std::size_t slash = sourcePath.rfind('/');
    // The folder keeps its closing slash, which SharedFolder needs to count it; a source at the
    // root has an empty folder.
    file.folder = slash == std::string_view::npos ? std::string() : sourcePath.substr(0, slash + 1);
    file.first = static_cast<std::uint32_t>(symbols_.size());
    for (ScannedSymbol& s : scan.symbols) {
        Symbol& symbol = symbols_.emplace_back();
        symbol.key = s.key;
        symbol.file = index;
        symbol.kind = s.kind;
        symbol.isPublic = s.isPublic;
        // Names are kept as offsets and sizes, not pointers, because the pool may move as it
        // grows.
        symbol.nameAt = Pooled(s.name);
        symbol.nameSize = static_cast<std::uint32_t>(s.name.size());
        // Most fragments are the name itself.
        symbol.fragmentAt = s.fragment == s.name ? symbol.nameAt : Pooled(s.fragment);
        symbol.fragmentSize = static_cast<std::uint32_t>(s.fragment.size());
    }
    // The file's symbols are the half-open range from first to end, equal when it has none. They
    // lie side by side in symbols_, which Lookup relies on.
    file.end = static_cast<std::uint32_t>(symbols_.size());
    // The calls wait for Resolve, their symbols numbered as the table numbers them.
    Pending& pending = pending_.emplace_back();
    pending.calls = std::move(scan.calls);
    pending.callsOf = std::move(scan.callsOf);
    pending.qualified = std::move(scan.qualified);
    pending.qualifiedOf = std::move(scan.qualifiedOf);
    // The scan numbers its symbols from 0. With file.first at 40, its symbol 2 becomes 42. The
    // second number of the pair is an end within this file's own list of calls, so it stays as it
    // is.
    for (auto& of : pending.callsOf) {
        of.first += file.first;
    }
    for (auto& of : pending.qualifiedOf) {
        of.first += file.first;
    }
    pending.typeRefs = std::move(scan.typeRefs);
}

std::uint32_t NameTable::Pooled(std::string_view text) {
    const auto at = static_cast<std::uint32_t>(pool_.size());
    pool_.append(text);
    return at;
}

// Makes room for an entry that has no file, leaving it at kNone; an entry already added keeps its
// file.
void NameTable::Skip(std::size_t entry) {
    if (entries_.size() <= entry) {
        entries_.resize(entry + 1, kNone);
    }
}

void NameTable::Resolve(unsigned threads) {
    {
        // Sorted side by side, the keys beside their symbols.
        std::vector<std::pair<std::uint64_t, std::uint32_t>> byKey;
        byKey.reserve(symbols_.size());
        for (std::uint32_t s = 0; s < symbols_.size(); ++s) {
            byKey.emplace_back(symbols_[s].key, s);
        }
        // Pairs sort by key, then by symbol number, so equal names stand in file order and, within
        // a file, in line order. Lookup and LookupIn take the first match on the strength of this.
        std::sort(byKey.begin(), byKey.end());
        byName_.reserve(byKey.size());
        nameKeys_.reserve(byKey.size());
        for (const auto& [key, s] : byKey) {
            nameKeys_.push_back(key);
            byName_.push_back(s);
        }
    }
    modules_.resize(files_.size());
    std::iota(modules_.begin(), modules_.end(), 0u);
    // Modules of the same name end up side by side, the earlier file first; moduleKeys_ then runs
    // parallel to modules_ for the binary search.
    std::sort(modules_.begin(), modules_.end(), [this](std::uint32_t a, std::uint32_t b) {
        return std::pair(files_[a].key, a) < std::pair(files_[b].key, b);
    });
    moduleKeys_.reserve(modules_.size());
    for (const std::uint32_t f : modules_) {
        moduleKeys_.push_back(files_[f].key);
    }
    // The files in parts, one a thread, each part's calls and uses its own.
    threads =
        std::max(1u, std::min<unsigned>(threads, static_cast<unsigned>(files_.size() / 64 + 1)));
    std::vector<Edges> calls(threads);
    std::vector<Edges> uses(threads);
    const auto work = [&](unsigned t) {
        // Each thread takes every threads-th file: with 3 threads and 7 files, thread 0 takes 0, 3
        // and 6. The threads write to edge lists of their own and only read the table, so no lock
        // is needed.
        for (auto f = static_cast<std::uint32_t>(t); f < files_.size(); f += threads) {
            ResolveFile(f, calls[t], uses[t]);
        }
    };
    std::vector<std::thread> workers;
    for (unsigned t = 1; t < threads; ++t) {
        workers.emplace_back(work, t);
    }
    // The calling thread does part 0 itself, which is why the workers start from 1.
    work(0);
    for (std::thread& w : workers) {
        w.join();
    }
    // The keys can go only now, after the joins, as the workers read them until they end.
    pending_.clear();
    pending_.shrink_to_fit();
    for (unsigned t = 1; t < threads; ++t) {
        calls[0].insert(calls[0].end(), calls[t].begin(), calls[t].end());
        Edges().swap(calls[t]);
        uses[0].insert(uses[0].end(), uses[t].begin(), uses[t].end());
    }
    Link(std::move(calls[0]), std::move(uses[0]));
}

// Takes edges in whatever order the threads left them; sorting first makes the result the same for
// any number of threads.
void NameTable::Link(Edges calls, Edges uses) {
    std::sort(calls.begin(), calls.end());
    // A procedure may reach the same target by its bare name and through its module, which gives
    // the same edge twice.
    calls.erase(std::unique(calls.begin(), calls.end()), calls.end());
    calls_.Fill(calls, symbols_.size());
    for (auto& [caller, callee] : calls) {
        const std::uint32_t a = symbols_[caller].file;
        const std::uint32_t b = symbols_[callee].file;
        // A call into another file also counts as a use of that file; calls within a file don't.
        if (a != b) {
            uses.emplace_back(a, b);
        }
        // Turned round in place for the callers, so this must come after calls_ is filled. The
        // edges are already distinct and need only a new sort.
        std::swap(caller, callee);
    }
    std::sort(calls.begin(), calls.end());
    callers_.Fill(calls, symbols_.size());
    Edges().swap(calls);
    std::sort(uses.begin(), uses.end());
    uses.erase(std::unique(uses.begin(), uses.end()), uses.end());
    for (const auto& [a, b] : uses) {
        files_[a].uses.push_back(b);
        files_[b].usedBy.push_back(a);
    }
    for (File& file : files_) {
        std::sort(file.usedBy.begin(), file.usedBy.end());
    }
}

// Packs the edges into one array with a start for each row. They must be sorted by their first
// number, since targets are appended as they come. With 3 rows and edges (0,5), (0,7), (2,1), the
// counts 0,2,0,1 add up to starts 0,2,2,3 over targets 5,7,1; row 1 is empty because its start
// equals the next.
void NameTable::Rows::Fill(const Edges& sorted, std::size_t rows) {
    start.assign(rows + 1, 0);
    to.clear();
    to.reserve(sorted.size());
    for (const auto& [from, target] : sorted) {
        ++start[from + 1];
        to.push_back(target);
    }
    for (std::size_t i = 1; i <= rows; ++i) {
        start[i] += start[i - 1];
    }
}

std::vector<std::uint32_t> NameTable::Rows::Of(std::uint32_t row) const {
    // Also covers rows not yet filled, when start is empty.
    if (row + 1 >= start.size()) {
        return {};
    }
    return std::vector<std::uint32_t>(to.begin() + start[row], to.begin() + start[row + 1]);
}

void NameTable::ResolveFile(std::uint32_t f, Edges& calls, Edges& uses) const {
    const Pending& pending = pending_[f];
    const auto call = [&](std::uint32_t caller, Target t) {
        // A procedure that calls itself gets no edge. A kProcedure lookup that succeeds gives a
        // symbol, not just a module, so t.symbol can be used as an index.
        if (t && t.symbol != caller) {
            calls.emplace_back(caller, t.symbol);
        }
    };
    // One position runs through the whole list, each procedure's names beginning where the last
    // one's ended. With pairs (4,2) and (6,5), names 0 and 1 belong to symbol 4 and names 2 to 4
    // to symbol 6.
    std::uint32_t from = 0;
    for (const auto& [caller, end] : pending.callsOf) {
        for (; from < end; ++from) {
            call(caller, Lookup(f, pending.calls[from], Want::kProcedure));
        }
    }
    from = 0;
    for (const auto& [caller, end] : pending.qualifiedOf) {
        for (; from < end; ++from) {
            const auto& [module, name] = pending.qualified[from];
            call(caller, LookupIn(f, module, name, Want::kProcedure));
        }
    }
    for (const auto& [module, name] : pending.typeRefs) {
        // NameKey doesn't return 0, so a 0 here can only mean an unqualified type. The target may
        // be a class module without a symbol, so just its file is used.
        const Target t = module == 0 ? Lookup(f, name, Want::kType) : TypeIn(f, module, name);
        if (t && t.file != f) {
            uses.emplace_back(f, t.file);
        }
    }
}

std::pair<const std::uint32_t*, const std::uint32_t*> NameTable::Named(std::uint64_t key) const {
    // The position in nameKeys_ is the position in byName_ too. An unknown key gives two equal
    // pointers, an empty range.
    const auto range = std::equal_range(nameKeys_.begin(), nameKeys_.end(), key);
    return {byName_.data() + (range.first - nameKeys_.begin()),
            byName_.data() + (range.second - nameKeys_.begin())};
}

// Picks the file sharing the deepest folder with `from`, or kNone when two share the best score,
// so an ambiguous name gets no link rather than a guessed one. A single candidate wins however far
// away it is.
std::uint32_t NameTable::Nearest(std::uint32_t from, const std::uint32_t* files,
                                 std::size_t count) const {
    if (count == 1) {
        return files[0];
    }
    std::size_t best = 0;
    std::uint32_t found = kNone;
    bool tie = false;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t shared = SharedFolder(files_[from].folder, files_[files[i]].folder);
        if (found == kNone || shared > best) {
            best = shared;
            found = files[i];
            // A better score cancels an earlier tie: scores 2, 2, 4 give the third file.
            tie = false;
        } else if (shared == best) {
            tie = true;
        }
    }
    return tie ? kNone : found;
}

std::uint32_t NameTable::ModuleKeyed(std::uint32_t from, std::uint64_t module) const {
    // A module's own name means itself, even where others have the same name.
    if (from < files_.size() && files_[from].key == module) {
        return from;
    }
    const auto range = std::equal_range(moduleKeys_.begin(), moduleKeys_.end(), module);
    if (range.first == range.second) {
        return kNone;
    }
    return Nearest(from, modules_.data() + (range.first - moduleKeys_.begin()),
                   static_cast<std::size_t>(range.second - range.first));
}

NameTable::Target NameTable::Lookup(std::uint32_t from, std::uint64_t name, Want want) const {
    const auto [begin, end] = Named(name);
    // A module can't answer for a procedure, but for the other wants its name may still match
    // below with no symbol of that name.
    if (begin == end && want == Want::kProcedure) {
        return {};
    }
    // The module's own names first, in line order (the range is in order).
    for (const std::uint32_t* s = begin; s != end; ++s) {
        if (symbols_[*s].file == from && Fits(symbols_[*s].kind, want)) {
            return {from, *s};
        }
    }
    if (want != Want::kProcedure) {
        if (const std::uint32_t m = ModuleKeyed(from, name); m != kNone) {
            // A standard module is no type, so for kType the search goes on to the Public Types
            // and Enums that share its name.
            if (want == Want::kAny || files_[m].kind != ModuleKind::kStandard) {
                return {m, kNone};
            }
        }
    }
    // Then the Public names of the other modules: of a standard module or a page alone, for a
    // procedure called by its name. The first of each file, the file nearest.
    // Room used again: the table is read on several threads.
    thread_local std::vector<std::uint32_t> files;
    thread_local std::vector<std::uint32_t> found;
    files.clear();
    found.clear();
    for (const std::uint32_t* s = begin; s != end; ++s) {
        const Symbol& symbol = symbols_[*s];
        const ModuleKind kind = files_[symbol.file].kind;
        if (!symbol.isPublic || !Fits(symbol.kind, want) ||
            (want == Want::kProcedure && kind != ModuleKind::kStandard &&
             kind != ModuleKind::kPage)) {
            continue;
        }
        // Symbols of one file are adjacent in the range, so a look at the last file is enough.
        // Without this, a property's Get and Let would enter their file twice and make it tie with
        // itself.
        if (files.empty() || files.back() != symbol.file) {
            files.push_back(symbol.file);
            found.push_back(*s);
        }
    }
    const std::uint32_t f = files.empty() ? kNone : Nearest(from, files.data(), files.size());
    if (f == kNone) {
        return {};
    }
    return {
        f,
        found[static_cast<std::size_t>(std::find(files.begin(), files.end(), f) - files.begin())]};
}

// Private names count only when the module asks about itself. There is no search beyond the module
// found.
NameTable::Target NameTable::LookupIn(std::uint32_t from, std::uint64_t module, std::uint64_t name,
                                      Want want) const {
    const std::uint32_t m = ModuleKeyed(from, module);
    if (m == kNone) {
        return {};
    }
    const auto [begin, end] = Named(name);
    for (const std::uint32_t* s = begin; s != end; ++s) {
        const Symbol& symbol = symbols_[*s];
        if (symbol.file == m && (m == from || symbol.isPublic) && Fits(symbol.kind, want)) {
            return {m, *s};
        }
    }
    return {};
}

NameTable::Target NameTable::TypeIn(std::uint32_t from, std::uint64_t library,
                                    std::uint64_t name) const {
    // An ambiguous qualifier gives kNone as well and is then ignored. Once a module is found,
    // though, a type it lacks isn't sought elsewhere.
    if (ModuleKeyed(from, library) != kNone) {
        return LookupIn(from, library, name, Want::kType);
    }
    // "Project.Class": a qualifier that names no module names the project, or a library.
    return Lookup(from, name, Want::kType);
}

NameTable::Target NameTable::FindIn(std::uint32_t from, std::string_view module,
                                    std::string_view name, Want want) const {
    return LookupIn(from, NameKey(module), NameKey(name), want);
}

// Takes "Name", "Module.Name" or "Module.Get.Name", with Let or Set likewise. Other names with two
// or more dots, such as "A.B.C", find nothing.
NameTable::Target NameTable::Find(std::uint32_t from, std::string_view name, Want want) const {
    const std::size_t dot = name.find('.');
    if (dot == std::string_view::npos) {
        return Lookup(from, NameKey(name), want);
    }
    const std::string_view module = name.substr(0, dot);
    std::string_view member = name.substr(dot + 1);
    // Module.Get.Name: the Get part of the property Name.
    const std::size_t second = member.find('.');
    std::string_view accessor;
    if (second != std::string_view::npos) {
        accessor = member.substr(0, second);
        member = member.substr(second + 1);
        if (!(EqualsIgnoringCase(accessor, "Get") || EqualsIgnoringCase(accessor, "Let") ||
              EqualsIgnoringCase(accessor, "Set")) ||
            member.find('.') != std::string_view::npos) {
            return {};
        }
    }
    Target t = want == Want::kType && second == std::string_view::npos
                   ? TypeIn(from, NameKey(module), NameKey(member))
                   : FindIn(from, module, member, want);
    // The lookup stops at the first symbol of that name, which may be another part of the
    // property, so the one of the asked kind is sought in the same file. If there is none, the
    // first stays.
    if (t && !accessor.empty()) {
        const SymbolKind kind = EqualsIgnoringCase(accessor, "Get")   ? SymbolKind::kPropertyGet
                                : EqualsIgnoringCase(accessor, "Let") ? SymbolKind::kPropertyLet
                                                                      : SymbolKind::kPropertySet;
        const auto [begin, end] = Named(NameKey(member));
        for (const std::uint32_t* s = begin; s != end; ++s) {
            if (symbols_[*s].file == t.file && symbols_[*s].kind == kind) {
                t.symbol = *s;
                break;
            }
        }
    }
    return t;
}

std::vector<std::uint32_t> NameTable::Calls(std::uint32_t symbol) const {
    return calls_.Of(symbol);
}

std::vector<std::uint32_t> NameTable::Callers(std::uint32_t symbol) const {
    return callers_.Of(symbol);
}

std::vector<std::uint32_t> NameTable::MostUsed(std::size_t most) const {
    std::vector<std::uint32_t> order;
    for (std::uint32_t f = 0; f < files_.size(); ++f) {
        if (!files_[f].usedBy.empty()) {
            order.push_back(f);
        }
    }
    // The sort is stable, so files used equally often keep the order they were added in.
    std::stable_sort(order.begin(), order.end(), [this](std::uint32_t a, std::uint32_t b) {
        return files_[a].usedBy.size() > files_[b].usedBy.size();
    });
    if (order.size() > most) {
        order.resize(most);
    }
    return order;
}

// Within one page the href is the fragment alone; with no fragment either, it would be empty, so
// it points to "#qm-file". Another page without a fragment is linked by its path alone.
std::string NameTable::Href(std::uint32_t from, Target to) const {
    std::string href =
        from == to.file ? std::string() : HrefBetween(files_[from].page, files_[to.file].page);
    const std::string_view fragment =
        to.symbol == kNone ? std::string_view() : FragmentOf(to.symbol);
    if (!fragment.empty()) {
        href += '#';
        href += fragment;
    } else if (href.empty()) {
        href = "#qm-file";
    }
    return href;
}

std::string HrefBetween(std::string_view fromPage, std::string_view toPage) {
    // The folders both pages lie in.
    std::size_t shared = 0;
    // As in SharedFolder, only whole folders count: "ab/x" and "ac/x" share none.
    for (std::size_t i = 0; i < fromPage.size() && i < toPage.size() && fromPage[i] == toPage[i];
         ++i) {
        if (fromPage[i] == '/') {
            shared = i + 1;
        }
    }
    std::string href;
    // One step up for each folder left in fromPage. From "a/b/x.html" to "a/c/y.html" the shared
    // part is "a/", so "b/" gives one "../" and "c/y.html" follows.
    for (std::size_t i = shared; i < fromPage.size(); ++i) {
        if (fromPage[i] == '/') {
            href += "../";
        }
    }
    std::string_view rest = toPage.substr(shared);
    for (;;) {
        const std::size_t slash = rest.find('/');
        // Names go through RelativeHref one at a time, and the slashes between them are added
        // here. The last name has no slash after it and ends the loop.
        href += RelativeHref(rest.substr(0, slash));
        if (slash == std::string_view::npos) {
            break;
        }
        href += '/';
        rest.remove_prefix(slash + 1);
    }
    return href;
}

}  // namespace qm::site
