#pragma once

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

// The program's command line, in the Qt convention: Quillmark [options] [FILE...].
struct ProgramOptions {
    enum class Ask { Nothing, Help, Version };

    // What the command line asks for. --version and --help win over everything else before
    // "--", so they answer even when other options are wrong; the files are the remaining
    // arguments as given.
    Ask ask = Ask::Nothing;
    QStringList files;
    // Why the command line cannot be followed; empty when it can.
    QString error;

    // Needs no application object, so --help, --version and a wrong option answer without a
    // display. Options of Qt's own (-platform, -style, ...) are known here with their values;
    // the application object takes them out, so the files are read from its arguments()
    // afterwards.
    static ProgramOptions Parse(const QStringList& arguments);
    // The arguments as the process got them.
    static QStringList Arguments(int argc, char** argv);

    // The text of --help: usage, what the program does with its files, the options. The usage
    // line names the executable as it was started when an application object exists.
    static QString HelpText();
    // "Quillmark 2.0.5".
    static QString VersionText();
    // The bytes of the files: for each of `files` (parsed from the arguments that remain in
    // argv once the application object took its own), the argument it was decoded from. A
    // name that is not valid in the locale's encoding decodes to replacement characters, which
    // name no file; its bytes still do.
    static std::vector<std::string> FileBytes(const QStringList& files, int argc,
                                              const char* const* argv);
    // A file argument as the windows use it: absolute and tidy, as a dialog or a file manager
    // gives it. The empty argument stays empty.
    static std::string Absolute(const std::string& file);
};
