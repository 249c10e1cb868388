#pragma once

#include <QPlainTextEdit>
#include <QString>

// The main window's hidden copy of the current source. Its text goes into the document only
// when someone looks: when the box is shown (it never is) or its text is asked for. Until then
// it is kept as given, which spares laying out every line of the file, seconds for a source of
// a million lines, on every Parse.
class SourceBox : public QPlainTextEdit {
    Q_OBJECT

  public:
    explicit SourceBox(QWidget* parent = nullptr) : QPlainTextEdit(parent) {}

    // Replaces the text.
    void SetText(QString text);
    // For tests: the text the box holds, as the document gives it back.
    QString Text();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void Fill();

    QString pending_;
    bool filled_ = true;
};
