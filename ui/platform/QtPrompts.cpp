/*
 * Asks and tells the user things in modal message boxes, holding up the caller until the box is
 * closed. Each box gets its text decoded from bytes and its owner at construction, then goes
 * through Prepare before it runs.
 */
#include "ui/platform/QtPrompts.h"

#include <QApplication>
#include <QMessageBox>

#include "ui/platform/AppLook.h"
#include "ui/platform/ByteText.h"
#include "ui/platform/ModalWindow.h"

namespace {

// A modal dialog comes before the active window, so a message raised from inside a dialog belongs
// to that dialog. With neither, the result is null and the box has no parent.
QWidget* Owner() {
    if (QWidget* modal = QApplication::activeModalWidget()) {
        return modal;
    }
    return QApplication::activeWindow();
}

QMessageBox::Icon ToQt(qm::MessageIcon icon) {
    switch (icon) {
        case qm::MessageIcon::Information:
            return QMessageBox::Information;
        case qm::MessageIcon::Exclamation:
            return QMessageBox::Warning;
        case qm::MessageIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

// Shown as typed: a path that looks like markup stays a path, and CR LF is one line break.
void Prepare(QMessageBox& box) {
    ModalWindow::KeepShown(&box);
    box.setTextFormat(Qt::PlainText);
    box.setText(box.text().replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

}  // namespace

void QtPrompts::ShowMessage(const std::string& text, qm::MessageIcon icon) {
    QMessageBox box(ToQt(icon), AppLook::ProductName(), ByteText::FromBytes(text), QMessageBox::Ok,
                    Owner());
    Prepare(box);
    box.exec();
}

bool QtPrompts::AskRetry(const std::string& description) {
    QMessageBox box(QMessageBox::NoIcon, AppLook::ProductName(), ByteText::FromBytes(description),
                    QMessageBox::Retry | QMessageBox::Cancel, Owner());
    Prepare(box);
    box.setDefaultButton(QMessageBox::Retry);
    box.setEscapeButton(QMessageBox::Cancel);
    // Esc counts as Cancel, so only the Retry button gives true.
    return box.exec() == QMessageBox::Retry;
}
