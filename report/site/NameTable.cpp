#include "report/site/NameTable.h"

#include <algorithm>
#include <numeric>

#include "core/base/Ascii.h"
#include "report/page/IndexLinks.h"

namespace qm::site {

namespace {

// Names compared as Visual Basic compares them: ASCII letter case aside.
int CompareNames(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const char x = ToLowerAscii(a[i]);
        const char y = ToLowerAscii(b[i]);
        if (x != y) {
            return static_cast<unsigned char>(x) < static_cast<unsigned char>(y) ? -1 : 1;
        }
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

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
    while (n < a.size() && n < b.size() && a[n] == b[n]) {
        ++n;
        if (a[n - 1] == '/') {
            shared = n;
        }
    }
    return n == a.size() && n == b.size() ? n + 1 : shared;
}

}  // namespace

void NameTable::Add(std::size_t entry, FileScan scan, std::string page,
                    std::string_view sourcePath) {
    if (entries_.size() <= entry) {
        entries_.resize(entry + 1, kNone);
    }
    const auto index = static_cast<std::uint32_t>(files_.size());
    entries_[entry] = index;
    File& file = files_.emplace_back();
    file.module = std::move(scan.module);
    file.kind = scan.kind;
    file.page = std::move(page);
    const std::size_t slash = sourcePath.rfind('/');
    file.folder = slash == std::string_view::npos ? std::string() : sourcePath.substr(0, slash + 1);
    file.first = static_cast<std::uint32_t>(symbols_.size());
    Pending& pending = pending_.emplace_back();
    for (ScannedSymbol& s : scan.symbols) {
        const auto at = static_cast<std::uint32_t>(symbols_.size());
        Symbol& symbol = symbols_.emplace_back();
        symbol.file = index;
        symbol.kind = s.kind;
        symbol.isPublic = s.isPublic;
        symbol.name = std::move(s.name);
        symbol.fragment = std::move(s.fragment);
        if (!s.calls.empty()) {
            pending.calls.emplace_back(at, std::move(s.calls));
        }
        if (!s.qualified.empty()) {
            pending.qualified.emplace_back(at, std::move(s.qualified));
        }
    }
    file.end = static_cast<std::uint32_t>(symbols_.size());
    pending.typeRefs = std::move(scan.typeRefs);
}

void NameTable::Skip(std::size_t entry) {
    if (entries_.size() <= entry) {
        entries_.resize(entry + 1, kNone);
    }
}

void NameTable::Resolve() {
    byName_.resize(symbols_.size());
    std::iota(byName_.begin(), byName_.end(), 0u);
    std::stable_sort(byName_.begin(), byName_.end(), [this](std::uint32_t a, std::uint32_t b) {
        return CompareNames(symbols_[a].name, symbols_[b].name) < 0;
    });
    modules_.resize(files_.size());
    std::iota(modules_.begin(), modules_.end(), 0u);
    std::stable_sort(modules_.begin(), modules_.end(), [this](std::uint32_t a, std::uint32_t b) {
        return CompareNames(files_[a].module, files_[b].module) < 0;
    });
    std::vector<std::pair<std::uint32_t, std::uint32_t>> uses;
    for (std::uint32_t f = 0; f < files_.size(); ++f) {
        ResolveFile(f, uses);
    }
    pending_.clear();
    pending_.shrink_to_fit();
    std::sort(calls_.begin(), calls_.end());
    calls_.erase(std::unique(calls_.begin(), calls_.end()), calls_.end());
    callers_.reserve(calls_.size());
    for (const auto& [caller, callee] : calls_) {
        callers_.emplace_back(callee, caller);
        const std::uint32_t a = symbols_[caller].file;
        const std::uint32_t b = symbols_[callee].file;
        if (a != b) {
            uses.emplace_back(a, b);
        }
    }
    std::sort(callers_.begin(), callers_.end());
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

void NameTable::ResolveFile(std::uint32_t f,
                            std::vector<std::pair<std::uint32_t, std::uint32_t>>& uses) {
    const Pending& pending = pending_[f];
    const auto call = [&](std::uint32_t caller, Target t) {
        if (t && t.symbol != caller) {
            calls_.emplace_back(caller, t.symbol);
        }
    };
    for (const auto& [caller, names] : pending.calls) {
        for (const std::string& name : names) {
            call(caller, Lookup(f, name, Want::kProcedure));
        }
    }
    for (const auto& [caller, names] : pending.qualified) {
        for (const auto& [module, name] : names) {
            call(caller, FindIn(f, module, name, Want::kProcedure));
        }
    }
    for (const auto& [module, name] : pending.typeRefs) {
        const Target t =
            module.empty() ? Lookup(f, name, Want::kType) : FindIn(f, module, name, Want::kType);
        if (t && t.file != f) {
            uses.emplace_back(f, t.file);
        }
    }
}

std::pair<const std::uint32_t*, const std::uint32_t*> NameTable::Named(
    std::string_view name) const {
    const auto range = std::equal_range(
        byName_.begin(), byName_.end(), name, [this](const auto& a, const auto& b) {
            if constexpr (std::is_same_v<std::decay_t<decltype(a)>, std::uint32_t>) {
                return CompareNames(symbols_[a].name, b) < 0;
            } else {
                return CompareNames(a, symbols_[b].name) < 0;
            }
        });
    return {byName_.data() + (range.first - byName_.begin()),
            byName_.data() + (range.second - byName_.begin())};
}

std::uint32_t NameTable::Nearest(std::uint32_t from,
                                 const std::vector<std::uint32_t>& files) const {
    if (files.size() == 1) {
        return files.front();
    }
    std::size_t best = 0;
    std::uint32_t found = kNone;
    bool tie = false;
    for (const std::uint32_t f : files) {
        const std::size_t shared = SharedFolder(files_[from].folder, files_[f].folder);
        if (found == kNone || shared > best) {
            best = shared;
            found = f;
            tie = false;
        } else if (shared == best) {
            tie = true;
        }
    }
    return tie ? kNone : found;
}

std::uint32_t NameTable::ModuleNamed(std::uint32_t from, std::string_view module) const {
    if (from < files_.size() && CompareNames(files_[from].module, module) == 0) {
        return from;
    }
    const auto range = std::equal_range(
        modules_.begin(), modules_.end(), module, [this](const auto& a, const auto& b) {
            if constexpr (std::is_same_v<std::decay_t<decltype(a)>, std::uint32_t>) {
                return CompareNames(files_[a].module, b) < 0;
            } else {
                return CompareNames(a, files_[b].module) < 0;
            }
        });
    if (range.first == range.second) {
        return kNone;
    }
    return Nearest(from, std::vector<std::uint32_t>(range.first, range.second));
}

NameTable::Target NameTable::Lookup(std::uint32_t from, std::string_view name, Want want) const {
    const auto [begin, end] = Named(name);
    // The module's own names first, in line order.
    std::uint32_t own = kNone;
    for (const std::uint32_t* s = begin; s != end; ++s) {
        if (symbols_[*s].file == from && Fits(symbols_[*s].kind, want) && *s < own) {
            own = *s;
        }
    }
    if (own != kNone) {
        return {from, own};
    }
    if (want != Want::kProcedure) {
        if (const std::uint32_t m = ModuleNamed(from, name); m != kNone) {
            if (want == Want::kAny || files_[m].kind != ModuleKind::kStandard) {
                return {m, kNone};
            }
        }
    }
    // Then the Public names of the other modules: of a standard module or a page alone, for a
    // procedure called by its name.
    std::vector<std::uint32_t> files;
    std::vector<std::uint32_t> found;
    for (const std::uint32_t* s = begin; s != end; ++s) {
        const Symbol& symbol = symbols_[*s];
        const ModuleKind kind = files_[symbol.file].kind;
        if (!symbol.isPublic || !Fits(symbol.kind, want) ||
            (want == Want::kProcedure && kind != ModuleKind::kStandard &&
             kind != ModuleKind::kPage)) {
            continue;
        }
        if (files.empty() || files.back() != symbol.file) {
            files.push_back(symbol.file);
            found.push_back(*s);
        }
    }
    if (files.empty()) {
        return {};
    }
    const std::uint32_t f = Nearest(from, files);
    if (f == kNone) {
        return {};
    }
    return {
        f,
        found[static_cast<std::size_t>(std::find(files.begin(), files.end(), f) - files.begin())]};
}

NameTable::Target NameTable::FindIn(std::uint32_t from, std::string_view module,
                                    std::string_view name, Want want) const {
    const std::uint32_t m = ModuleNamed(from, module);
    if (m == kNone) {
        return {};
    }
    const auto [begin, end] = Named(name);
    std::uint32_t best = kNone;
    for (const std::uint32_t* s = begin; s != end; ++s) {
        const Symbol& symbol = symbols_[*s];
        if (symbol.file == m && (m == from || symbol.isPublic) && Fits(symbol.kind, want) &&
            *s < best) {
            best = *s;
        }
    }
    return best == kNone ? Target{} : Target{m, best};
}

NameTable::Target NameTable::Find(std::uint32_t from, std::string_view name, Want want) const {
    const std::size_t dot = name.find('.');
    if (dot == std::string_view::npos) {
        return Lookup(from, name, want);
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
    Target t = FindIn(from, module, member, want);
    if (t && !accessor.empty()) {
        const SymbolKind kind = EqualsIgnoringCase(accessor, "Get")   ? SymbolKind::kPropertyGet
                                : EqualsIgnoringCase(accessor, "Let") ? SymbolKind::kPropertyLet
                                                                      : SymbolKind::kPropertySet;
        const auto [begin, end] = Named(member);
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
    std::vector<std::uint32_t> out;
    const auto begin = std::lower_bound(calls_.begin(), calls_.end(), std::pair(symbol, 0u));
    for (auto it = begin; it != calls_.end() && it->first == symbol; ++it) {
        out.push_back(it->second);
    }
    return out;
}

std::vector<std::uint32_t> NameTable::Callers(std::uint32_t symbol) const {
    std::vector<std::uint32_t> out;
    const auto begin = std::lower_bound(callers_.begin(), callers_.end(), std::pair(symbol, 0u));
    for (auto it = begin; it != callers_.end() && it->first == symbol; ++it) {
        out.push_back(it->second);
    }
    return out;
}

std::vector<std::uint32_t> NameTable::MostUsed(std::size_t most) const {
    std::vector<std::uint32_t> order;
    for (std::uint32_t f = 0; f < files_.size(); ++f) {
        if (!files_[f].usedBy.empty()) {
            order.push_back(f);
        }
    }
    std::stable_sort(order.begin(), order.end(), [this](std::uint32_t a, std::uint32_t b) {
        return files_[a].usedBy.size() > files_[b].usedBy.size();
    });
    if (order.size() > most) {
        order.resize(most);
    }
    return order;
}

std::string NameTable::Href(std::uint32_t from, Target to) const {
    std::string href =
        from == to.file ? std::string() : HrefBetween(files_[from].page, files_[to.file].page);
    const std::string_view fragment =
        to.symbol == kNone ? std::string_view() : std::string_view(symbols_[to.symbol].fragment);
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
    for (std::size_t i = 0; i < fromPage.size() && i < toPage.size() && fromPage[i] == toPage[i];
         ++i) {
        if (fromPage[i] == '/') {
            shared = i + 1;
        }
    }
    std::string href;
    for (std::size_t i = shared; i < fromPage.size(); ++i) {
        if (fromPage[i] == '/') {
            href += "../";
        }
    }
    std::string_view rest = toPage.substr(shared);
    for (;;) {
        const std::size_t slash = rest.find('/');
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
