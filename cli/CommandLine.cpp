#include "cli/CommandLine.h"

#include <cstddef>

#include "cli/CheckCommand.h"

namespace qm::cli {

const char* const kVisualBasicFilter = "Visual Basic (*.frm, *.bas, *.cls, *.ctl)";
const char* const kAspFilter = "ASP (*.asp, *.inc)";

namespace {

struct Parser {
    const std::vector<std::string>& args;
    CommandLine& cl;
    std::size_t i = 1;  // args[0] is the command

    bool Fail(const std::string& message) {
        if (cl.error.empty()) {
            cl.error = message;
        }
        return false;
    }

    // The value of option `name`: after "=" in the same argument, or the next argument.
    bool Value(const std::string& name, const std::optional<std::string>& inline_value,
               std::string& value) {
        if (inline_value) {
            value = *inline_value;
        } else if (i + 1 < args.size()) {
            value = args[++i];
        } else {
            return Fail(name + " needs a value");
        }
        return true;
    }

    bool Run() {
        const bool report = cl.command == CommandLine::Command::Report;
        const bool check = cl.command == CommandLine::Command::Check;
        std::optional<std::string> filter;       // the filter in force for the next PATH
        std::optional<std::string> firstFilter;  // for PATHs given before any --filter
        std::size_t unfiltered = 0;              // how many leading PATHs wait for it
        bool positionalOnly = false;
        for (; i < args.size(); ++i) {
            const std::string& arg = args[i];
            if (positionalOnly || arg.size() < 2 || arg[0] != '-') {
                if (report) {
                    if (!cl.file.empty()) {
                        return Fail("report takes one FILE, not also " + arg);
                    }
                    if (arg.empty()) {
                        return Fail("FILE is empty");
                    }
                    cl.file = arg;
                } else {
                    if (arg.empty()) {
                        return Fail("a PATH is empty");
                    }
                    cl.items.push_back({arg, filter.value_or("")});
                    if (!filter) {
                        ++unfiltered;
                    }
                }
                continue;
            }
            if (arg == "--") {
                positionalOnly = true;
                continue;
            }
            std::string name = arg;
            std::optional<std::string> inline_value;
            if (const auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
                name = arg.substr(0, eq);
                inline_value = arg.substr(eq + 1);
            }
            std::string value;
            if (check && (name == "--header-file" || name == "--footer-file" || name == "-o" ||
                          name == "--output" || name == "--root")) {
                return Fail(name + " is not an option of check");
            }
            if (check && (name == "--format" || name == "--min-coverage")) {
                if (!Value(name, inline_value, value) ||
                    !CheckCommand::TakeOption(name, value, cl)) {
                    return Fail(CheckCommand::OptionError(name, value));
                }
            } else if (name == "--header-file" || name == "--footer-file") {
                if (!Value(name, inline_value, value)) {
                    return false;
                }
                if (value.empty()) {
                    return Fail(name + " needs a file name");
                }
                (name == "--header-file" ? cl.headerFile : cl.footerFile) = value;
            } else if (name == "-o" || name == "--output") {
                if (!Value(name, inline_value, value)) {
                    return false;
                }
                if (report) {
                    if (value.empty()) {
                        return Fail(name + " needs a file name");
                    }
                    cl.page = value;
                } else {
                    cl.output = value;  // an empty text is left to Generate's own check
                }
            } else if (name == "--root" && !report) {
                if (!Value(name, inline_value, value)) {
                    return false;
                }
                cl.root = value;
            } else if (name == "--filter" && !report) {
                if (!Value(name, inline_value, value)) {
                    return false;
                }
                if (value == "vb") {
                    filter = kVisualBasicFilter;
                } else if (value == "asp") {
                    filter = kAspFilter;
                } else {
                    return Fail("--filter takes vb or asp, not " + value);
                }
                if (!firstFilter) {
                    firstFilter = filter;
                }
            } else if (name == "--root" || name == "--filter") {
                return Fail(name + " is an option of project, not of report");
            } else {
                return Fail("unknown option " + name);
            }
        }
        for (std::size_t k = 0; k < unfiltered; ++k) {
            cl.items[k].filterText = firstFilter.value_or(kVisualBasicFilter);
        }
        if (report) {
            return cl.file.empty() ? Fail("report needs a FILE") : true;
        }
        if (check) {
            return cl.items.empty() ? Fail("check needs at least one PATH") : true;
        }
        if (!cl.root) {
            return Fail("project needs --root DIR");
        }
        if (!cl.output) {
            return Fail("project needs --output DIR");
        }
        if (cl.items.empty()) {
            return Fail("project needs at least one PATH");
        }
        return true;
    }
};

}  // namespace

CommandLine CommandLine::Parse(const std::vector<std::string>& args) {
    CommandLine cl;
    // --help and --version win over everything else before "--", wherever they stand.
    for (const std::string& arg : args) {
        if (arg == "--") {
            break;
        }
        if (arg == "--help" || arg == "-h") {
            cl.command = Command::Help;
            return cl;
        }
        if (arg == "--version") {
            cl.command = Command::Version;
            return cl;
        }
    }
    if (args.empty()) {
        cl.error = "no command given";
        return cl;
    }
    if (args[0] == "report") {
        cl.command = Command::Report;
    } else if (args[0] == "project") {
        cl.command = Command::Project;
    } else if (args[0] == "check") {
        cl.command = Command::Check;
    } else {
        cl.error = "unknown command " + args[0] + " (report, project or check)";
        return cl;
    }
    Parser{args, cl}.Run();
    return cl;
}

std::string CommandLine::Usage() {
    return "usage: quillmark-cli report FILE [-o PAGE] [--header-file F] [--footer-file F]\n"
           "       quillmark-cli project --root DIR --output DIR [--filter vb|asp] PATH...\n"
           "                     [--header-file F] [--footer-file F]\n"
           "       quillmark-cli check [--filter vb|asp] [--format text|json|sarif]\n"
           "                     [--min-coverage P] PATH...\n"
           "       quillmark-cli --help | --version\n";
}

std::string CommandLine::Help() {
    return Usage() +
           "\n"
           "Writes the HTML documentation of Visual Basic and ASP sources from their comment\n"
           "blocks: the same pages, byte for byte, that the Quillmark windows write.\n"
           "\n"
           "Commands:\n"
           "  report FILE      the page of one source file, to standard output, or to PAGE\n"
           "                   with -o. Nothing is written when FILE names no file.\n"
           "  project PATH...  collects the PATHs as a drop on the project window does (a\n"
           "                   folder is walked with all folders below it, and only files of\n"
           "                   the filter's kind are taken), then writes one page per file\n"
           "                   (NAME.htm) and index.htm into the output folder. In the index,\n"
           "                   each link text is the file's path with the root text removed.\n"
           "  check PATH...    collects the PATHs as project does (--filter included), reads\n"
           "                   every file as its page would be read and writes no page, but\n"
           "                   reports on standard output what the pages will miss (see\n"
           "                   Findings below), then one summary line on standard error:\n"
           "                   files, procedures, documented procedures and the coverage\n"
           "                   (documented procedures in percent).\n"
           "\n"
           "Options:\n"
           "  -o, --output PAGE|DIR  report: the file for the page; project: the output\n"
           "                         folder, which must exist\n"
           "  --root DIR             project: the root folder, which must exist\n"
           "  --filter vb|asp        project: the kind of files taken from the PATHs after it:\n"
           "                         vb = Visual Basic (*.frm, *.bas, *.cls, *.ctl), the\n"
           "                         default; asp = ASP (*.asp, *.inc). PATHs before the first\n"
           "                         --filter use that first one. Give it again to take other\n"
           "                         files from later PATHs, as when the filter of the project\n"
           "                         window is switched between drops.\n"
           "  --header-file F        the bytes of F as the page header, instead of the Header\n"
           "                         saved in the program's header and footer dialog\n"
           "  --footer-file F        the same for the footer\n"
           "  --format text|json|sarif\n"
           "                         check: one line per finding in the form compilers use,\n"
           "                         PATH:LINE: warning: MESSAGE [kind] (the default); one\n"
           "                         JSON document; or a SARIF 2.1.0 log whose file names are\n"
           "                         relative to the first PATH (uriBaseId SRCROOT)\n"
           "  --min-coverage P       check: exit status 1 when the coverage is below P percent\n"
           "  -h, --help             this text\n"
           "  --version              the version\n"
           "\n"
           "The saved Header and Footer are read from Quillmark/Quillmark.ini in\n"
           "$XDG_CONFIG_HOME (default ~/.config).\n"
           "\n"
           "Messages go to standard error, one line each: read warnings, files that could not\n"
           "be collected or documented, and writes that failed (each is reported once and not\n"
           "tried again). On a terminal, project shows a progress bar and \"Done!\" at the end;\n"
           "otherwise a run that succeeds prints nothing on standard error.\n"
           "\n"
           "Findings of check, by kind (the line is that of the declaration or the comment\n"
           "line, counted as the pages count lines):\n"
           "  undocumented-procedure    a procedure on the page without any tag\n"
           "  parameter-mismatch        a parameter without '@param, or a '@param naming none\n"
           "  malformed-tag             a comment line that looks like a tag but is not read:\n"
           "                            ' @desc, '@Desc, '@description, '@param without name;\n"
           "                            the message gives the line to write\n"
           "  missing-file-description  the file's page has no description\n"
           "  hidden-procedure          a documented procedure the pages do not show, such as\n"
           "                            Sub Main() or Friend Sub without Public or Private\n"
           "Examples:\n"
           "  $ quillmark-cli check src\n"
           "  src/modDemo.bas:9: warning: undocumented procedure Tidy [undocumented-procedure]\n"
           "  quillmark-cli: files: 1, procedures: 2, documented: 1, coverage: 50.0%\n"
           "  $ quillmark-cli check --format json src > findings.json\n"
           "  $ quillmark-cli check --format sarif --min-coverage 90 src > findings.sarif\n"
           "\n"
           "Exit status: 0 when every file was read and every page and the index were\n"
           "written, 1 when anything failed, 2 for a usage error. For check: 0 when every\n"
           "file was read, whatever it found; 1 when a PATH or a file could not be read or\n"
           "the coverage is below --min-coverage.\n";
}

}  // namespace qm::cli
