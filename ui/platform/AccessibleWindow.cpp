/*
 * Window classes are remembered by class name in one set. The factory gives a top-level widget of
 * such a class an interface with the Window role, and returns null for the rest, which leaves them
 * to Qt's other factories.
 */
#include "ui/platform/AccessibleWindow.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QSet>
#include <QString>
#include <QWidget>

namespace {

QSet<QString>& Names() {
    static QSet<QString> names;
    return names;
}

QAccessibleInterface* Frame(const QString& className, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr || !widget->isWindow() || !Names().contains(className)) {
        return nullptr;
    }
    return new QAccessibleWidget(widget, QAccessible::Window);
}

}  // namespace

void AccessibleWindow::Register(const QWidget* window) {
    if (Names().isEmpty()) {
        QAccessible::installFactory(Frame);
    }
    Names().insert(QString::fromLatin1(window->metaObject()->className()));
}
