#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "report/settings/SettingsStore.h"
#include "ui/platform/AccessibleWindow.h"
#include "ui/platform/AppLook.h"
#include "ui/platform/DisplayCheck.h"
#include "ui/platform/EndSignals.h"
#include "ui/platform/ProgramOptions.h"
#include "ui/platform/QtFileDialogs.h"
#include "ui/platform/QtPrompts.h"
#include "ui/platform/QuietStart.h"
#include "ui/platform/WebEngineSetup.h"
#include "ui/windows/ProgramStart.h"
#include "ui/windows/frmQuillmark.h"

namespace {

void Print(std::FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

// --help and --version: a plain application object, which needs no display, gives the usage
// line the name the program was started by.
int Answer(int& argc, char** argv, ProgramOptions::Ask ask) {
    const QCoreApplication core(argc, argv);
    Print(stdout, ask == ProgramOptions::Ask::Version ? ProgramOptions::VersionText() + '\n'
                                                      : ProgramOptions::HelpText());
    return 0;
}

// A command line the program cannot follow: the error and where to look, status 2.
int UsageError(const QString& error) {
    Print(stderr, QStringLiteral("Quillmark: ") + error +
                      QStringLiteral("\nTry 'Quillmark --help' for more information.\n"));
    return 2;
}

// Starting the program is creating its main window; the files of the command line are opened
// once it stands. Returns the event loop's status.
int RunWindows(int& argc, char** argv) {
    // The application's accessible tree can be asked for as soon as it exists.
    AccessibleWindow::Prepare();
    std::unique_ptr<QApplication> app;
    {
        const DisplayCheck check;
        app = std::make_unique<QApplication>(argc, argv);
    }
    // Qt's own options are gone from arguments() now; what is left is ours.
    const ProgramOptions options = ProgramOptions::Parse(QCoreApplication::arguments());
    if (!options.error.isEmpty()) {
        return UsageError(options.error);
    }
    QApplication::setWindowIcon(AppLook::ProgramIcon());
    QApplication::setFont(AppLook::ControlFont());
    QuietStart::ChooseDrawing();

    qm::SettingsStore settings;
    QtPrompts prompts;
    QtFileDialogs dialogs;
    const EndSignals endSignals;
    frmQuillmark window(prompts, dialogs, settings);
    window.show();
    const std::vector<std::string> files = ProgramOptions::FileBytes(options.files, argc, argv);
    QTimer::singleShot(0, &window, [&window, &files] { ProgramStart::Open(window, files); });
    return QApplication::exec();
}

}  // namespace

int main(int argc, char** argv) {
    const ProgramOptions early = ProgramOptions::Parse(ProgramOptions::Arguments(argc, argv));
    if (early.ask != ProgramOptions::Ask::Nothing) {
        return Answer(argc, argv, early.ask);
    }
    // Told before any display is needed: a wrong option is status 2 with or without one.
    if (!early.error.isEmpty()) {
        return UsageError(early.error);
    }
    QuietStart::HideEngineReport();
    QuietStart::ChooseRuntimeFolder();
    QuietStart::ChoosePlatform(ProgramOptions::Arguments(argc, argv));
    WebEngineSetup::Prepare();
    const int status = RunWindows(argc, argv);
    // Everything has ended as after Exit, the preview file is gone; a signal that asked for the
    // end now ends the process.
    if (EndSignals::Caught() != 0) {
        EndSignals::Reraise(EndSignals::Caught());
    }
    return status;
}
