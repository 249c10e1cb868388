#include "ui/platform/AppLook.h"

#include <QFile>
#include <QWidget>

#include "core/base/AppInfo.h"

QString AppLook::ProductName() {
    return QString::fromLatin1(qm::app::kProductName);
}

QString AppLook::VersionText() {
    return QString::fromStdString(qm::app::VersionText());
}

QIcon AppLook::ProgramIcon() {
#ifdef QM_HAVE_ICON_RESOURCE
    // The resources live in a static library: they must be registered by hand.
    Q_INIT_RESOURCE(quillmark);
#endif
    const QString path = QStringLiteral(":/icons/quillmark.png");
    return QFile::exists(path) ? QIcon(path) : QIcon();
}

QFont AppLook::ControlFont() {
    // Liberation Sans has the metrics of the face the places were designed with; any sans
    // serif stands in when it is missing.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(8.25);
    return font;
}

void AppLook::UseControlFont(QWidget* window) {
    window->setFont(ControlFont());
}
