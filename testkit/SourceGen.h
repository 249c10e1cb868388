#pragma once

// Synthetic Visual Basic and ASP sources for the benchmarks and the tests. Everything is
// derived from a seed with our own generator, so a source is the same bytes on every machine
// and with every standard library.

#include <cstdint>
#include <string>

namespace qm::bench {

// SplitMix64: tiny, fast, and fully specified, unlike the distributions of <random>.
class Rng {
  public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // 0 .. n-1
    int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }
    int Between(int lo, int hi) { return lo + Below(hi - lo + 1); }
    bool Chance(int percent) { return Below(100) < percent; }
    template <typename T, std::size_t N>
    const T& Pick(const T (&items)[N]) {
        return items[Below(static_cast<int>(N))];
    }

  private:
    std::uint64_t state_;
};

// A noun from the generator's word list, for names of folders and modules.
const char* Noun(Rng& rng);

// One source file of the kind its extension names (bas, cls, frm, asp, inc): a file-level
// comment block, then `procs` documented procedures with bodies, CR LF line breaks. Adds its
// number of lines to *lineCount when given.
std::string SourceFile(const std::string& module, const std::string& ext, Rng& rng, int procs,
                       long* lineCount = nullptr);

// One normal module of exactly `size` bytes (the last line is padded or cut to fit).
std::string NormalSource(long size, std::uint64_t seed);

// `count` comment lines that each hold "public sub": every one is a declaration whose comment
// walk covers the whole file.
std::string PublicSubSource(long count);

}  // namespace qm::bench
