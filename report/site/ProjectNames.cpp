#include "report/site/ProjectNames.h"

#include <algorithm>
#include <optional>
#include <thread>

#include "core/fs/FileSystem.h"
#include "report/site/HtmlText.h"
#include "report/site/SitePage.h"
#include "report/site/SourceEncoding.h"

namespace qm::site {

using namespace std::string_view_literals;

namespace {

// One entry's names, read quietly: nothing when it cannot be read (its turn tells why).
struct ReadEntry {
    std::optional<FileScan> scan;
    std::string path;  // of its file, as the run names its page
};

ReadEntry ReadNames(const std::string& entry, Reading reading, const std::string& encoding) {
    ReadEntry read;
    try {
        OpenedFile source(entry);
        if (!source.IsOpen()) {
            return read;
        }
        SourceText text = source.ReadSource();
        if (!IsUtf8(text.View()) || LooksWide(text.View())) {
            text = SourceText(DecodeToUtf8(text.View(), encoding).text);
        }
        read.path = FullPath(entry);
        read.scan = ScanNames(std::move(text), File(read.path).Name(), reading);
    } catch (...) {
        read.scan.reset();
    }
    return read;
}

}  // namespace

void ReadProjectNames(const std::vector<std::string>& entries, Reading reading,
                      const std::string& sourceEncoding,
                      const std::function<std::string(const File&)>& pageOf, unsigned threads,
                      CrossReferences& xref) {
    threads = std::max(1u, threads);
    // A few entries for each thread at a time, added in list order: only their names wait.
    const std::size_t chunk = std::size_t(threads) * 8;
    std::vector<ReadEntry> read(std::min(chunk, entries.size()));
    for (std::size_t start = 0; start < entries.size(); start += chunk) {
        const std::size_t count = std::min(chunk, entries.size() - start);
        const auto work = [&](unsigned t) {
            for (std::size_t k = t; k < count; k += threads) {
                read[k] = ReadNames(entries[start + k], reading, sourceEncoding);
            }
        };
        if (threads == 1 || count == 1) {
            work(0);
        } else {
            std::vector<std::thread> workers;
            for (unsigned t = 1; t < threads; ++t) {
                workers.emplace_back(work, t);
            }
            work(0);
            for (std::thread& w : workers) {
                w.join();
            }
        }
        for (std::size_t k = 0; k < count; ++k) {
            ReadEntry& r = read[k];
            if (r.scan) {
                const File file(r.path);
                xref.table.Add(start + k, std::move(*r.scan), pageOf(file), r.path);
            } else {
                xref.table.Skip(start + k);
            }
            r = ReadEntry();
        }
    }
    xref.table.Resolve();
}

std::string OldLinksMessage(const LinkCounts& counts) {
    const std::size_t left = counts.oldLeft.load();
    if (left == 0) {
        return {};
    }
    return "warning: " + std::to_string(left) + (left == 1 ? " link" : " links") +
           " of the comments to a page of the old kind (Name.html) named nothing of this "
           "site; left as written (" +
           std::to_string(counts.oldLinked.load()) + " such links were mapped)";
}

std::string ModulesLink() {
    return std::string("<p class=\"qm-note\"><a class=\"qm-ref\" href=\"") + kModulesPageName +
           "\">The modules that the most others use</a></p>\n";
}

std::string ModulesPage(const NameTable& table, const std::string& header,
                        const std::string& footer, const SiteLabels& labels) {
    std::string html;
    AppendDocumentHead(html, "Modules", header, labels);
    html += "<main>\n<section class=\"qm-file\" id=\"qm-file\">\n<h1>Modules</h1>\n"sv;
    const std::vector<std::uint32_t> most = table.MostUsed(100);
    if (most.empty()) {
        html += "<p class=\"qm-note\">No module uses another.</p>\n"sv;
    } else {
        html +=
            "<p>The modules that the most others use.</p>\n<table class=\"qm-members\">"
            "<thead><tr><th>Module</th><th>Used by</th><th>Uses</th></tr></thead><tbody>\n"sv;
        for (const std::uint32_t f : most) {
            const NameTable::File& file = table.FileAt(f);
            html += "<tr><td class=\"qm-member\"><a class=\"qm-ref\" href=\""sv;
            AppendEscaped(html, HrefBetween(kModulesPageName, file.page));
            html += "\">"sv;
            AppendEscaped(html, file.module);
            html += "</a></td><td>"sv;
            html += std::to_string(file.usedBy.size());
            html += "</td><td>"sv;
            html += std::to_string(file.uses.size());
            html += "</td></tr>\n"sv;
        }
        html += "</tbody></table>\n"sv;
    }
    html += "</section>\n</main>\n"sv;
    AppendDocumentTail(html, footer);
    return html;
}

}  // namespace qm::site
