// Every window from the keyboard and with a screen reader: Enter on a focused button presses
// it, each label is the buddy of its box, every control has a name to be announced by, and the
// guidelines view scrolls by keys without showing a text caret.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <memory>

#include "tests/support/MemorySettings.h"
#include "tests/support/RecordingPrompts.h"
#include "tests/support/ScriptedFileDialogs.h"
#include "tests/ui/UiTest.h"
#include "ui/windows/frmAbout.h"
#include "ui/windows/frmFileList.h"
#include "ui/windows/frmHeaderFooter.h"
#include "ui/windows/frmHelp.h"
#include "ui/windows/frmQuillmark.h"

namespace {

// An object without an accessibility interface gives an empty name, so a caller that requires a
// name fails for it just as it does for a control nobody named.
QString AccessibleName(QObject* o) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(o);
    return a == nullptr ? QString() : a->text(QAccessible::Name);
}

// The label a screen reader reads for a control, through the label relation.
QString AccessibleLabel(QWidget* w) {
    // The text comes back as the label holds it, colon included: "Source:" for the source box. No
    // interface, no label relation, or a related object that is not a QLabel all end in an empty
    // string, which is what the rows without a label expect.
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    if (a == nullptr) {
        return {};
    }
    for (const auto& [other, relation] : a->relations(QAccessible::Label)) {
        if (auto* label = qobject_cast<QLabel*>(other->object())) {
            return label->text();
        }
    }
    return {};
}

// The controls of a window a person reaches: its named widgets but the decoration.
QList<QWidget*> Controls(QWidget* window) {
    QList<QWidget*> controls;
    // The search goes through all levels of children, not only the direct ones. The list holds
    // plain pointers that the window still owns, so it must not outlive the window.
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // Lists and text boxes come in through QAbstractScrollArea. Plain containers and bare
        // frames match none of these types and are left out; labels are kept although they take no
        // focus, since a screen reader reads them too.
        const bool control = qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w) ||
                             qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
                             qobject_cast<QAbstractScrollArea*>(w) ||
                             qobject_cast<QWebEngineView*>(w);
        // Widgets that Qt creates for its own use either have no object name or one that starts
        // with "qt_"; a window's author has no say in how those are announced.
        if (control && !w->objectName().isEmpty() && !w->objectName().startsWith("qt_")) {
            controls << w;
        }
    }
    return controls;
}

}  // namespace

// QTest runs the private slots on one object, and a slot ending in _data supplies the rows for the
// slot of the same name. Each case opens its own window and destroys it on return, while the
// members live on from row to row.
class tst_Keyboard : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void enterPressesTheFocusedButton_data();
    void enterPressesTheFocusedButton();
    void enterInAHeaderBoxStillBreaksTheLine();
    void labelsAndNames_data();
    void labelsAndNames();
    void everyControlHasAName_data();
    void everyControlHasAName();
    void guidelinesViewShowsNoCaret();
    void rolesAsAScreenReaderReadsThem_data();
    void rolesAsAScreenReaderReadsThem();
    void onlyShownWindowsAreListed();
    void previewDocumentHasAName();

  private:
    std::unique_ptr<QWidget> Open(const QString& window);

    // Shared by all cases and rows, so messages recorded for one row are still there in the next
    // unless a case clears them.
    qm::test::RecordingPrompts prompts_;
    qm::test::ScriptedFileDialogs dialogs_;
    qm::test::MemorySettings settings_;
};

// The switch is appended to whatever flags the environment already holds, so those stay in force;
// with none set, the value is just the switch after a blank.
void tst_Keyboard::initTestCase() {
    // The browser pane builds the tree a screen reader reads only once one asks for it; here
    // it is asked for from the start, before the first pane.
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
            qgetenv("QTWEBENGINE_CHROMIUM_FLAGS") + " --force-renderer-accessibility");
}

// Builds the window with that class name, shows it and waits for it to become active, because
// keyboard focus counts only in an active window. The caller owns the result. A name that matches
// none of the branches gives frmHelp.
std::unique_ptr<QWidget> tst_Keyboard::Open(const QString& window) {
    std::unique_ptr<QWidget> w;
    if (window == QLatin1String("frmQuillmark")) {
        w = std::make_unique<frmQuillmark>(prompts_, dialogs_, settings_);
    } else if (window == QLatin1String("frmFileList")) {
        w = std::make_unique<frmFileList>(prompts_, dialogs_, settings_, nullptr);
    } else if (window == QLatin1String("frmHeaderFooter")) {
        w = std::make_unique<frmHeaderFooter>(settings_);
    } else if (window == QLatin1String("frmAbout")) {
        w = std::make_unique<frmAbout>();
    } else {
        w = std::make_unique<frmHelp>();
        // With this attribute set, closing the window would delete it, as in the row that presses
        // cmdClose, and the unique_ptr would then delete it a second time.
        w->setAttribute(Qt::WA_DeleteOnClose, false);  // the test owns it
    }
    w->show();
    // Only a warning, since a failing QVERIFY returns without a value and cannot be used in a
    // function that returns one. The focus checks in the cases decide whether it matters.
    if (!QTest::qWaitForWindowActive(w.get())) {
        qWarning("%s did not become active", qPrintable(window));
    }
    return w;
}

void tst_Keyboard::enterPressesTheFocusedButton_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    // Six buttons with two keys each make twelve rows. Return is the key of the main block, Enter
    // the one on the numeric keypad, and Qt reports them as different keys.
    for (const int key : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
        const char* k = key == Qt::Key_Return ? "Return" : "Enter";
        QTest::addRow("project window, Clear, %s", k) << "frmFileList"
                                                      << "cmdClear" << key;
        QTest::addRow("project window, Generate, %s", k) << "frmFileList"
                                                         << "cmdGenerate" << key;
        QTest::addRow("guidelines, Close, %s", k) << "frmHelp"
                                                  << "cmdClose" << key;
        QTest::addRow("header and footer, OK, %s", k) << "frmHeaderFooter"
                                                      << "cmdOK" << key;
        QTest::addRow("header and footer, Cancel, %s", k) << "frmHeaderFooter"
                                                          << "cmdCancel" << key;
        QTest::addRow("about, OK, %s", k) << "frmAbout"
                                          << "cmdOK" << key;
    }
}

void tst_Keyboard::enterPressesTheFocusedButton() {
    QFETCH(QString, window);
    QFETCH(QString, button);
    QFETCH(int, key);
    std::unique_ptr<QWidget> w = Open(window);
    auto* b = w->findChild<QPushButton*>(button);
    QVERIFY(b != nullptr);
    // The spy must exist before the key is sent, as it counts only the signals emitted after its
    // creation.
    QSignalSpy clicked(b, &QAbstractButton::clicked);
    b->setFocus();
    QCOMPARE(QApplication::focusWidget(), b);
    // A real keypad Enter arrives with the keypad modifier, so the simulated one carries it too.
    const Qt::KeyboardModifiers mods = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
    // Without this, the second Generate row would still find the message of the first and count 2
    // instead of 1.
    prompts_.messages.clear();

    QTest::keyClick(b, Qt::Key(key), mods);

    // Exactly one click: 0 means the key was ignored, 2 that both the button and some other
    // handler of the key pressed it.
    QCOMPARE(clicked.count(), 1);
    if (button == QLatin1String("cmdGenerate")) {
        QCOMPARE(prompts_.messages.size(), 1u);  // "Please choose some files."
    }
}

void tst_Keyboard::enterInAHeaderBoxStillBreaksTheLine() {
    std::unique_ptr<QWidget> w = Open(QStringLiteral("frmHeaderFooter"));
    auto* header = w->findChild<QPlainTextEdit*>(QStringLiteral("txtHeader"));
    header->setFocus();
    QTest::keyClicks(header, QStringLiteral("a"));
    QTest::keyClick(header, Qt::Key_Return);
    // A Return that got past the box to a default button could have closed the window; that it is
    // still visible shows the box kept the key.
    QVERIFY(w->isVisible());
    // The exact comparison relies on the box being empty when the window opens.
    QCOMPARE(header->toPlainText(), QStringLiteral("a\n"));
}

// An empty label column is a check of its own: the control must have no label relation at all.
void tst_Keyboard::labelsAndNames_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("label");
    QTest::newRow("source box") << "frmQuillmark"
                                << "txtFileName"
                                << "Source"
                                << "Source:";
    QTest::newRow("report pane") << "frmQuillmark"
                                 << "wbOutput"
                                 << "Report"
                                 << "Report:";
    // A list tells no label of its own; its name says what it holds.
    QTest::newRow("file list") << "frmFileList"
                               << "lstFiles"
                               << "Files"
                               << "";
    QTest::newRow("root path") << "frmFileList"
                               << "txtRootPath"
                               << "Root Path"
                               << "Root Path:";
    QTest::newRow("output path") << "frmFileList"
                                 << "txtOutputPath"
                                 << "Output Path"
                                 << "Output Path:";
    // On this desktop a drop-down is announced by its label and its choice.
    QTest::newRow("file filter") << "frmFileList"
                                 << "cboFileFilter"
                                 << "Visual Basic (*.frm, *.bas, *.cls, *.ctl)"
                                 << "File Filter:";
    QTest::newRow("header") << "frmHeaderFooter"
                            << "txtHeader"
                            << "Header"
                            << "Header:";
    QTest::newRow("footer") << "frmHeaderFooter"
                            << "txtFooter"
                            << "Footer"
                            << "Footer:";
    QTest::newRow("guidelines") << "frmHelp"
                                << "RichTextBox1"
                                << "Guidelines"
                                << "";
    QTest::newRow("licence") << "frmAbout"
                             << "txtLicense"
                             << "License"
                             << "";
}

void tst_Keyboard::labelsAndNames() {
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QString, name);
    QFETCH(QString, label);
    std::unique_ptr<QWidget> w = Open(window);
    auto* c = w->findChild<QWidget*>(control);
    QVERIFY(c != nullptr);
    QCOMPARE(AccessibleName(c), name);
    // An empty result here does mean that there is no label, not that the interface is missing:
    // the name compared just before is not empty in any row, and a control without an interface
    // would have failed there.
    QCOMPARE(AccessibleLabel(c), label);
}

void tst_Keyboard::everyControlHasAName_data() {
    QTest::addColumn<QString>("window");
    for (const char* w :
         {"frmQuillmark", "frmFileList", "frmHeaderFooter", "frmAbout", "frmHelp"}) {
        QTest::newRow(w) << QString::fromLatin1(w);
    }
}

void tst_Keyboard::everyControlHasAName() {
    QFETCH(QString, window);
    std::unique_ptr<QWidget> w = Open(window);
    const QList<QWidget*> controls = Controls(w.get());
    // Guards against a loop over nothing, which would pass without having checked a single
    // control.
    QVERIFY(!controls.isEmpty());
    for (QWidget* c : controls) {
        QVERIFY2(!AccessibleName(c).isEmpty(), qPrintable(c->objectName()));
    }
    // The folder buttons inside the path boxes, which have no object name of their own.
    for (QToolButton* b : w->findChildren<QToolButton*>()) {
        // A tool button whose parent is a line edit is how QLineEdit shows an action added to it.
        // Controls() skips these for want of an object name, so they are checked here.
        if (qobject_cast<QLineEdit*>(b->parentWidget()) != nullptr) {
            QCOMPARE(AccessibleName(b), QStringLiteral("Choose Folder"));
        }
    }
}

void tst_Keyboard::guidelinesViewShowsNoCaret() {
    // A caret that does not blink is drawn all the time it is shown.
    const int flash = QApplication::cursorFlashTime();
    // The flash time belongs to the whole application, so the old value is kept and put back
    // before the images are compared, as a failed comparison leaves the function at once.
    QApplication::setCursorFlashTime(0);
    std::unique_ptr<QWidget> w = Open(QStringLiteral("frmHelp"));
    auto* view = w->findChild<QTextEdit*>(QStringLiteral("RichTextBox1"));
    auto* close = w->findChild<QPushButton*>(QStringLiteral("cmdClose"));
    close->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), close);
    // The rectangle is in viewport coordinates, like the grab, and is widened by 2 pixels on each
    // side so that a caret drawn slightly off still falls inside. It is taken once, so both images
    // show the same spot.
    const QRect caret = view->cursorRect().adjusted(-2, -2, 2, 2);
    const QImage unfocused = view->viewport()->grab(caret).toImage();

    view->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), view);
    const QImage focused = view->viewport()->grab(caret).toImage();
    QApplication::setCursorFlashTime(flash);
    QCOMPARE(focused, unfocused);

    // The keys still scroll the view.
    QScrollBar* bar = view->verticalScrollBar();
    // The view has to start at the top, or the next check would prove nothing about the Down key.
    QCOMPARE(bar->value(), 0);
    QTest::keyClick(view, Qt::Key_Down);
    QVERIFY(bar->value() > 0);
    QTest::keyClick(view, Qt::Key_PageDown);
    const int afterPage = bar->value();
    // More than a single step from the top, so Page Down moved the view by more than one line's
    // worth.
    QVERIFY(afterPage > bar->singleStep());
    // Both forms of Home are sent, and it is enough that the view ends up higher than after Page
    // Down.
    QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_Home);
    QVERIFY(bar->value() < afterPage);
}

// The roles a screen reader reads: the about box's etched rule is a separator, not an unnamed
// frame, and the guidelines are a read-only text that it reads line by line, not a label.
void tst_Keyboard::rolesAsAScreenReaderReadsThem_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("role");
    QTest::newRow("about box's etched rule") << "frmAbout"
                                             << "Line1" << int(QAccessible::Separator);
    QTest::newRow("guidelines") << "frmHelp"
                                << "RichTextBox1" << int(QAccessible::EditableText);
    QTest::newRow("licence") << "frmAbout"
                             << "txtLicense" << int(QAccessible::EditableText);
}

void tst_Keyboard::rolesAsAScreenReaderReadsThem() {
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(int, role);
    std::unique_ptr<QWidget> w = Open(window);
    // Several widgets may share one object name, so all that are found must have the role.
    const QList<QWidget*> found = w->findChildren<QWidget*>(control);
    QVERIFY(!found.isEmpty());
    for (QWidget* c : found) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(c);
        QVERIFY(a != nullptr);
        QCOMPARE(int(a->role()), role);
        // The role says editable even for a text that cannot be changed; the readOnly state tells
        // the two apart. The minimum of 100 characters shows that the real text can be read
        // through the interface, not an empty box.
        if (role == QAccessible::EditableText) {
            QVERIFY(a->state().readOnly);
            QVERIFY(a->textInterface() != nullptr);
            QVERIFY(a->textInterface()->characterCount() > 100);
        }
    }
}

// The application lists the windows a user can reach: the shown ones, whatever the browser
// pane keeps hidden for itself.
void tst_Keyboard::onlyShownWindowsAreListed() {
    std::unique_ptr<QWidget> main = Open(QStringLiteral("frmQuillmark"));
    QAccessibleInterface* app = QAccessible::queryAccessibleInterface(qApp);
    QVERIFY(app != nullptr);
    QStringList listed;
    for (int i = 0; i < app->childCount(); ++i) {
        QAccessibleInterface* window = app->child(i);
        QVERIFY(window != nullptr);
        QVERIFY2(!window->state().invisible, qPrintable(window->text(QAccessible::Name)));
        // Looking a child up by index and asking for its index must agree, since a screen reader
        // moves through the tree in both directions.
        QCOMPARE(app->indexOfChild(window), i);
        listed << window->text(QAccessible::Name);
    }
    // Comparing the whole list fails for a second window as well as for a missing one, and prints
    // the names found.
    QCOMPARE(listed, QStringList{QStringLiteral("Quillmark 2.0.5")});
}

// The pane's document is named, also the empty one shown before the first parse.
void tst_Keyboard::previewDocumentHasAName() {
    // Makes Qt behave as if a screen reader were connected, and comes before the window is opened
    // so that the pane is created in that state.
    QAccessible::setActive(true);
    std::unique_ptr<QWidget> main = Open(QStringLiteral("frmQuillmark"));
    auto* pane = main->findChild<QWebEngineView*>(QStringLiteral("wbOutput"));
    QVERIFY(pane != nullptr);
    // Asks for the interface and its children afresh on each call, because the document turns up
    // only some time after the pane is shown. The marker text keeps "no document yet" apart from a
    // document with an empty name.
    const auto documentName = [pane]() -> QString {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(pane);
        for (int i = 0; a != nullptr && i < a->childCount(); ++i) {
            QAccessibleInterface* c = a->child(i);
            if (c != nullptr && c->role() == QAccessible::WebDocument) {
                return c->text(QAccessible::Name);
            }
        }
        return QStringLiteral("<no document>");
    };
    // Calls the lambda again and again until the name fits, for at most 20 seconds, as the browser
    // engine builds its tree in another process.
    QTRY_COMPARE_WITH_TIMEOUT(documentName(), QStringLiteral("Report"), 20000);
    QAccessible::setActive(false);
}

QM_UI_TEST_MAIN(tst_Keyboard)
#include "tst_Keyboard.moc"
