#include <QApplication>

#include "report/SettingsStore.h"
#include "ui/QtFileDialogs.h"
#include "ui/QtPrompts.h"
#include "ui/WindowServices.h"
#include "ui/frmQuillmark.h"

// Starting the program is creating its main window; nothing else runs at start.
int main(int argc, char** argv) {
    WindowServices::PrepareWebEngine();
    QApplication app(argc, argv);
    app.setWindowIcon(WindowServices::ProgramIcon());
    app.setFont(WindowServices::ControlFont());

    qm::SettingsStore settings;
    QtPrompts prompts;
    QtFileDialogs dialogs;
    frmQuillmark window(prompts, dialogs, settings);
    window.show();
    return QApplication::exec();
}
