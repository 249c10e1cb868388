#pragma once

#include <QDialog>
#include <QString>

#include <string>

#include "ui/platform/TwipsRect.h"

class QLabel;
class QResizeEvent;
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

    // The dialog's size with its frame, in twips.
    static constexpr int kOuterWidth = 6135;
    static constexpr int kOuterHeight = 3405;

    // Where the controls go in a client area of the given size, in twips. Where the design
    // places fit (120 twips under the buttons), they are kept; a frame that takes more off the
    // design size raises the buttons to 120 twips above the bottom edge and takes the height
    // they need from the two text boxes alike, so the footer box and its label move up; a
    // frame wider than the design's narrows the boxes and moves the buttons left, keeping them
    // 60 twips from the right edge.
    struct Layout {
        TwipsRect Label1, txtHeader, Label2, txtFooter, cmdOK, cmdCancel;
        bool operator==(const Layout&) const = default;
    };
    static Layout Design();
    static Layout Fitted(int innerWidth, int innerHeight);

    // A stored text as the editor shows it, and the text to store for what a box holds now:
    // the stored bytes wherever the user left them, CR LF for the line breaks typed.
    static QString ToEditor(const std::string& stored);
    static std::string FromEditor(const std::string& stored, const QPlainTextEdit& box);

  protected:
    void resizeEvent(QResizeEvent* event) override;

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
