#pragma once

#include <QObject>

#include <initializer_list>

class QWidget;

// What a window needs beyond its mouse design to be used from the keyboard and with a screen
// reader: each label is the buddy of the control it labels, every control has a name to be
// announced by, and Enter on a focused button presses it, as Space does.
class KeyboardAccess : public QObject {
    Q_OBJECT

  public:
    struct Buddy {
        const char* label;  // object names
        const char* control;
    };
    struct Name {
        const char* control;  // object name
        const char* name;     // as a screen reader announces it
    };

    // For a window whose controls are made; controls are found by their object names.
    static void Prepare(QWidget* window, std::initializer_list<Buddy> buddies,
                        std::initializer_list<Name> names);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    explicit KeyboardAccess(QWidget* window);
};
