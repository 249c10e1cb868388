// Writes synthetic Visual Basic and ASP sources for the benchmarks: a whole project tree, one
// normal file of a given size, or the file of comment lines that all read as declarations.

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "testkit/SourceGen.h"

using qm::bench::Rng;

namespace {

// Creates the folder with its parents by calling mkdir on each prefix that ends before a slash,
// then on the whole path: "out/a/b" gives "out", "out/a", "out/a/b". A name that exists already is
// accepted, so folders can share parents. The i > 0 test keeps a leading slash from giving an
// empty prefix, on which mkdir would fail.
bool MakeDirs(const std::string& path) {
    std::string cur;
    for (std::size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || (path[i] == '/' && i > 0)) {
            cur = path.substr(0, i);
            if (::mkdir(cur.c_str(), 0777) != 0 && errno != EEXIST) {
                std::fprintf(stderr, "make-tree: cannot create %s: %s\n", cur.c_str(),
                             std::strerror(errno));
                return false;
            }
        }
    }
    return true;
}

bool WriteFile(const std::string& path, const std::string& text) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        std::fprintf(stderr, "make-tree: cannot write %s: %s\n", path.c_str(),
                     std::strerror(errno));
        return false;
    }
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // fclose comes first in the test so that the file is closed even after a short write; it also
    // flushes the buffer, so a full disk may show up only here.
    return std::fclose(f) == 0 && ok;
}

// Changes ASCII letters only, whatever the locale.
std::string Lower(std::string s) {
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return s;
}

// A tree of n files in nested folders. Kind "vb", "asp" or "mixed".
int MakeTree(long n, const std::string& root, const std::string& kind, std::uint64_t seed) {
    // Every choice below draws from this one generator, so adding, dropping or reordering a draw
    // changes the rest of the tree for a given seed.
    Rng rng(seed);
    // A repeated extension takes more of the places Pick chooses from: frm has one of five, bas
    // and cls two each.
    const char* const vbExt[] = {"bas", "bas", "cls", "cls", "frm"};
    const char* const aspExt[] = {"asp", "asp", "asp", "inc"};
    long bytes = 0;
    long lines = 0;
    std::vector<std::string> folders;
    long inFolder = 0;
    long folderSize = 0;
    std::string folder;
    for (long i = 0; i < n; ++i) {
        // Both counters start at 0, so the first file opens a folder too.
        if (inFolder == folderSize) {
            // A new folder one to three levels deep, holding 5 to 30 files.
            const int depth = rng.Between(1, 3);
            folder = root;
            for (int d = 0; d < depth; ++d) {
                folder += '/';
                folder += Lower(qm::bench::Noun(rng));
                folder += std::to_string(rng.Below(20));
            }
            if (!MakeDirs(folder)) {
                return 1;
            }
            inFolder = 0;
            folderSize = rng.Between(5, 30);
        }
        // Chance is drawn only for "mixed"; the other kinds skip it and so use the generator's
        // numbers differently from the same seed.
        const bool asp = kind == "asp" || (kind == "mixed" && rng.Chance(40));
        const std::string ext = asp ? rng.Pick(aspExt) : rng.Pick(vbExt);
        std::string module;
        if (ext == "asp" && inFolder == 0) {
            module = "default";  // a default page in many folders: same page name, other path
        } else {
            const char* prefix = ext == "frm" ? "frm" : ext == "cls" ? "cls" : asp ? "" : "mod";
            // The running number i keeps names apart when the same two nouns are drawn again.
            module = std::string(prefix) + qm::bench::Noun(rng) + qm::bench::Noun(rng) +
                     std::to_string(i);
        }
        // SourceFile is found without its namespace through the type of rng, which lives in
        // qm::bench.
        const std::string text = SourceFile(module, ext, rng, 40, &lines);
        if (!WriteFile(folder + "/" + module + "." + ext, text)) {
            return 1;
        }
        bytes += static_cast<long>(text.size());
        ++inFolder;
    }
    std::printf("%ld files, %ld bytes, %ld lines in %s\n", n, bytes, lines, root.c_str());
    return 0;
}

int Save(const std::string& text, const std::string& path) {
    if (!WriteFile(path, text)) {
        return 1;
    }
    std::printf("%zu bytes in %s\n", text.size(), path.c_str());
    return 0;
}

int Usage() {
    std::fputs(
        "usage: qm-make-tree tree N DIR [--kind vb|asp|mixed] [--seed S]\n"
        "       qm-make-tree file BYTES FILE [--seed S]\n"
        "       qm-make-tree public-sub LINES FILE\n",
        stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string kind = "mixed";
    std::uint64_t seed = 1;
    std::vector<std::string> pos;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--kind" && i + 1 < args.size()) {
            kind = args[++i];
        } else if (args[i] == "--seed" && i + 1 < args.size()) {
            seed = std::strtoull(args[++i].c_str(), nullptr, 10);
        } else {
            // Whatever is not an option with a value lands here, so options may stand before,
            // between or after the positional arguments.
            pos.push_back(args[i]);
        }
    }
    if (pos.size() != 3 || (kind != "vb" && kind != "asp" && kind != "mixed")) {
        return Usage();
    }
    // The number means files, bytes or lines, depending on the command. strtol stops at the first
    // non-digit, so "20k" counts as 20, while a word gives 0 and ends in the usage text.
    const long n = std::strtol(pos[1].c_str(), nullptr, 10);
    if (n <= 0) {
        return Usage();
    }
    if (pos[0] == "tree") {
        return MakeTree(n, pos[2], kind, seed);
    }
    if (pos[0] == "file") {
        return Save(qm::bench::NormalSource(n, seed), pos[2]);
    }
    if (pos[0] == "public-sub") {
        return Save(qm::bench::PublicSubSource(n), pos[2]);
    }
    return Usage();
}
