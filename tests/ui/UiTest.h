#pragma once

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <functional>
#include <memory>
#include <string>

#include "ui/platform/WebEngineSetup.h"

namespace qm::test {

// Every window test runs with its own settings folder and temporary folder, so nothing of the
// user's is read or written and the preview files stay out of /tmp.
class UiTestEnvironment {
  public:
    UiTestEnvironment() {
        QDir root(dir_.path());
        root.mkpath(QStringLiteral("config"));
        root.mkpath(QStringLiteral("tmp"));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(root.filePath(QStringLiteral("config"))));
        qputenv("TMPDIR", QFile::encodeName(root.filePath(QStringLiteral("tmp"))));
        WebEngineSetup::Prepare();
    }

  private:
    QTemporaryDir dir_;
};

inline std::string ReadBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        return "<unreadable " + path.toStdString() + ">";
    }
    return f.readAll().toStdString();
}

inline bool WriteBytes(const QString& path, const std::string& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           f.write(bytes.data(), static_cast<qint64>(bytes.size())) ==
               static_cast<qint64>(bytes.size());
}

// The text the browser pane shows now; empty when it does not answer in time.
inline QString PageText(QWebEngineView* view) {
    auto result = std::make_shared<std::optional<QString>>();
    view->page()->toPlainText([result](const QString& text) { *result = text; });
    if (!QTest::qWaitFor([result] { return result->has_value(); }, 20000)) {
        return QString();
    }
    return result->value_or(QString());
}

// Runs `handle` on the modal window as soon as one is open, from the event loop the modal
// window runs. Gives up after a while, so a window that never opens fails the test instead of
// blocking it.
inline void WhenModalOpens(std::function<void(QWidget*)> handle, int tries = 400) {
    QTimer::singleShot(25, qApp, [handle = std::move(handle), tries]() mutable {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            handle(modal);
        } else if (tries > 0) {
            WhenModalOpens(std::move(handle), tries - 1);
        }
    });
}

}  // namespace qm::test

// A Qt Test main for the windows: offscreen unless told otherwise, private folders, and the web
// engine prepared before the application exists.
#define QM_UI_TEST_MAIN(TestClass)                            \
    int main(int argc, char** argv) {                         \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) { \
            qputenv("QT_QPA_PLATFORM", "offscreen");          \
        }                                                     \
        qm::test::UiTestEnvironment environment;              \
        QApplication app(argc, argv);                         \
        TestClass test;                                       \
        return QTest::qExec(&test, argc, argv);               \
    }
