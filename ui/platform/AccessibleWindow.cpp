#include "ui/platform/AccessibleWindow.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QApplication>
#include <QFrame>
#include <QSet>
#include <QString>
#include <QWidget>

namespace {

QSet<QString>& Names() {
    static QSet<QString> names;
    return names;
}

// The application with the windows that are shown: a hidden window is nothing a user can
// reach.
class ShownWindows : public QAccessibleApplication {
  public:
    int childCount() const override { return static_cast<int>(Shown().size()); }
    QAccessibleInterface* child(int index) const override { return Shown().value(index); }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return static_cast<int>(Shown().indexOf(child));
    }

  private:
    QList<QAccessibleInterface*> Shown() const {
        QList<QAccessibleInterface*> shown;
        for (int i = 0; i < QAccessibleApplication::childCount(); ++i) {
            QAccessibleInterface* window = QAccessibleApplication::child(i);
            if (window != nullptr && !window->state().invisible) {
                shown.append(window);
            }
        }
        return shown;
    }
};

QAccessibleInterface* Interface(const QString& className, QObject* object) {
    if (object == qApp && className == QLatin1String("QApplication")) {
        return new ShownWindows;
    }
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr) {
        return nullptr;
    }
    if (className == QLatin1String("QFrame") && widget->objectName() == QLatin1String("Line1")) {
        return new QAccessibleWidget(widget, QAccessible::Separator);
    }
    if (widget->isWindow() && Names().contains(className)) {
        return new QAccessibleWidget(widget, QAccessible::Window);
    }
    return nullptr;
}

}  // namespace

void AccessibleWindow::Prepare() {
    static const bool installed = [] {
        QAccessible::installFactory(Interface);
        return true;
    }();
    (void)installed;
}

void AccessibleWindow::Register(const QWidget* window) {
    Prepare();
    Names().insert(QString::fromLatin1(window->metaObject()->className()));
}
