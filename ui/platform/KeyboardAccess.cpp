/*
 * Widgets are looked up by object name to set label buddies and accessible names; then one filter
 * object, owned by the window, is installed on the buttons that exist at that moment. The filter
 * turns an unmodified Return or Enter into a click. A button added later gets no filter.
 */
#include "ui/platform/KeyboardAccess.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLabel>
#include <QWidget>

namespace {

QWidget* Named(QWidget* window, const char* name) {
    const QString wanted = QString::fromLatin1(name);
    if (window->objectName() == wanted) {
        return window;
    }
    return window->findChild<QWidget*>(wanted);
}

}  // namespace

KeyboardAccess::KeyboardAccess(QWidget* window) : QObject(window) {
    setObjectName(QStringLiteral("keyboardAccess"));
}

void KeyboardAccess::Prepare(QWidget* window, std::initializer_list<Buddy> buddies,
                             std::initializer_list<Name> names) {
    // An entry whose names match no widget, or whose label is not a QLabel, is passed over
    // silently.
    for (const Buddy& b : buddies) {
        auto* label = qobject_cast<QLabel*>(Named(window, b.label));
        QWidget* control = Named(window, b.control);
        if (label != nullptr && control != nullptr) {
            label->setBuddy(control);
        }
    }
    for (const Name& n : names) {
        if (QWidget* control = Named(window, n.control)) {
            control->setAccessibleName(QString::fromUtf8(n.name));
        }
    }
    auto* access = new KeyboardAccess(window);
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        button->installEventFilter(access);
    }
}

bool KeyboardAccess::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Enter on the number pad carries KeypadModifier; without the mask it would not count as
        // unmodified.
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (button != nullptr && mods == Qt::NoModifier &&
            (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && button->isEnabled()) {
            button->click();
            // The key is used up here, so neither the button nor its parents see it.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
