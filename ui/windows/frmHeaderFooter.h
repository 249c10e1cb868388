#pragma once

#include <QDialog>
#include <QString>

#include <string>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace qm {
class Settings;
}

// Edits the header and the footer that every page gets. Created afresh for each showing, so it
// always opens with the stored texts; only OK stores them.
class frmHeaderFooter : public QDialog {
    Q_OBJECT

  public:
    explicit frmHeaderFooter(qm::Settings& settings, QWidget* parent = nullptr);

    // A stored text as the editor shows it, and the text to store for what a box holds now:
    // the stored bytes wherever the user left them, CR LF for the line breaks typed.
    static QString ToEditor(const std::string& stored);
    static std::string FromEditor(const std::string& stored, const QPlainTextEdit& box);

  private slots:
    void OK();

  private:
    qm::Settings& settings_;
    // The texts as they were read, to be written back unchanged where they were not edited.
    std::string storedHeader_;
    std::string storedFooter_;
    QLabel* Label1 = nullptr;
    QPlainTextEdit* txtHeader = nullptr;
    QLabel* Label2 = nullptr;
    QPlainTextEdit* txtFooter = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
};
