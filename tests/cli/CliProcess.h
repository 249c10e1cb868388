#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace qm::test {

// Runs the built quillmark-cli as a child process, the way a script runs it.
class CliProcess {
  public:
    struct Result {
        int status = -1;  // exit status; -1 when the child did not exit normally
        std::string out;
        std::string err;
    };
    struct Options {
        std::string cwd;                // working folder; empty = the test's own
        bool errOnTerminal = false;     // stderr on a pseudo terminal instead of a pipe
        std::size_t fileSizeLimit = 0;  // no file of the child may grow beyond this; 0 = none
        std::string term = "xterm";     // the child's $TERM
        std::string input = {};         // a file for the child's standard input; empty: none
    };

    // XDG_CONFIG_HOME of the child is ConfigHome().
    static Result Run(const std::vector<std::string>& args, const Options& options);
    static Result Run(const std::vector<std::string>& args) { return Run(args, Options{}); }

    // The settings folder that this test process and every child share: a temporary folder,
    // set as XDG_CONFIG_HOME here on first use so that SettingsStore in the test reads and
    // writes the same file as the child.
    static const std::string& ConfigHome();
};

}  // namespace qm::test
