#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>

#include "cli/CommandLine.h"
#include "cli/Console.h"
#include "report/project/InOrderPipeline.h"

namespace qm::cli {

// quillmark-cli check: collects the PATHs as project does, reads each file as its page would
// read it, and reports what the pages will miss, as text, JSON or SARIF.
class CheckCommand {
  public:
    // Findings go to `out`, messages and the summary line to the console. Returns 0; 1 when no
    // file was collected, a PATH or a file could not be read, the findings could not be
    // written, a fix of --fix could not be made, or the coverage is below --min-coverage.
    static int Run(const CommandLine& cl, std::FILE* out, Console& console);

    // Takes the value of --format or --min-coverage into the command line; false when the
    // value is not one the option takes.
    static bool TakeOption(const std::string& name, const std::string& value, CommandLine& cl);
    // The message for a wrong value of the option: what it takes.
    static std::string OptionError(const std::string& name, const std::string& value);

    // Whether the coverage as shown, `hundredths` of a percent (rounded down), reaches the
    // percentage `minimum` (a decimal number from 0 to 100 with at most six decimals, as
    // TakeOption admits it): the figure a user reads is the one the gate compares.
    static bool Reaches(long hundredths, const std::string& minimum);

    // For tests: called on a worker with the path of each file that --fix is about to mend,
    // after the file was read and checked and before it is read again to see that it is still
    // the file that was checked. Empty: nothing is called.
    static void SetBeforeFix(std::function<void(const std::string& path)> call);

    // The bytes of findings' text made ahead of the writer, at most (a file's own text may
    // take more).
    static constexpr std::size_t kTextAhead = std::size_t{16} << 20;
    // How far the files are checked ahead of the writer on `processors`: a worker each, up to
    // one a file, and four files a worker (at least 32), which keep every processor busy and
    // the peak below that of more.
    static PipelineLimits Limits(std::size_t processors, std::size_t files);
};

}  // namespace qm::cli
