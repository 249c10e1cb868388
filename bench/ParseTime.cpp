// The time of one Parse through the core: CreateFileReport on one file, as the main window
// runs it, repeated; prints the median. With --plain, the page is built from the plain scan
// (every declaration's comment text gathered and parsed as it stands) for comparison.
//
//   qm-parse-time FILE [REPETITIONS] [--plain]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "core/fs/FileSystem.h"
#include "core/scan/Quillmark.h"
#include "report/page/FileReport.h"
#include "testkit/PlainScan.h"

namespace {

std::string PlainReport(const std::string& path, qm::Settings& settings, qm::Prompts& prompts) {
    qm::Quillmark scanner(prompts);
    scanner.ReadFileIntoCollection(path);
    qm::Methods procedures;
    qm::test::GetFunctionsByDeclaration(scanner, procedures);
    qm::Methods fileMethods;
    std::string name = path;
    scanner.getFileComments(name, fileMethods);
    const qm::File file = qm::FileSystemObject().GetFile(path);
    return qm::BuildFileReport(file.Name(), fileMethods.Item(1), procedures, settings.Header(),
                               settings.Footer());
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const bool plain = std::find(args.begin(), args.end(), "--plain") != args.end();
    args.erase(std::remove(args.begin(), args.end(), "--plain"), args.end());
    if (args.empty() || args.size() > 2) {
        std::fputs("usage: qm-parse-time FILE [REPETITIONS] [--plain]\n", stderr);
        return 2;
    }
    const int reps = args.size() > 1 ? std::max(1, std::atoi(args[1].c_str())) : 5;
    qm::bench::EmptySettings settings;
    qm::bench::CountingPrompts prompts;
    std::vector<double> ms;
    std::size_t bytes = 0;
    for (int r = 0; r < reps; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        const std::string page = plain ? PlainReport(args[0], settings, prompts)
                                       : qm::CreateFileReport(args[0], settings, prompts);
        const auto t1 = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        bytes = page.size();
    }
    if (prompts.messages > 0) {
        std::fprintf(stderr, "qm-parse-time: %s could not be read\n", args[0].c_str());
        return 1;
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%.3f ms median of %d, page %zu bytes\n", ms[ms.size() / 2], reps, bytes);
    return 0;
}
