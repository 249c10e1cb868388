// The pages built ahead are bounded by the bytes they hold, not only by their count: with many
// workers and a slow caller, the heap never holds more than building each page in its turn
// takes plus the bound. Every allocation of this test program is counted, so what is measured
// is the memory the sources, their lines and their pages really take.

#include <malloc.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "report/page/FileReport.h"
#include "report/project/PageProducer.h"
#include "report/project/ProjectGenerator.h"
#include "tests/support/MemorySettings.h"
#include "tests/support/RecordingPrompts.h"
#include "tests/support/TempFolder.h"

namespace {

std::atomic<std::size_t> gLive{0};
std::atomic<std::size_t> gPeak{0};

void* Counted(std::size_t n) {
    void* p = std::malloc(n == 0 ? 1 : n);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    const std::size_t now = gLive.fetch_add(::malloc_usable_size(p)) + ::malloc_usable_size(p);
    std::size_t peak = gPeak.load();
    while (now > peak && !gPeak.compare_exchange_weak(peak, now)) {
    }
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
    PeakHeap() : base_(gLive.load()) { gPeak.store(base_); }
    std::size_t Bytes() const { return gPeak.load() - base_; }

  private:
    std::size_t base_;
};

// A module of about `bytes`: documented procedures, so that its page is large too.
std::string LargeModule(int n, std::size_t bytes) {
    std::string text = "Attribute VB_Name = \"M" + std::to_string(n) + "\"\r\n'@desc Large\r\n";
    for (int i = 0; text.size() < bytes; ++i) {
        text +=
            "'@desc Step " + std::to_string(i) + " of a long computation.\r\n'@param a The a\r\n";
        text += "Public Function F" + std::to_string(i) + "(a)\r\nEnd Function\r\n";
    }
    return text;
}

class PagesAheadMemory : public testing::Test {
  protected:
    void SetUp() override {
        for (int i = 0; i < 12; ++i) {
            entries.push_back(
                tmp.Write("Src/m" + std::to_string(i) + ".bas", LargeModule(i, kSource)));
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

    // The peak of taking every entry from a producer, slowly, as a caller that writes each
    // page would; checks that every page is the one built in turn.
    std::size_t PeakOfProducer(unsigned threads, std::size_t aheadBytes) {
        PeakHeap heap;
        {
            PageProducer producer(entries, "", "", threads, nullptr, aheadBytes);
            for (std::size_t i = 0; i < entries.size(); ++i) {
                ProducedEntry e = producer.Take(i);
                test::RecordingPrompts prompts;
                // The same page as in turn, but for the digits of its module's name.
                const std::size_t size = e.TakePage(prompts).size();
                EXPECT_LE(std::max(size, pageSize) - std::min(size, pageSize), 16u) << i;
                std::this_thread::sleep_for(std::chrono::milliseconds(40));
            }
        }
        return heap.Bytes();
    }

    static constexpr std::size_t kSource = std::size_t(1) << 20;
    // Room for two entries and a bit.
    static constexpr std::size_t kBound = kSource * PageProducer::kWorkPerSourceByte * 9 / 4;

    TempFolder tmp;
    std::vector<std::string> entries;
    std::size_t pageSize = 0;
};

TEST_F(PagesAheadMemory, ManyWorkersTakeAtMostTheBoundBeyondOnePageAtATime) {
    const std::size_t inTurn = PeakInTurn();
    ASSERT_GT(pageSize, kSource);  // the pages held ahead count, not only the sources

    const std::size_t bounded = PeakOfProducer(8, kBound);
    EXPECT_LE(bounded, inTurn + kBound) << "in turn " << inTurn;

    // The same run bounded by count alone takes far more: the measurement sees the fault.
    const std::size_t unbounded = PeakOfProducer(8, static_cast<std::size_t>(-1));
    EXPECT_GT(unbounded, inTurn + kBound) << "in turn " << inTurn;
}

// An entry larger than the whole bound still goes, alone: the run ends with every page.
TEST_F(PagesAheadMemory, EntryLargerThanTheBoundGoesAlone) {
    const std::size_t inTurn = PeakInTurn();
    const std::size_t tiny = 1024;
    EXPECT_LE(PeakOfProducer(8, tiny), inTurn + pageSize + tiny);
}

}  // namespace
}  // namespace qm
