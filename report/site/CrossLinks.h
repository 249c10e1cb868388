#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "report/site/NameTable.h"

namespace qm::site {

// How many names the pages of a run linked, and how many they could not, by where they stood.
struct LinkCounts {
    std::atomic<std::size_t> seeAlsoLinked{0};
    std::atomic<std::size_t> seeAlsoLeft{0};
    std::atomic<std::size_t> typesLinked{0};
    std::atomic<std::size_t> typesLeft{0};
    std::atomic<std::size_t> oldLinked{0};
    std::atomic<std::size_t> oldLeft{0};  // an author's link to a page of the old kind
};

// The cross-references of one page: what the project's name table knows of its file, written
// into the page as it is built. Links are relative to the page; a name that leads nowhere
// stays as written.
class PageLinks {
  public:
    // `picture`: the page's picture of its neighbours, as inline SVG, or empty.
    PageLinks(const NameTable& table, std::uint32_t file, LinkCounts& counts,
              std::string picture = {});

    // A declaration, escaped, with each type it names (after As, New, Implements) a link.
    void AppendDeclaration(std::string& html, std::string_view declaration) const;
    // A See Also text (entries separated by commas) with each entry that names a page or an
    // anchor of the site a link; a text with markup of its own is left to `contained`, which
    // appends it as the page shows comment texts.
    void AppendSeeAlso(std::string& html, std::string_view text, std::string_view contained) const;
    // The authors' own links, from `from` on in the page: each to a page of the kind their old
    // tool wrote ("Name.html", "Module.Member.html", "Module.Get.Member.html") goes where it
    // meant, or stays as written.
    void MapOldLinks(std::string& html, std::size_t from) const;
    // The procedures the one with the anchor calls and that call it, for under its section.
    void AppendCalls(std::string& html, std::string_view fragment) const;
    // The files this one uses and that use it, with the picture, for the top of its page.
    void AppendNeighbours(std::string& html) const;
    // The Types, Enums and Consts of the file, as groups of the member summary.
    void AppendDeclarationRows(std::string& toc) const;
    bool HasDeclarations() const;
    // The same as the search finds them, appended to the page's search data (its entries
    // separated by commas).
    void AppendSearch(std::string& search) const;

  private:
    // The symbol of the file with the anchor, or kNone.
    std::uint32_t SymbolOf(std::string_view fragment) const;
    void AppendLink(std::string& html, NameTable::Target to, std::string_view text) const;
    void AppendDeclarationRow(std::string& toc, std::uint32_t symbol) const;
    void AppendSymbolList(std::string& html, std::string_view title,
                          const std::vector<std::uint32_t>& symbols) const;
    void AppendFileList(std::string& html, std::string_view title,
                        const std::vector<std::uint32_t>& files) const;
    // Where an old link's target meant to go, or nothing.
    NameTable::Target OldTarget(std::string_view href) const;

    const NameTable& table_;
    const std::uint32_t file_;
    LinkCounts& counts_;
    std::string picture_;
    std::unordered_map<std::string_view, std::uint32_t> byFragment_;
};

// The most files a page's lists of neighbours show; the rest are counted.
inline constexpr std::size_t kNeighboursShown = 40;

}  // namespace qm::site
