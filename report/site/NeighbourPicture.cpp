#include "report/site/NeighbourPicture.h"

#include <dlfcn.h>
#include <graphviz/gvc.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

namespace qm::site {

using namespace std::string_view_literals;

namespace {

// A text as a quoted string of the dot language.
void AppendQuoted(std::string& dot, std::string_view text) {
    dot += '"';
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            dot += '\\';
        }
        if (c == '\n' || c == '\r') {
            dot += ' ';
            continue;
        }
        dot += c;
    }
    dot += '"';
}

// One side of the picture: its files as nodes, each with an edge to or from the file. A node
// is named by its file's page, which no other file has and which its tooltip shows.
// The id in the page of the picture's next node or edge: the page's own ids are the anchors
// of its procedures, which hold no "-" but before a number ("Add-2"), and the site's, all
// "qm-"; left to the library, they would be "node1", "edge1", which a procedure may be called.
std::string NextId(char kind, std::size_t& count) {
    return "qm-pic-" + std::string(1, kind) + std::to_string(count++);
}

void AppendSide(std::string& dot, const NameTable& table, std::uint32_t file,
                const std::vector<std::uint32_t>& files, bool uses, std::size_t& ids) {
    const std::string& self = table.FileAt(file).page;
    std::size_t shown = 0;
    for (const std::uint32_t f : files) {
        std::string id;
        AppendQuoted(id, table.FileAt(f).page);
        if (shown == kPictureNeighbours) {
            // A box of its own on each side (no page is named so).
            id = uses ? "\"more uses\"" : "\"more users\"";
            dot += id;
            dot += " [label=";
            AppendQuoted(dot, std::to_string(files.size() - shown) + " more");
            dot += ", class=\"qm-more\"";
        } else {
            dot += id;
            dot += " [label=";
            AppendQuoted(dot, table.FileAt(f).module);
            dot += ", URL=";
            AppendQuoted(dot, table.Href(file, {f}));
        }
        dot += ", id=";
        AppendQuoted(dot, NextId('n', ids));
        dot += "];\n";
        std::string center;
        AppendQuoted(center, self);
        dot += uses ? center : id;
        dot += " -> ";
        dot += uses ? id : center;
        dot += " [id=";
        AppendQuoted(dot, NextId('e', ids));
        dot += "];\n";
        if (shown++ == kPictureNeighbours) {
            break;
        }
    }
}

std::string DotOf(const NameTable& table, std::uint32_t file) {
    const NameTable::File& f = table.FileAt(file);
    std::string dot = "digraph ";
    AppendQuoted(dot, f.module);
    dot +=
        " {\n"
        "graph [rankdir=LR, bgcolor=transparent, nodesep=0.15, ranksep=0.5, id=\"qm-pic\"];\n"
        "node [shape=box, style=rounded, fontname=\"Helvetica\", fontsize=11, height=0.3];\n"
        "edge [arrowsize=0.6];\n";
    AppendQuoted(dot, f.page);
    dot += " [label=";
    AppendQuoted(dot, f.module);
    dot += ", class=\"qm-self\", id=\"qm-pic-self\"];\n";
    std::size_t ids = 1;
    AppendSide(dot, table, file, f.usedBy, false, ids);
    AppendSide(dot, table, file, f.uses, true, ids);
    dot += "}\n";
    return dot;
}

// The context the pictures are drawn in: the layout and the SVG alone, from the plugins that
// lie beside the library, so that the text is measured by the library's own estimates of a
// sans-serif font rather than by a font system, which takes longer than the layout; or, when
// those plugins are not found, every plugin the installation names.
GVC_t* NewContext() {
    Dl_info library{};
    if (dladdr(reinterpret_cast<void*>(&gvContext), &library) != 0 &&
        library.dli_fname != nullptr) {
        std::string folder = library.dli_fname;
        folder = folder.substr(0, folder.rfind('/') + 1) + "graphviz/";
        void* dot = dlopen((folder + "libgvplugin_dot_layout.so.6").c_str(), RTLD_NOW | RTLD_LOCAL);
        void* core = dlopen((folder + "libgvplugin_core.so.6").c_str(), RTLD_NOW | RTLD_LOCAL);
        void* const dotLibrary =
            dot != nullptr ? dlsym(dot, "gvplugin_dot_layout_LTX_library") : nullptr;
        void* const coreLibrary =
            core != nullptr ? dlsym(core, "gvplugin_core_LTX_library") : nullptr;
        if (dotLibrary != nullptr && coreLibrary != nullptr) {
            static lt_symlist_t builtins[] = {{"gvplugin_dot_layout_LTX_library", dotLibrary},
                                              {"gvplugin_core_LTX_library", coreLibrary},
                                              {nullptr, nullptr}};
            return gvContextPlugins(builtins, 0);
        }
    }
    return gvContext();
}

struct GraphDeleter {
    void operator()(Agraph_t* g) const { agclose(g); }
};

// The SVG that Graphviz writes, from its <svg> element on: the XML declaration, the doctype and
// the comments before it have no place inside a page.
std::string InlineSvg(std::string_view svg) {
    const std::size_t at = svg.find("<svg");
    if (at == std::string_view::npos) {
        return {};
    }
    std::string inline_(svg.substr(at));
    // A link of an SVG in HTML reads href as a link of the page does.
    for (std::size_t p = inline_.find("xlink:href="); p != std::string::npos;
         p = inline_.find("xlink:href=", p)) {
        inline_.erase(p, 6);
    }
    while (!inline_.empty() && (inline_.back() == '\n' || inline_.back() == '\r')) {
        inline_.pop_back();
    }
    return inline_;
}

}  // namespace

std::string DrawPicture(std::string_view dot) {
    static std::mutex drawing;
    const std::lock_guard<std::mutex> lock(drawing);
    static GVC_t* const context = NewContext();
    if (context == nullptr) {
        return {};
    }
    const std::string text(dot);
    const std::unique_ptr<Agraph_t, GraphDeleter> graph(agmemread(text.c_str()));
    if (!graph || gvLayout(context, graph.get(), "dot") != 0) {
        return {};
    }
    char* data = nullptr;
    unsigned int length = 0;
    std::string svg;
    if (gvRenderData(context, graph.get(), "svg", &data, &length) == 0 && data != nullptr) {
        svg = InlineSvg(std::string_view(data, length));
    }
    if (data != nullptr) {
        gvFreeRenderData(data);
    }
    gvFreeLayout(context, graph.get());
    return svg;
}

std::string NeighbourPicture(const NameTable& table, std::uint32_t file,
                             PictureProcesses* processes) {
    const NameTable::File& f = table.FileAt(file);
    if (f.uses.empty() && f.usedBy.empty()) {
        return {};
    }
    const std::string dot = DotOf(table, file);
    if (processes != nullptr) {
        if (std::optional<std::string> svg = processes->Draw(dot)) {
            return std::move(*svg);
        }
    }
    return DrawPicture(dot);
}

}  // namespace qm::site
