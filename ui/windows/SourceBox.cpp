/*
 * Keeps the newest text in pending_ until showEvent or Text calls Fill, which moves it into the
 * document once.
 */
#include "ui/windows/SourceBox.h"

#include <utility>

void SourceBox::SetText(QString text) {
    // While filled_ is false the document has nothing of the pending text to drop.
    if (filled_ && !document()->isEmpty()) {
        document()->clear();
    }
    pending_ = std::move(text);
    filled_ = false;
}

QString SourceBox::Text() {
    Fill();
    return toPlainText();
}

void SourceBox::showEvent(QShowEvent* event) {
    Fill();
    QPlainTextEdit::showEvent(event);
}

void SourceBox::Fill() {
    if (!filled_) {
        setPlainText(pending_);
        pending_.clear();
        filled_ = true;
    }
}
