#include "ui/WindowServices.h"

#include <unistd.h>

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QWidget>

#include "core/AppInfo.h"

void WindowServices::SetHourglass(QWidget* window, bool on) {
    if (on) {
        window->setCursor(Qt::WaitCursor);
    } else {
        window->unsetCursor();
    }
}

void WindowServices::DoEvents() {
    QCoreApplication::processEvents();
}

void WindowServices::EndProgram() {
    // exit() leaves the loop directly; quit() would first close every window, and a closed
    // window saves its settings.
    QCoreApplication::exit(0);
}

QString WindowServices::ProductName() {
    return QString::fromLatin1(qm::app::kProductName);
}

QString WindowServices::VersionText() {
    return QString::fromStdString(qm::app::VersionText());
}

std::string WindowServices::ExecutableName() {
    return qm::app::ExecutableName();
}

QFont WindowServices::ControlFont() {
    // Liberation Sans has the metrics of the face the places were designed with; any sans
    // serif stands in when it is missing.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(8.25);
    return font;
}

QIcon WindowServices::ProgramIcon() {
#ifdef QM_HAVE_ICON_RESOURCE
    // The resources live in a static library: they must be registered by hand.
    Q_INIT_RESOURCE(quillmark);
#endif
    const QString path = QStringLiteral(":/icons/quillmark.png");
    return QFile::exists(path) ? QIcon(path) : QIcon();
}

void WindowServices::PrepareWebEngine() {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    const QByteArray wanted = ChromiumFlags(flags, ::geteuid() == 0);
    if (wanted != flags) {
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", wanted);
    }
}

QByteArray WindowServices::ChromiumFlags(const QByteArray& flags, bool root) {
    if (!root || flags.split(' ').contains("--no-sandbox")) {
        return flags;
    }
    return flags.isEmpty() ? QByteArray("--no-sandbox") : flags + " --no-sandbox";
}

QString WindowServices::FromBytes(const std::string& bytes) {
    return QFile::decodeName(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

std::string WindowServices::ToBytes(const QString& text) {
    return QFile::encodeName(text).toStdString();
}
