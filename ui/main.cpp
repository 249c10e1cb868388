#include <QApplication>

#include "report/SettingsStore.h"
#include "ui/AppLook.h"
#include "ui/QtFileDialogs.h"
#include "ui/QtPrompts.h"
#include "ui/WebEngineSetup.h"
#include "ui/frmQuillmark.h"

// Starting the program is creating its main window; nothing else runs at start.
int main(int argc, char** argv) {
    WebEngineSetup::Prepare();
    QApplication app(argc, argv);
    app.setWindowIcon(AppLook::ProgramIcon());
    app.setFont(AppLook::ControlFont());

    qm::SettingsStore settings;
    QtPrompts prompts;
    QtFileDialogs dialogs;
    frmQuillmark window(prompts, dialogs, settings);
    window.show();
    return QApplication::exec();
}
