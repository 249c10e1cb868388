/*
 * Turns the arguments into a CommandLine, or into one with a usage error. ParseArguments picks the
 * command and lets a Parser read the rest: options are looked up in kOptions, and anything else
 * goes to the command's operand function. Require then checks what project and check cannot do
 * without; it is a step of its own, so values from a project file can be filled in before it. The
 * functions of both tables share the Parser, store into its CommandLine and stop the reading by
 * returning false after Fail. The texts of the usage and the help stand at the end.
 */
#include "cli/CommandLine.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "cli/CheckCommand.h"
#include "core/fs/FileCollection.h"
#include "report/site/SourceEncoding.h"

namespace qm::cli {

namespace {

using Command = CommandLine::Command;

// Declared ahead because the function pointers of the two tables take a Parser, while Parser
// itself holds a reference to a CommandSpec.
class Parser;

// A command: what its operands (the arguments that are no option) do, and what it needs once
// every argument is read. Each returns false after a usage error.
struct CommandSpec {
    // Compared with the first argument as it stands, and used in the messages.
    const char* name;
    Command command;
    // Called once for each operand, in the order given, so it can depend on the options read
    // before that operand.
    bool (*operand)(Parser& p, const std::string& arg);
    // Called once after the last argument, and not at all when an argument before it failed.
    bool (*finish)(Parser& p);
};

// An option of one or more commands. `take` reads the option's value if it has one (with
// Parser::Value) and stores what the option says, or returns false after a usage error.
struct Option {
    const char* name;
    const char* alias;  // another spelling, or nullptr
    // One name may have several rows for different commands, as -o has, each with its own `take`.
    unsigned commands;  // Bit() of each command it belongs to
    bool (*take)(Parser& p, const std::string& name);
};

constexpr unsigned Bit(Command c) {
    // Each command gets a bit of its own, so that a set of commands fits in one number: an
    // enumerator of value 2 gives 1u << 2 = 4. The values have to stay below the number of bits of
    // unsigned.
    return 1u << static_cast<unsigned>(c);
}

// The state of one parse: the command line being filled, and the filters in force.
class Parser {
  public:
    // Keeps references only: the arguments, the command line and the command's row must outlive
    // the parser. ParseArguments uses it as a temporary within one statement.
    Parser(const std::vector<std::string>& args, CommandLine& cl, const CommandSpec& command)
        : args_(args), cl_(cl), command_(command) {}

    // Reads the arguments after the command; false after a usage error.
    bool Run();

    // Records the usage error (the first one counts) and returns false.
    bool Fail(const std::string& message) {
        // An error already there stays, so a user sees the cause and not what followed from it.
        // The false result lets callers end with return p.Fail(...).
        if (cl_.error.empty()) {
            cl_.error = message;
        }
        return false;
    }

    CommandLine& cl() { return cl_; }

    // The value of the option being read: after "=" in the same argument, or the next
    // argument. False after a usage error.
    bool Value(const std::string& name, std::string& value);
    // For an option that takes no value: false, after a usage error, when one was given.
    bool NoValue(const std::string& name) {
        // Only a value after "=" is seen here: --quiet=1 fails, and so does --quiet= with nothing
        // after it. In --quiet 1 the option passes, and the 1 is read as an operand.
        return inlineValue_ ? Fail(name + " takes no value") : true;
    }

    // project: the filter for the PATHs that follow, and for those before the first one.
    std::optional<std::string> filter;
    // Set once by the first --filter, while `filter` changes with each one.
    std::optional<std::string> firstFilter;
    // A count is enough to find them again: `filter` is never reset once it is set, so these PATHs
    // are the first entries of the items.
    std::size_t unfiltered = 0;  // leading PATHs given before any --filter

  private:
    bool TakeOption(const std::string& arg);

    const std::vector<std::string>& args_;
    CommandLine& cl_;
    const CommandSpec& command_;
    // Shared by Run and Value: when Value takes the next argument it moves this on, and the loop
    // in Run goes on behind the value.
    std::size_t i_ = 1;                       // args[0] is the command
    // Having no value differs from having an empty one: --title= gives the empty text, while
    // --title takes the next argument.
    std::optional<std::string> inlineValue_;  // of the option being read, after "="
};

// An option whose value is stored in `field` as it is.
template <std::optional<std::string> CommandLine::*field>
bool TakeText(Parser& p, const std::string& name) {
    std::string value;
    if (!p.Value(name, value)) {
        return false;
    }
    // The field is optional, so an empty text counts as given, apart from an option that was left
    // out. When the option is repeated, the last value stays.
    p.cl().*field = value;
    return true;
}

// An option whose value names a file, which must not be the empty text.
template <std::optional<std::string> CommandLine::*field>
bool TakeFileName(Parser& p, const std::string& name) {
    std::string value;
    if (!p.Value(name, value)) {
        return false;
    }
    // Catches --config= as well as an empty next argument, and names the option in the spelling
    // that was used.
    if (value.empty()) {
        return p.Fail(name + " needs a file name");
    }
    p.cl().*field = value;
    return true;
}

// An option without a value that sets `field`.
template <bool CommandLine::*field>
bool TakeFlag(Parser& p, const std::string& name) {
    // Checked before the field is set, so --clean=no is a usage error and does not switch the flag
    // on.
    if (!p.NoValue(name)) {
        return false;
    }
    p.cl().*field = true;
    return true;
}

// --extended or --no-extended: the last one given counts.
template <bool on>
bool TakeReading(Parser& p, const std::string& name) {
    if (!p.NoValue(name)) {
        return false;
    }
    p.cl().extended = on;
    return true;
}

bool ReportOperand(Parser& p, const std::string& arg) {
    CommandLine& cl = p.cl();
    // An empty FILE is refused below, so any text here means that a FILE was taken before.
    if (!cl.file.empty()) {
        return p.Fail("report takes one FILE, not also " + arg);
    }
    if (arg.empty()) {
        return p.Fail("FILE is empty");
    }
    cl.file = arg;
    return true;
}

bool ReportFinish(Parser& p) {
    // Reached also when only options were given, as in report -o PAGE.
    return p.cl().file.empty() ? p.Fail("report needs a FILE") : true;
}

bool ProjectOperand(Parser& p, const std::string& arg) {
    if (arg.empty()) {
        return p.Fail("a PATH is empty");
    }
    // The filter in force is copied into the item, so a later --filter does not change it. Before
    // the first --filter the text is empty for now, and FilterLeadingPaths fills it in at the end.
    p.cl().items.push_back({arg, p.filter.value_or("")});
    if (!p.filter) {
        ++p.unfiltered;
    }
    return true;
}

// The PATHs given before any --filter take the first one, or the Visual Basic filter.
void FilterLeadingPaths(Parser& p) {
    CommandLine& cl = p.cl();
    // For a --filter asp b --filter vb c, only a was counted: it takes the first filter, asp, as b
    // does, and c keeps vb. With no --filter at all every PATH was counted, and all take the
    // Visual Basic filter.
    for (std::size_t k = 0; k < p.unfiltered; ++k) {
        cl.items[k].filterText = p.firstFilter.value_or(kVisualBasicFilter);
    }
}

// What project and check need is required once a project file had its say (Require).
bool ProjectFinish(Parser& p) {
    FilterLeadingPaths(p);
    return true;
}

bool InitOperand(Parser& p, const std::string& arg) {
    return p.Fail("init takes no PATH, not " + arg + "; it looks below the working folder");
}

// --source-encoding: an encoding the system can read sources in.
bool TakeSourceEncoding(Parser& p, const std::string& name) {
    std::string value;
    if (!p.Value(name, value)) {
        return false;
    }
    // Asked while the arguments are read, so a name that cannot be used ends as a usage error that
    // names the option.
    if (!site::CanDecode(value)) {
        return p.Fail(name + " " + value + ": not an encoding this system reads (iconv --list)");
    }
    p.cl().sourceEncoding = value;
    return true;
}

// --lang: a language tag, letters, digits and "-" ("en", "pt-BR", "zh-Hant").
bool TakeLang(Parser& p, const std::string& name) {
    std::string value;
    if (!p.Value(name, value)) {
        return false;
    }
    // Looks at the length, 1 to 35, and at the characters, not at how the parts are put together:
    // pt-BR passes, pt_BR fails at the underscore. The ranges are written out because isalpha and
    // its kind depend on the locale.
    const bool tag =
        !value.empty() && value.size() <= 35 && std::all_of(value.begin(), value.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                   c == '-';
        });
    if (!tag) {
        return p.Fail(name + " " + value + ": not a language tag (such as en, de or pt-BR)");
    }
    p.cl().lang = value;
    return true;
}

// --source-url: a URL with {path}, {line} or both, to an http or https page.
bool TakeSourceUrl(Parser& p, const std::string& name) {
    std::string value;
    if (!p.Value(name, value)) {
        return false;
    }
    // Compares the bytes as they stand, so the scheme has to be in lower case.
    if (!(value.starts_with("https://") || value.starts_with("http://"))) {
        return p.Fail(name + " " + value + ": not an http or https URL");
    }
    p.cl().sourceUrl = value;
    return true;
}

// --format, --min-coverage, --select and --ignore, whose values the check itself knows.
bool TakeCheckOption(Parser& p, const std::string& name) {
    std::string value;
    if (!p.Value(name, value)) {
        return false;
    }
    if (name == "--format") {
        // Marks the format as given by an argument. It is set before the value is checked, which
        // is enough, as a wrong value ends the parse anyway.
        p.cl().formatGiven = true;
    }
    // TakeOption stores a value it accepts; only after a refusal is the message made, and Fail
    // turns the whole result into false.
    return CheckCommand::TakeOption(name, value, p.cl()) ||
           p.Fail(CheckCommand::OptionError(name, value));
}

bool TakeFilter(Parser& p, const std::string& name) {
    std::string value;
    if (!p.Value(name, value)) {
        return false;
    }
    // Exact and in lower case: VB or an empty value ends in the error below.
    if (value == "vb") {
        p.filter = kVisualBasicFilter;
    } else if (value == "asp") {
        p.filter = kAspFilter;
    } else {
        return p.Fail("--filter takes vb or asp, not " + value);
    }
    // Only the first --filter reaches back to the PATHs before it; a later one changes `filter`
    // alone, and with it the PATHs that follow.
    if (!p.firstFilter) {
        p.firstFilter = p.filter;
    }
    return true;
}

// ParseArguments looks a command up here by name, and CommandNames lists the commands in the order
// of these rows. A new command also needs its lines in the usage and help texts, which are not
// made from this table.
constexpr CommandSpec kCommands[] = {
    {"report", Command::Report, ReportOperand, ReportFinish},
    {"project", Command::Project, ProjectOperand, ProjectFinish},
    {"check", Command::Check, ProjectOperand, ProjectFinish},
    {"init", Command::Init, InitOperand, [](Parser&) { return true; }},
};

constexpr unsigned kPageCommands = Bit(Command::Report) | Bit(Command::Project);
// Leaves out init, which therefore answers --config and --no-config with the message that they
// belong to other commands.
constexpr unsigned kRunCommands = kPageCommands | Bit(Command::Check);

// TakeOption uses the first row that has both the name and the command. So -o can stand here
// twice: for report it must name a file, for project an empty text is let through. Nearest takes
// its suggestions from the same rows, so a new option is known to both at once, but its help text
// has to be added by hand.
constexpr Option kOptions[] = {
    {"--header-file", nullptr, kPageCommands, TakeFileName<&CommandLine::headerFile>},
    {"--footer-file", nullptr, kPageCommands, TakeFileName<&CommandLine::footerFile>},
    {"-o", "--output", Bit(Command::Report), TakeFileName<&CommandLine::page>},
    // An empty output or root is left to Generate's own check.
    {"-o", "--output", Bit(Command::Project), TakeText<&CommandLine::output>},
    {"--root", nullptr, Bit(Command::Project), TakeText<&CommandLine::root>},
    {"--filter", nullptr, Bit(Command::Project) | Bit(Command::Check), TakeFilter},
    {"--format", nullptr, Bit(Command::Check), TakeCheckOption},
    {"--min-coverage", nullptr, Bit(Command::Check), TakeCheckOption},
    {"--fix", nullptr, Bit(Command::Check), TakeFlag<&CommandLine::fix>},
    {"--select", nullptr, Bit(Command::Check), TakeCheckOption},
    {"--ignore", nullptr, Bit(Command::Check), TakeCheckOption},
    {"--relative-links", nullptr, Bit(Command::Project), TakeFlag<&CommandLine::relativeLinks>},
    {"--extended", nullptr, kPageCommands | Bit(Command::Check), TakeReading<true>},
    {"--no-extended", nullptr, kPageCommands | Bit(Command::Check), TakeReading<false>},
    {"--site", nullptr, Bit(Command::Project), TakeFlag<&CommandLine::site>},
    {"--source-encoding", nullptr, Bit(Command::Project), TakeSourceEncoding},
    {"--title", nullptr, Bit(Command::Project), TakeText<&CommandLine::title>},
    {"--lang", nullptr, Bit(Command::Project), TakeLang},
    {"--source-url", nullptr, Bit(Command::Project), TakeSourceUrl},
    {"--no-cross-references", nullptr, Bit(Command::Project),
     TakeFlag<&CommandLine::noCrossReferences>},
    {"--clean", nullptr, Bit(Command::Project), TakeFlag<&CommandLine::clean>},
    {"-q", "--quiet", kRunCommands | Bit(Command::Init), TakeFlag<&CommandLine::quiet>},
    {"--config", nullptr, kRunCommands, TakeFileName<&CommandLine::config>},
    {"--no-config", nullptr, kRunCommands, TakeFlag<&CommandLine::noConfig>},
    {"--force", nullptr, Bit(Command::Init) | Bit(Command::Project), TakeFlag<&CommandLine::force>},
};

// The names of the commands among `commands`, as "a", "a or b", "a, b or c".
std::string CommandNames(unsigned commands, const char* last) {
    // The names are collected first, because the word before the last one can be placed only when
    // their number is known.
    std::vector<std::string> names;
    for (const CommandSpec& c : kCommands) {
        if ((commands & Bit(c.command)) != 0) {
            names.emplace_back(c.name);
        }
    }
    std::string text;
    for (std::size_t k = 0; k < names.size(); ++k) {
        if (k > 0) {
            // With three names, k = 1 adds ", " and k = 2, the last, adds `last`: "report, project
            // or check" for " or ". With two names only `last` is used, and a single name stands
            // alone.
            text += k + 1 == names.size() ? last : ", ";
        }
        text += names[k];
    }
    return text;
}

// The edits (a letter added, dropped, changed or two swapped) that make `a` into `b`.
std::size_t Edits(const std::string& a, const std::string& b) {
    // d[i][j] is the number of edits from the first i letters of `a` to the first j letters of
    // `b`. Each cell is worked out from smaller ones, so the loops go upward, and the last cell is
    // the answer. The extra row and column stand for the empty text.
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) {
        // From i letters to none takes i drops; the first row below likewise needs j letters
        // added.
        d[i][0] = i;
    }
    for (std::size_t j = 0; j <= b.size(); ++j) {
        d[0][j] = j;
    }
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
            // The cheapest of dropping a letter of `a`, adding one of `b`, or going on from both
            // one letter shorter, which costs nothing when the two letters are equal.
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
            // Two neighbouring letters in the wrong order count as one edit: from --fxi to --fix
            // the last cell becomes d[3][3] + 1 = 1, where two changed letters would make 2. The
            // bounds keep i - 2 and j - 2 from going below 0.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
            }
        }
    }
    return d[a.size()][b.size()];
}

// The option of the command nearest to a mistyped one, when it is near enough to be meant:
// at most two edits, and fewer than half its letters.
std::string Nearest(const std::string& typed, Command command) {
    std::string best;
    // One above the most edits allowed, so the test below takes 2 at most. As it asks for fewer
    // edits than the best so far, the first of equally near names in the table stays.
    std::size_t bestEdits = 3;
    for (const Option& option : kOptions) {
        if ((option.commands & Bit(command)) == 0) {
            continue;
        }
        for (const char* name : {option.name, option.alias}) {
            // Passes over a missing alias, and over names such as -o and -q: with so few letters
            // nearly any short slip would be near them.
            if (name == nullptr || std::string(name).size() < 3) {
                continue;
            }
            const std::size_t edits = Edits(typed, name);
            // The dashes count as letters here. --forse is one edit from --force, and 1 * 2 < 7
            // holds, so it is suggested; two edits need at least five characters typed, as 2 * 2 <
            // 5.
            if (edits < bestEdits && edits * 2 < typed.size()) {
                best = name;
                bestEdits = edits;
            }
        }
    }
    return best;
}

bool Parser::Run() {
    bool operandsOnly = false;  // after "--"
    for (; i_ < args_.size(); ++i_) {
        const std::string& arg = args_[i_];
        // A single "-" is an operand, which report takes for standard input, and so is an empty
        // argument, which the operand functions can then refuse with their own message. The size
        // is tested before arg[0] is read.
        if (operandsOnly || arg.size() < 2 || arg[0] != '-') {
            if (!command_.operand(*this, arg)) {
                return false;
            }
        } else if (arg == "--") {
            // The first "--" is dropped and ends the options. What follows is an operand even when
            // it begins with "-", a second "--" included, because operandsOnly is tested first.
            operandsOnly = true;
        } else if (!TakeOption(arg)) {
            return false;
        }
    }
    return command_.finish(*this);
}

bool Parser::TakeOption(const std::string& arg) {
    std::string name = arg;
    // A value left from the option before would be taken for this one's: after --title=A, a plain
    // --clean would fail as if it had been given a value.
    inlineValue_.reset();
    // Only names with two dashes are split, and at the first "=": --root=a=b gives --root and a=b.
    // An argument such as -o=x is looked up whole and is not found.
    if (const auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
        name = arg.substr(0, eq);
        inlineValue_ = arg.substr(eq + 1);
    }
    unsigned elsewhere = 0;  // the commands that have this option, when this one has not
    for (const Option& option : kOptions) {
        if (name != option.name && (option.alias == nullptr || name != option.alias)) {
            continue;
        }
        // The search goes on after a row of another command, since a later row may have the same
        // name for this one: for project, -o passes the row of report and is found in the next.
        if ((option.commands & Bit(command_.command)) == 0) {
            elsewhere |= option.commands;
            continue;
        }
        // Hands on the name as it was typed, -o or --output, so an error shows the user's own
        // spelling.
        return option.take(*this, name);
    }
    if (elsewhere != 0) {
        // For check -o x the two rows of -o add up to report and project: "-o is an option of
        // report and project, not of check".
        return Fail(name + " is an option of " + CommandNames(elsewhere, " and ") + ", not of " +
                    command_.name);
    }
    // Searches only the options of this command, so it never suggests one that would be refused
    // next.
    const std::string near = Nearest(name, command_.command);
    return Fail("unknown option " + name + (near.empty() ? "" : "; did you mean " + near + "?"));
}

bool Parser::Value(const std::string& name, std::string& value) {
    if (inlineValue_) {
        value = *inlineValue_;
    } else if (i_ + 1 < args_.size()) {
        // The next argument is the value as it stands, a leading "-" included. Moving i_ on keeps
        // Run from reading it a second time as an operand or option.
        value = args_[++i_];
    } else {
        return Fail(name + " needs a value");
    }
    return true;
}

}  // namespace

CommandLine CommandLine::Parse(const std::vector<std::string>& args) {
    CommandLine cl = ParseArguments(args);
    // After a usage error the command line may be half filled, and further complaints about what
    // is missing would only mislead.
    if (cl.error.empty()) {
        cl.Require();
    }
    return cl;
}

// Reads nothing but the members, so it gives the same answer wherever their values came from.
// Commands other than project and check pass without a test, Help and Version among them.
void CommandLine::Require() {
    const auto fail = [this](const char* message) {
        // Keeps the first message, so the order of the tests below decides which one the user
        // sees.
        if (error.empty()) {
            error = message;
        }
    };
    if (command == Command::Project) {
        // One message at a time: with both the root and the output missing, only --root is asked
        // for. An empty text counts as given here, since only the presence of the option is
        // tested.
        if (!root) {
            fail("project needs --root DIR");
        } else if (!output) {
            fail("project needs --output DIR");
        } else if (items.empty()) {
            fail("project needs at least one PATH");
        } else if (sourceEncoding && !site) {
            fail("--source-encoding goes with --site");
        }
        // Pairs each message with whether its option was given. The loop need not stop at the
        // first hit, as `fail` ignores the later ones: with --title and --lang but no --site, the
        // message is about --title.
        for (const auto& [option, given] :
             {std::pair<const char*, bool>{"--title goes with --site", title.has_value()},
              {"--lang goes with --site", lang.has_value()},
              {"--source-url goes with --site", sourceUrl.has_value()},
              {"--no-cross-references goes with --site", noCrossReferences}}) {
            if (given && !site) {
                fail(option);
            }
        }
    } else if (command == Command::Check && items.empty()) {
        fail("check needs at least one PATH");
    }
}

CommandLine CommandLine::ParseArguments(const std::vector<std::string>& args) {
    CommandLine cl;
    // --help and --version win over everything else before "--", wherever they stand.
    for (const std::string& arg : args) {
        // Behind "--" these words are operands: report -- -h reads a file named -h.
        if (arg == "--") {
            break;
        }
        // Looks at every argument without knowing which are values, so a --help that stands where
        // an option's value would be asks for the help too. When both are given, the one that
        // comes first decides.
        if (arg == "--help" || arg == "-h") {
            cl.command = Command::Help;
            return cl;
        }
        if (arg == "--version" || arg == "-v") {
            cl.command = Command::Version;
            return cl;
        }
    }
    // Has to come before the loop below, which reads args[0].
    if (args.empty()) {
        cl.error = "no command given";
        return cl;
    }
    for (const CommandSpec& c : kCommands) {
        // The command must be the first argument: with --quiet check, --quiet is looked up as a
        // command and reported as unknown.
        if (args[0] == c.name) {
            cl.command = c.command;
            // The result of Run can be dropped, because a failure has already left its message in
            // cl.error.
            Parser(args, cl, c).Run();
            return cl;
        }
    }
    // ~0u has the bit of every command set, so the message ends with (report, project, check or
    // init).
    cl.error = "unknown command " + args[0] + " (" + CommandNames(~0u, " or ") + ")";
    return cl;
}

std::string CommandLine::Usage() {
    // Kept by hand beside kOptions and kCommands: a change in those tables does not show here by
    // itself.
    return "usage: quillmark-cli report FILE [-o PAGE] [--header-file F] [--footer-file F]\n"
           "                     [--extended | --no-extended]\n"
           "       quillmark-cli project --root DIR --output DIR [--filter vb|asp] PATH...\n"
           "                     [--relative-links] [--site [--source-encoding NAME]\n"
           "                     [--title TEXT] [--lang TAG] [--source-url TEMPLATE]\n"
           "                     [--no-cross-references]]\n"
           "                     [--force] [--clean]\n"
           "                     [--header-file F] [--footer-file F]\n"
           "                     [--extended | --no-extended]\n"
           "       quillmark-cli check [--filter vb|asp]\n"
           "                     [--format text|json|sarif|codequality]\n"
           "                     [--min-coverage P] [--fix] [--select KIND,...]\n"
           "                     [--ignore KIND,...] [--extended | --no-extended] PATH...\n"
           "       (each also [--config FILE | --no-config])\n"
           "       quillmark-cli init [--force]\n"
           "       quillmark-cli -h | --help | -v | --version\n";
}

namespace {

// The text of --help after the usage, in three parts: what the commands do, their options,
// and what they say and return.
const char* const kHelpCommands =
    "\n"
    "Writes the HTML documentation of Visual Basic and ASP sources from their comment\n"
    "blocks: the same pages, byte for byte, that the Quillmark windows write.\n"
    "\n"
    "Commands:\n"
    "  report FILE      the page of one source file, to standard output, or to PAGE\n"
    "                   with -o; FILE - reads the source from standard input (the\n"
    "                   page's title is then stdin). Nothing is written when FILE\n"
    "                   names no file or no source (.frm .bas .cls .ctl .asp .inc).\n"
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
    "  init             writes quillmark.ini in the working folder: root . and output\n"
    "                   docs, and as vb and asp the folders below it (or . itself)\n"
    "                   that hold Visual Basic and ASP files. An existing file is\n"
    "                   left alone unless --force is given.\n"
    "\n";

// The text for --select and --ignore speaks of the names below, which are listed in kHelpOutcome,
// so this part has to come before that one.
const char* const kHelpOptions =
    "Options:\n"
    "  -o, --output PAGE|DIR  report: the file for the page; project: the output\n"
    "                         folder, created with its parents when missing\n"
    "  --root DIR             project: the root folder, which must exist\n"
    "  --filter vb|asp        project, check: the kind of files taken from the PATHs\n"
    "                         after it:\n"
    "                         vb = Visual Basic (*.frm, *.bas, *.cls, *.ctl), the\n"
    "                         default; asp = ASP (*.asp, *.inc). PATHs before the first\n"
    "                         --filter use that first one. Give it again to take other\n"
    "                         files from later PATHs, as when the filter of the project\n"
    "                         window is switched between drops.\n"
    "  --relative-links       project: link each page from the index by its name\n"
    "                         relative to the index (percent-encoded), not by its\n"
    "                         absolute path, so the output folder can be moved,\n"
    "                         zipped or served as it is\n"
    "  --site                 project: write the documentation as a small site in\n"
    "                         UTF-8 instead: the same pages and index (in the run's\n"
    "                         reading, See Also included) as complete HTML5\n"
    "                         documents (a list of each file's procedures, an\n"
    "                         anchor for each, one stylesheet quillmark.css, light\n"
    "                         and dark, readable on a phone) and a search box that\n"
    "                         works from disk (its data in search.js, and parts\n"
    "                         search-1.js, ... in a large project); every link\n"
    "                         relative. Sources in UTF-8 are read as they are, others\n"
    "                         in the encoding detected for each; one that cannot be\n"
    "                         told is read as Windows-1252, with a warning\n"
    "  --source-encoding NAME project --site: read every source that is not UTF-8,\n"
    "                         and its file name, in NAME (as iconv names it, such as\n"
    "                         GBK, CP949, CP932, WINDOWS-1252) instead of detecting it\n"
    "  --title TEXT           project --site: the project's name, after each page's\n"
    "                         title (\"modMoney.bas - TEXT\") and atop the index\n"
    "  --lang TAG             project --site: the language of the pages (default en)\n"
    "  --source-url TEMPLATE  project --site: link each procedure's source line to\n"
    "                         TEMPLATE, {path} and {line} filled in, as in\n"
    "                         https://example.org/repo/blob/main/{path}#L{line}\n"
    "  --no-cross-references  project --site: leave out the cross-references, which\n"
    "                         otherwise come from a first read of every source's\n"
    "                         names: See Also entries, declared types and links to\n"
    "                         pages of the old Name.html kind made links; each\n"
    "                         procedure's calls and callers; each file's Uses and\n"
    "                         Used by with a picture of its neighbours; the Types,\n"
    "                         Enums and Consts in the member list and the search;\n"
    "                         and modules.htm, the modules that the most others use\n"
    "  --header-file F        the bytes of F as the page header, instead of the Header\n"
    "                         saved in the program's header and footer dialog\n"
    "  --footer-file F        the same for the footer\n"
    "  --extended, --no-extended\n"
    "                         read the sources in the extended reading, or not, for\n"
    "                         this run, instead of as the stored ExtendedReading says\n"
    "                         (see Extended reading below)\n"
    "  --format text|json|sarif|codequality\n"
    "                         check: one line per finding in the form compilers use,\n"
    "                         PATH:LINE: warning: MESSAGE [kind] (the default); one\n"
    "                         JSON document; or a SARIF 2.1.0 log whose file names are\n"
    "                         relative to the first PATH (uriBaseId SRCROOT); or\n"
    "                         GitLab's Code Quality report (a JSON array of issues)\n"
    "  --min-coverage P       check: exit status 1 when the coverage is below P\n"
    "                         percent. The coverage compared is the one shown, in\n"
    "                         percent rounded down to two decimals: 47.26% passes\n"
    "                         47.26 and fails 47.261\n"
    "  --fix                  check: make the mechanical rewrites in place (a blank\n"
    "                         after the apostrophe, a tag's letter case, a longer\n"
    "                         spelling, a colon after the tag), every other byte as\n"
    "                         it was, keeping each file's owner, group, mode and\n"
    "                         attributes; a file that changed since it was read, or\n"
    "                         whose owner, mode, links or folder forbid it, is left\n"
    "                         alone and named. Reports what is left, and on standard\n"
    "                         error the lines and files fixed\n"
    "  --select KIND,...      check: report (and fix) only these kinds of finding\n"
    "                         (the names below, separated by commas; the option may\n"
    "                         be given again); the coverage is the same\n"
    "  --ignore KIND,...      check: report (and fix) no finding of these kinds\n"
    "  --force                project: replace an index.htm or page of the output\n"
    "                         folder that this program did not write (one that does\n"
    "                         not begin as its pages and index begin); without it\n"
    "                         project names each such file and writes nothing.\n"
    "                         init: replace the quillmark.ini that is there\n"
    "  --clean                project: after a run that wrote everything, remove the\n"
    "                         pages of earlier runs in the output folder whose\n"
    "                         sources are no longer among the PATHs (only NAME.htm\n"
    "                         files that begin as this program's pages begin)\n"
    "  --config FILE          the project file to take instead of the quillmark.ini\n"
    "                         of the working folder or the nearest folder above it\n"
    "  --no-config            take no project file\n"
    "  -q, --quiet            only what went wrong on standard error: no progress\n"
    "                         bar, no Done!, no summary line\n"
    "  -h, --help             this text\n"
    "  -v, --version          the version\n"
    "\n";

// The kinds listed under the findings are what a user types after --select and --ignore, so their
// spelling here has to match what those options accept.
const char* const kHelpOutcome =
    "The saved Header, Footer and ExtendedReading are read from\n"
    "Quillmark/Quillmark.ini in $XDG_CONFIG_HOME (default ~/.config), once per run,\n"
    "unless a project file is used: quillmark.ini, in sections [project] (root,\n"
    "output, vb, asp, site, relative-links, source-encoding, title), [pages]\n"
    "(extended, header-file, footer-file) and [check] (min-coverage, select,\n"
    "ignore, format), paths relative to its folder. project and check with no\n"
    "PATH take its PATHs; the command line wins over it. The summary line of check\n"
    "ends with the run's reading and project file.\n"
    "\n"
    "Extended reading (ExtendedReading=1, Edit > Extended Reading, or --extended)\n"
    "reads, besides Public/Private Function/Sub and the exact '@tag:\n"
    "  declarations  a line that begins with [Public|Private|Friend] [Default]\n"
    "                [Static] Function|Sub|Property Get|Let|Set, [scope] Declare\n"
    "                [PtrSafe] Function|Sub or [scope] Event, then a name:\n"
    "                  Friend Property Let Value(v)      a section of its own\n"
    "  walks         Attribute and #If/#Else/#End If lines pass as blank lines;\n"
    "                <% ' text %> is a comment line; nothing below a Declare\n"
    "                or Event; the file's block ends at the first declaration:\n"
    "                  <% '@desc Customer page %>        file description\n"
    "  tags          ' @tag, any letter case, @description, @returns,\n"
    "                @parameter, @remarks, @see:\n"
    "                  ' @Param a First value            parameter a\n"
    "  description   without @desc: the last '@Description(\"...\"), else the\n"
    "                last plain comment paragraph above, else the\n"
    "                Attribute X.VB_Description = \"...\" below; @remarks added:\n"
    "                  ' Returns the larger value.       the description\n"
    "  pages         @see texts as a See Also line after Usage (after Version\n"
    "                for the file):\n"
    "                  '@see Smaller                     See Also Smaller\n"
    "Off, every page is byte for byte the default page.\n"
    "\n"
    "Messages go to standard error, one line each: read warnings, files that could not\n"
    "be collected or documented, and writes that failed (each is reported once and not\n"
    "tried again), each naming the file or option it is about. On a terminal, project\n"
    "shows a progress bar, and \"Done!\" after a run that wrote everything; otherwise a\n"
    "run that succeeds prints nothing on standard error. A run that did not write\n"
    "everything ends with a line counting the pages written and failed. Ctrl+C or\n"
    "SIGTERM stops project after the page in hand, without the index, with a last\n"
    "line that says interrupted and exit status 130 (143 for SIGTERM).\n"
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
    "                            Sub Main(), Friend Sub or Property Get; the message\n"
    "                            names the form and what would show it\n"
    "  false-declaration         a line the pages list as a procedure that declares\n"
    "                            none: a comment, a string, Public Subtotal As Long\n"
    "                            (default reading only)\n"
    "  tag-on-line-one           a tag on line 1, which the pages never read\n"
    "  file-description-from-procedure\n"
    "                            the file's description is a procedure's block, as no\n"
    "                            line of code ends the file's block before it\n"
    "  duplicate-param           a second '@param for the same parameter\n"
    "  untagged-comment          a comment above a procedure without '@desc: its page\n"
    "                            shows no description (default reading only)\n"
    "  tag-not-shown             '@since or '@usage in the file's block, which the\n"
    "                            file's section does not show\n"
    "  one-line-procedure        Public Sub Clear(): End Sub, whose page reads the next\n"
    "                            procedure's block (default reading only)\n"
    "  apostrophe-in-text        an apostrophe in a tag's text, a line break on the\n"
    "                            page; the fix writes &#39;\n"
    "The add-ins' annotations ('@Folder, '@Ignore, '@TestMethod, ...) are no finding.\n"
    "In JSON, replacementBytes is the line --fix writes, in base64.\n"
    "With --extended, check reads as the extended pages do: it counts what that\n"
    "reading takes, and reports neither the tag forms it reads nor the procedures\n"
    "it shows.\n"
    "Examples:\n"
    "  $ quillmark-cli check src\n"
    "  src/modDemo.bas:5: warning: '@Param is not read as a tag (tags are lower\n"
    "  case); write: '@param a First [malformed-tag]\n"
    "  src/modDemo.bas:7: warning: parameter a of Add has no '@param entry\n"
    "  [parameter-mismatch]\n"
    "  src/modDemo.bas:11: warning: undocumented procedure Tidy\n"
    "  [undocumented-procedure]\n"
    "  quillmark-cli: files: 1, procedures: 2, documented: 1, coverage: 50.00%,\n"
    "  reading: default\n"
    "  $ quillmark-cli check --format json src > findings.json\n"
    "  $ quillmark-cli check --format sarif --min-coverage 90 src > findings.sarif\n"
    "\n"
    "Exit status: 0 when every file was read and every page and the index were\n"
    "written, 1 when anything failed, 2 for a usage error. For check: 0 when every\n"
    "file was read, whatever it found; 1 when no file was collected, a PATH or a file\n"
    "could not be read, a fix could not be made or the coverage is below\n"
    "--min-coverage.\n"
    "\n"
    "In CI, the check as the gate, then the documentation into a folder to publish:\n"
    "  quillmark-cli check --min-coverage 100 src\n"
    "  quillmark-cli project --relative-links --root src --output public src\n"
    "or, as a site to publish:\n"
    "  quillmark-cli project --site --root src --output public src\n";

}  // namespace

std::string CommandLine::Help() {
    // Usage() has to stand first: it is a std::string, which the plain character pointers can be
    // added to, while two of those cannot be added to each other.
    return Usage() + kHelpCommands + kHelpOptions + kHelpOutcome;
}

}  // namespace qm::cli
