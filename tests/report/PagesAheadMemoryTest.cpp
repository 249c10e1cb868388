// The pages built ahead are bounded by the bytes they hold, not only by their count: with many
// workers and a caller that takes its time, the heap never holds more than building each page
// in its turn takes plus the bound, whatever the shape of the sources. Every allocation of this
// test program is counted, so what is measured is the memory the sources, their lines and
// their pages really take.

#include <malloc.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <ostream>
#include <string>
#include <vector>

#include "cli/CheckCommand.h"
#include "report/page/FileReport.h"
#include "report/project/InOrderPipeline.h"
#include "report/project/PageProducer.h"
#include "report/project/ProjectGenerator.h"
#include "report/site/SiteGenerator.h"
#include "tests/support/MemorySettings.h"
#include "tests/support/RecordingPrompts.h"
#include "tests/support/TempFolder.h"

namespace {

std::atomic<std::size_t> gLive{0};
std::atomic<std::size_t> gPeak{0};
// The room a page told of is being built in, and the most the heap held beyond it.
std::atomic<std::size_t> gPageRoom{0};
std::atomic<std::size_t> gPeakBesidePage{0};

void Raise(std::atomic<std::size_t>& peak, std::size_t now) {
    std::size_t was = peak.load();
    while (now > was && !peak.compare_exchange_weak(was, now)) {
    }
}

void* Counted(std::size_t n) {
    void* p = std::malloc(n == 0 ? 1 : n);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    const std::size_t now = gLive.fetch_add(::malloc_usable_size(p)) + ::malloc_usable_size(p);
    Raise(gPeak, now);
    const std::size_t page = gPageRoom.load();
    Raise(gPeakBesidePage, now > page ? now - page : 0);
    return p;
}

void Uncounted(void* p) noexcept {
    if (p != nullptr) {
        gLive.fetch_sub(::malloc_usable_size(p));
        std::free(p);
    }
}

}  // namespace

void* operator new(std::size_t n) {
    return Counted(n);
}
void* operator new[](std::size_t n) {
    return Counted(n);
}
void operator delete(void* p) noexcept {
    Uncounted(p);
}
void operator delete[](void* p) noexcept {
    Uncounted(p);
}
void operator delete(void* p, std::size_t) noexcept {
    Uncounted(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    Uncounted(p);
}

namespace qm {
namespace {

using test::TempFolder;

// The heap's peak above what it held when the measurement started.
class PeakHeap {
  public:
    PeakHeap() : base_(gLive.load()) {
        gPeak.store(base_);
        gPeakBesidePage.store(base_);
    }
    std::size_t Bytes() const { return gPeak.load() - base_; }
    std::size_t BesidePage() const { return gPeakBesidePage.load() - base_; }

  private:
    std::size_t base_;
};

// A room that only keeps count, for the heap beside the page to be told apart.
class CountingRoom : public PageRoom {
  public:
    void Take(std::size_t bytes) override { gPageRoom += bytes; }
    void Give(std::size_t bytes) override { gPageRoom -= bytes; }
};

std::string Repeated(const std::string& line, std::size_t bytes) {
    std::string text;
    while (text.size() < bytes) {
        text += line;
    }
    return text;
}

// Documented procedures, so that the page is large too.
std::string Documented(std::size_t bytes) {
    std::string text = "Attribute VB_Name = \"M\"\r\n'@desc Large\r\n";
    for (int i = 0; text.size() < bytes; ++i) {
        text +=
            "'@desc Step " + std::to_string(i) + " of a long computation.\r\n'@param a The a\r\n";
        text += "Public Function F" + std::to_string(i) + "(a)\r\nEnd Function\r\n";
    }
    return text;
}

// Comment lines that each read as a declaration, under one description: every procedure's
// description is the whole block, so the page grows with the square of the source.
std::string SharedDescription(std::size_t bytes) {
    std::string text = "'@desc Kept for old callers\r\n";
    for (int i = 0; text.size() < bytes; ++i) {
        text += "' public sub S" + std::to_string(i) + "\r\n";
    }
    return text;
}

// Comment lines below a declaration, up to a code line: the downward walk takes them all.
std::string BelowADeclaration(const std::string& line, std::size_t bytes) {
    return "Public Sub P(a)\n" + Repeated(line, bytes) + "x\n";
}

struct Shape {
    const char* name;
    std::string source;
};

void PrintTo(const Shape& shape, std::ostream* os) {
    *os << shape.name << " (" << shape.source.size() << " bytes)";
}

// Sources of the shapes that take the most memory for their size on disk: in their page, or in
// what their read holds beside it (sizes at which the tables of the read have just doubled).
std::vector<Shape> Shapes() {
    constexpr std::size_t k = 1024;
    return {
        // The page 34.5 times its source.
        {"BareDeclarationsLf", Repeated("public sub\n", 192 * k)},
        {"BareDeclarationsCrLf", Repeated("public sub\r\n", 192 * k)},
        {"CommentLinesReadAsDeclarations",
         Repeated("' public sub Step is kept for old callers\r\n", 256 * k)},
        // The page 690 times its source.
        {"OneDescriptionForABlockOfDeclarations", SharedDescription(12 * k)},
        {"LineBreaksAlone", Repeated("\n", 256 * k)},
        {"EmptyCommentLines", BelowADeclaration("'\n", 16596)},
        {"MarkerLines", BelowADeclaration("'@\n", 98658)},
        {"LinesOfMarkers", BelowADeclaration(Repeated("'@", 46) + "\n", 66975)},
        {"ParameterLines", BelowADeclaration("'@param\n", 131088)},
        {"DocumentedProcedures", Documented(512 * k)},
    };
}

class PagesAheadMemory : public testing::TestWithParam<Shape> {
  protected:
    void SetUp() override {
        for (int i = 0; i < 8; ++i) {
            entries.push_back(tmp.Write("Src/m" + std::to_string(i) + ".bas", GetParam().source));
        }
    }

    // The peak of building one page and reading its description in its turn, as on one
    // processor.
    std::size_t PeakInTurn() {
        test::MemorySettings settings;
        test::RecordingPrompts prompts;
        PeakHeap heap;
        const std::string page = CreateFileReport(entries[0], settings, prompts);
        const std::string description = FileDescription(entries[0], prompts);
        pageSize = page.size();
        return heap.Bytes();
    }

    // The most the heap holds beside the page's room while the page is built.
    std::size_t PeakBesidePage() {
        test::MemorySettings settings;
        test::RecordingPrompts prompts;
        CountingRoom room;
        gPageRoom.store(0);
        PeakHeap heap;
        {
            const File file = FileSystemObject().GetFile(entries[0]);
            const std::string page =
                CreateFileReport(entries[0], file, settings, prompts, nullptr, nullptr, &room);
        }
        return heap.BesidePage();
    }

    // What a producer holds for itself (its slots, its workers), whatever it builds.
    static std::size_t OwnBytes(unsigned threads) {
        const std::vector<std::string> none;
        PeakHeap heap;
        { PageProducer producer(none, "", "", threads); }
        return heap.Bytes();
    }

    // The peak of taking every entry from a producer, each once the producer has built as far
    // ahead as it may, less what the producer holds for itself; checks that every page is the
    // one built in turn. Each page is kept while the producer builds ahead, as a caller keeps
    // the page it writes, and let go just before the next entry is taken.
    std::size_t PeakOfProducer(unsigned threads, std::size_t aheadBytes) {
        PeakHeap heap;
        {
            PageProducer producer(entries, "", "", threads, nullptr, aheadBytes);
            std::string held;
            for (std::size_t i = 0; i < entries.size(); ++i) {
                producer.WaitUntilSettled();
                std::string().swap(held);  // an assignment would keep the room
                ProducedEntry e = producer.Take(i);
                test::RecordingPrompts prompts;
                held = e.TakePage(prompts);
                EXPECT_EQ(held.size(), pageSize) << i;
            }
        }
        const std::size_t peak = heap.Bytes();
        const std::size_t own = OwnBytes(threads);
        return peak > own ? peak - own : 0;
    }

    TempFolder tmp;
    std::vector<std::string> entries;
    std::size_t pageSize = 0;
};

// What is read beside the page (the text, its lines, the declarations, the comment texts)
// stays within what the entry is counted for before its page grows.
TEST_P(PagesAheadMemory, ReadsTakeAtMostWhatTheyAreCountedFor) {
    const std::size_t source = GetParam().source.size();
    EXPECT_LE(PeakBesidePage(), PageProducer::WorkBytes(static_cast<std::int64_t>(source)))
        << "source " << source;
}

TEST_P(PagesAheadMemory, ManyWorkersTakeAtMostTheBoundBeyondOnePageAtATime) {
    const std::size_t inTurn = PeakInTurn();
    // Room for about one entry ahead of the one in turn: far less than eight take.
    const std::size_t bound = inTurn;

    const std::size_t bounded = PeakOfProducer(8, bound);
    EXPECT_LE(bounded, inTurn + bound) << "in turn " << inTurn << ", page " << pageSize;

    // Bounded by count alone, the run holds every page at once before the first is taken:
    // where the pages are that large, the measurement sees it.
    if (entries.size() * pageSize > inTurn + bound) {
        const std::size_t unbounded = PeakOfProducer(8, static_cast<std::size_t>(-1));
        EXPECT_GT(unbounded, inTurn + bound) << "in turn " << inTurn << ", page " << pageSize;
    }
}

// An entry larger than the whole bound still goes, alone: the run ends with every page.
TEST_P(PagesAheadMemory, EntryLargerThanTheBoundGoesAlone) {
    const std::size_t inTurn = PeakInTurn();
    const std::size_t tiny = 1024;
    EXPECT_LE(PeakOfProducer(8, tiny), inTurn + pageSize + tiny);
}

INSTANTIATE_TEST_SUITE_P(Shapes, PagesAheadMemory, testing::ValuesIn(Shapes()),
                         [](const testing::TestParamInfo<Shape>& param) {
                             return std::string(param.param.name);
                         });

// The one pipeline that the pages, the site and check are built on, under the limits each of
// them runs it with, at the edge of its bound: an entry starts when what is in flight and what
// its reads take fit the bound to the byte, and the entry the caller holds counts until it
// takes the next (a run that let it go when taken went one entry past the bound). Each entry
// takes `reads` to start and holds `holds` once built (where both are the same, what an entry
// counts does not hang on how far the others have come); the caller takes entry 0 and holds it
// while the workers go as far as they may.
struct BoundCase {
    const char* name;
    PipelineLimits limits;
    std::size_t reads;
    std::size_t holds;
    std::size_t startedWhileTheFirstIsHeld;  // entries started, entry 0 included
};

void PrintTo(const BoundCase& c, std::ostream* os) {
    *os << c.name;
}

const PipelineLimits kPages = PageProducer::Limits(4);
const PipelineLimits kSite = site::AheadLimits(4);
const PipelineLimits kCheck = cli::CheckCommand::Limits(1, 8);
const std::size_t kPageBound = PageProducer::kAheadBytes;
const std::size_t kTextBound = cli::CheckCommand::kTextAhead;

const BoundCase kBoundCases[] = {
    // Entries of a quarter of the bound each, read and then held: four fit, to the byte.
    {"PagesFillTheBoundToTheByte", kPages, kPageBound / 4, kPageBound / 4, 4},
    {"PagesOneByteOverTheBound", kPages, kPageBound / 4 + 1, kPageBound / 4 + 1, 3},
    {"SiteFillsTheBoundToTheByte", kSite, kPageBound / 4, kPageBound / 4, 4},
    {"SiteOneByteOverTheBound", kSite, kPageBound / 4 + 1, kPageBound / 4 + 1, 3},
    // The caller holds entry 0, half the bound, while the next fills the rest to the byte.
    {"SiteEntryTheCallerHoldsCounts", kSite, kPageBound / 2, kPageBound / 2, 2},
    {"SiteEntryTheCallerHoldsCountsToTheByte", kSite, kPageBound / 2 + 1, kPageBound / 2 + 1, 1},
    // check counts only its texts, made after the file starts: files begin while the texts
    // waiting fit the bound. (On one processor, so that each begins once the one before is
    // done.)
    {"CheckTextsFillTheBoundToTheByte", kCheck, 0, kTextBound / 4, 5},
    {"CheckTextsOneByteOverTheBound", kCheck, 0, kTextBound / 4 + 1, 4},
    {"CheckTextTheWriterHoldsCounts", kCheck, 0, kTextBound + 1, 1},
};

// Builds entries that take and hold what the case says, noting how many have started.
class BoundedPipeline : public testing::TestWithParam<BoundCase> {
  protected:
    struct Held : InOrderPipeline::Result {};

    std::unique_ptr<InOrderPipeline::Result> Build(EntryBudget& budget) {
        if (!budget.Start(GetParam().reads)) {
            return nullptr;
        }
        ++started;
        budget.Hold(GetParam().holds);
        return std::make_unique<Held>();
    }

    static constexpr std::size_t kEntries = 8;
    std::atomic<std::size_t> started{0};
};

TEST_P(BoundedPipeline, StartsWhatFitsTheBoundAndEveryEntryGoes) {
    const BoundCase& c = GetParam();
    InOrderPipeline pipeline(kEntries, c.limits,
                             [this](std::size_t, EntryBudget& budget) { return Build(budget); });
    std::unique_ptr<Held> first = pipeline.Take<Held>(0);
    pipeline.WaitUntilSettled();
    EXPECT_EQ(started.load(), c.startedWhileTheFirstIsHeld);
    // However little fits, every entry goes, one at a time at the least.
    for (std::size_t i = 1; i < kEntries; ++i) {
        EXPECT_NE(pipeline.Take<Held>(i), nullptr) << i;
    }
    EXPECT_EQ(started.load(), kEntries);
}

INSTANTIATE_TEST_SUITE_P(Users, BoundedPipeline, testing::ValuesIn(kBoundCases),
                         [](const testing::TestParamInfo<BoundCase>& param) {
                             return std::string(param.param.name);
                         });

}  // namespace
}  // namespace qm
