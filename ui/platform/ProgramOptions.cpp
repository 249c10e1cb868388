/*
 * Turns the command line into a request for help or the version, an error text, and a list of
 * files. Parse and HelpText each fill a parser of their own through Describe, so the options
 * accepted and the options listed come from one description. Parse works on decoded text;
 * FileBytes goes back to argv to find the bytes behind each decoded file, and Absolute makes a
 * path independent of the current folder.
 */
#include "ui/platform/ProgramOptions.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFile>

#include <filesystem>

#include "ui/platform/AppLook.h"

namespace {

// Built on first use and then shared: the same option is registered by Describe and asked about in
// Parse.
const QCommandLineOption& HelpOption() {
    static const QCommandLineOption option(
        {QStringLiteral("h"), QStringLiteral("help"), QStringLiteral("?")},
        QStringLiteral("Displays help on commandline options."));
    return option;
}

const QCommandLineOption& VersionOption() {
    static const QCommandLineOption option({QStringLiteral("v"), QStringLiteral("version")},
                                           QStringLiteral("Displays version information."));
    return option;
}

// The options that the application object takes out of the command line for Qt itself, so
// that a wrong option is told apart from them before there is one (and so without a display).
void DescribeQtOwn(QCommandLineParser& parser) {
    // These must be declared as taking a value, or in "-platform xcb" the word xcb would count as
    // a positional argument, that is, as a file.
    static const char* const kWithValue[] = {
        "style",         "stylesheet", "platform",        "platformpluginpath",
        "platformtheme", "plugin",     "qwindowgeometry", "qwindowicon",
        "qwindowtitle",  "session",    "display",         "geometry",
        "qmljsdebugger", "dialogs",    "fontengine"};
    static const char* const kFlags[] = {"widgetcount", "reverse", "nograb", "dograb"};
    const auto add = [&parser](const char* name, bool value) {
        QCommandLineOption option(QString::fromLatin1(name));
        if (value) {
            option.setValueName(QStringLiteral("value"));
        }
        // Known to the parser, yet left out of the text that HelpText returns.
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    };
    for (const char* name : kWithValue) {
        add(name, true);
    }
    for (const char* name : kFlags) {
        add(name, false);
    }
}

void Describe(QCommandLineParser& parser) {
    // One dash and a word is one option, as for Qt's own options: -reverse is not -r -e -v.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(QStringLiteral(
        "HTML documentation from the comment blocks of Visual Basic and ASP sources.\n"
        "\n"
        "One FILE opens in the main window and is parsed, as File > Open File... would.\n"
        "Several FILEs, or a folder, open the project window with the files collected\n"
        "as a drop of them on its list collects them. quillmark-cli makes the same pages\n"
        "without a window."));
    parser.addOption(HelpOption());
    parser.addOption(VersionOption());
    DescribeQtOwn(parser);
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("A source file or a folder of sources."),
                                 QStringLiteral("[FILE...]"));
}

}  // namespace

ProgramOptions ProgramOptions::Parse(const QStringList& arguments) {
    QCommandLineParser parser;
    Describe(parser);
    // Unlike process(), parse() neither prints nor exits. Options it recognised stay set even when
    // it returns false, so the tests below can still find them.
    const bool sound = parser.parse(arguments);
    ProgramOptions options;
    // Version is tested first, so "-h -v" asks for the version. In both of these cases error stays
    // empty, even if the line was not sound.
    if (parser.isSet(VersionOption())) {
        options.ask = Ask::Version;
    } else if (parser.isSet(HelpOption())) {
        options.ask = Ask::Help;
    } else if (!sound) {
        options.error = parser.errorText();
    }
    options.files = parser.positionalArguments();
    return options;
}

QStringList ProgramOptions::Arguments(int argc, char** argv) {
    QStringList arguments;
    arguments.reserve(argc);
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    return arguments;
}

QString ProgramOptions::HelpText() {
    QCommandLineParser parser;
    Describe(parser);
    return parser.helpText();
}

QString ProgramOptions::VersionText() {
    return AppLook::ProductName() + QLatin1Char(' ') + AppLook::VersionText();
}

std::vector<std::string> ProgramOptions::FileBytes(const QStringList& files, int argc,
                                                   const char* const* argv) {
    std::vector<std::string> bytes;
    bytes.reserve(static_cast<std::size_t>(files.size()));
    // This index only moves forward, so a file given twice is matched to two arguments: with argv
    // {prog, -v, a.bas, a.bas} the first a.bas takes index 2 and the second index 3.
    int next = 1;
    for (const QString& file : files) {
        // The files come in the order of the arguments; the options between them are skipped.
        while (next < argc && QString::fromLocal8Bit(argv[next]) != file) {
            ++next;
        }
        if (next < argc) {
            bytes.emplace_back(argv[next++]);
        } else {
            // Once a search has run off the end, the index stays at argc, so this file and those
            // after it are encoded from their text.
            bytes.push_back(QFile::encodeName(file).toStdString());
        }
    }
    return bytes;
}

std::string ProgramOptions::Absolute(const std::string& file) {
    if (file.empty()) {
        return file;
    }
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(file, ec);
    // A relative path needs the current folder; when that cannot be found, the argument is passed
    // on unchanged.
    if (ec) {
        return file;
    }
    // This works on the text alone: "/a/./b/../c/" becomes "/a/c/", and the loop then drops the
    // last slash. The size check keeps the root "/" itself.
    std::string tidy = absolute.lexically_normal().string();
    while (tidy.size() > 1 && tidy.back() == '/') {
        tidy.pop_back();
    }
    return tidy;
}
