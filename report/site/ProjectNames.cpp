#include "report/site/ProjectNames.h"

#include <algorithm>
#include <atomic>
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
    std::string path;        // of its file, as the run names its page
    std::string encoding;    // its source was read in, as told (or "UTF-8")
    bool undecided = false;  // its source's encoding could not be told
};

// Read as the page reads it: in `fallback`, when given, if its encoding cannot be told and
// that reads all of it.
ReadEntry ReadNames(const std::string& entry, OpenedFile& source, Reading reading,
                    const std::string& encoding, const std::string& fallback = {}) {
    ReadEntry read;
    try {
        if (!source.IsOpen()) {
            return read;
        }
        SourceText text = source.ReadSource();
        read.encoding = "UTF-8";
        if (!IsUtf8(text.View()) || LooksWide(text.View())) {
            DecodedText decoded = DecodeToUtf8(text.View(), encoding);
            read.undecided = !decoded.decided;
            std::optional<std::string> majority;
            if (read.undecided && !fallback.empty()) {
                majority = DecodeWhole(text.View(), fallback);
            }
            read.encoding = majority ? fallback : decoded.encoding;
            text = SourceText(majority ? std::move(*majority) : std::move(decoded.text));
        }
        read.path = FullPath(entry);
        read.scan = ScanNames(std::move(text), File(read.path).Name(), reading);
    } catch (...) {
        read.scan.reset();
    }
    return read;
}

// The names of the entries read ahead on workers, each taken in list order. A worker reads
// no further ahead than a window of entries past the last one taken, so only the names of
// those wait.
class NamesAhead {
  public:
    NamesAhead(const std::vector<std::string>& entries, Reading reading,
               const std::string& encoding, unsigned threads)
        : entries_(entries),
          reading_(reading),
          encoding_(encoding),
          slots_(std::size_t(threads) * 32) {
        for (unsigned t = 0; t < threads; ++t) {
            workers_.emplace_back([this] { Work(); });
        }
    }
    ~NamesAhead() {
        // Workers not yet done give up, and are woken to see it.
        stop_ = true;
        taken_.fetch_add(slots_.size());
        taken_.notify_all();
        for (std::thread& w : workers_) {
            w.join();
        }
    }
    NamesAhead(const NamesAhead&) = delete;
    NamesAhead& operator=(const NamesAhead&) = delete;

    // Entry i's names, waiting for them when needed; entries are taken in list order.
    ReadEntry Take(std::size_t i) {
        Slot& slot = slots_[i % slots_.size()];
        slot.ready.wait(false);
        ReadEntry read = std::move(slot.read);
        slot.ready.store(false);
        taken_.store(i + 1);
        taken_.notify_all();
        return read;
    }

  private:
    struct Slot {
        ReadEntry read;
        std::atomic<bool> ready{false};
    };

    void Work() {
        for (std::size_t k = next_++; k < entries_.size() && !stop_; k = next_++) {
            for (std::size_t taken = taken_.load(); k >= taken + slots_.size();
                 taken = taken_.load()) {
                taken_.wait(taken);
            }
            if (stop_) {
                return;
            }
            Slot& slot = slots_[k % slots_.size()];
            OpenedFile source(entries_[k]);
            slot.read = ReadNames(entries_[k], source, reading_, encoding_);
            slot.ready.store(true);
            slot.ready.notify_one();
        }
    }

    const std::vector<std::string>& entries_;
    const Reading reading_;
    const std::string& encoding_;
    std::vector<Slot> slots_;
    std::atomic<std::size_t> next_{0};   // the next entry to claim
    std::atomic<std::size_t> taken_{0};  // the entries taken so far
    std::atomic<bool> stop_{false};
    std::vector<std::thread> workers_;  // last: they use the members above
};

}  // namespace

void ReadProjectNames(const std::vector<std::string>& entries, Reading reading,
                      const std::string& sourceEncoding, const std::vector<std::string>& pages,
                      unsigned threads, CrossReferences& xref, const std::function<bool()>& stop) {
    const auto stopped = [&] { return stop && stop(); };
    // A source whose encoding cannot be told is read again as its page will be: in the
    // encoding of most sources before it, in list order.
    EncodingTally tally;
    const auto add = [&](std::size_t i, ReadEntry r) {
        if (r.undecided) {
            if (const std::string most = tally.Most(); !most.empty()) {
                OpenedFile again(entries[i]);
                r = ReadNames(entries[i], again, reading, sourceEncoding, most);
            }
        }
        if (r.scan && !r.undecided) {
            tally.Count(r.encoding);
        }
        if (r.scan) {
            xref.table.Add(i, std::move(*r.scan), pages[i], r.path);
        } else {
            xref.table.Skip(i);
        }
    };
    if (threads <= 1 || entries.size() <= 1) {
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (stopped()) {
                return;
            }
            OpenedFile source(entries[i]);
            add(i, ReadNames(entries[i], source, reading, sourceEncoding));
        }
    } else {
        NamesAhead ahead(entries, reading, sourceEncoding, threads);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (stopped()) {
                return;
            }
            add(i, ahead.Take(i));
        }
    }
    xref.table.Resolve(threads);
}

std::string OldLinksMessage(const LinkCounts& counts) {
    const std::size_t left = counts.oldLeft.load();
    if (left == 0) {
        return {};
    }
    return "warning: " + std::to_string(left) +
           (left == 1 ? " link of the pages to a page of the old kind (Name.html) names"
                      : " links of the pages to pages of the old kind (Name.html) name") +
           " nothing of this site: left as written (" + std::to_string(counts.oldLinked.load()) +
           " mapped to the page meant)";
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
