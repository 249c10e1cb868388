/*
 * Shows the stored header and footer in two plain-text boxes and hands the edited texts back to
 * the settings when OK is clicked. The constructor reads both texts, keeps them as they were, and
 * fills the boxes through ToEditor. OK passes each kept text together with its box to FromEditor,
 * whose result goes to the settings. Each box must therefore stay paired with the text it was
 * filled from.
 */
#include "ui/windows/frmHeaderFooter.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>

#include "report/settings/Settings.h"
#include "ui/platform/KeyboardAccess.h"
#include "ui/platform/MakeControl.h"
#include "ui/platform/Twips.h"
#include "ui/windows/HeaderFooterText.h"

namespace {

QPlainTextEdit* HtmlBox(QWidget* parent, const char* name, const TwipsRect& place) {
    auto* box = MakeControl<QPlainTextEdit>(parent, name, place);
    // Lines do not wrap: the snippets are HTML, read line by line.
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the next control instead of typing a tab character, so the keyboard can
    // leave the box.
    box->setTabChangesFocus(true);
    return box;
}

// Qt makes push buttons in a dialog auto-default unless told otherwise, so both flags are cleared
// here.
QPushButton* Button(QWidget* parent, const char* name, const TwipsRect& place,
                    const QString& text) {
    auto* button = MakeControl<QPushButton>(parent, name, place, text);
    // Neither button takes Enter: in a text box it starts a new line.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

}  // namespace

frmHeaderFooter::frmHeaderFooter(qm::Settings& settings, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::CustomizeWindowHint),
      settings_(settings) {
    setObjectName(QStringLiteral("frmHeaderFooter"));
    setWindowTitle(QStringLiteral("Set Header and Footer"));
    setModal(true);
    // The size is fixed because the controls below sit at constant places in twips, 1440 to the
    // inch. The boxes end at 840 + 5175 = 6015, which leaves 120 of the 6135 as right margin.
    setFixedSize(Twips::SizeToPixels(6135, 3405));

    Label1 = MakeControl<QLabel>(this, "Label1", {120, 240, 855, 255}, QStringLiteral("Header:"));
    txtHeader = HtmlBox(this, "txtHeader", {840, 240, 5175, 1125});
    Label2 = MakeControl<QLabel>(this, "Label2", {120, 1560, 855, 255}, QStringLiteral("Footer:"));
    txtFooter = HtmlBox(this, "txtFooter", {840, 1560, 5175, 1125});
    cmdOK = Button(this, "cmdOK", {3960, 2880, 975, 375}, QStringLiteral("&OK"));
    cmdCancel = Button(this, "cmdCancel", {5040, 2880, 975, 375}, QStringLiteral("&Cancel"));
    connect(cmdOK, &QPushButton::clicked, this, &frmHeaderFooter::OK);
    // Esc and the close box reject the dialog too, which stores nothing.
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    storedHeader_ = settings_.Header();
    storedFooter_ = settings_.Footer();
    txtHeader->setPlainText(ToEditor(storedHeader_));
    txtFooter->setPlainText(ToEditor(storedFooter_));
    txtHeader->setFocus();
    // These names must match the ones given to MakeControl above.
    KeyboardAccess::Prepare(this, {{"Label1", "txtHeader"}, {"Label2", "txtFooter"}},
                            {{"txtHeader", "Header"},
                             {"txtFooter", "Footer"},
                             {"cmdOK", "OK"},
                             {"cmdCancel", "Cancel"}});
}

QString frmHeaderFooter::ToEditor(const std::string& stored) {
    return HeaderFooterText::ToEditor(stored);
}

std::string frmHeaderFooter::FromEditor(const std::string& stored, const QPlainTextEdit& box) {
    // The raw text keeps non-breaking spaces as typed; only the editor's own line and paragraph
    // separators are line breaks.
    QString text = box.document()->toRawText();
    // Enter starts a new paragraph and Shift+Enter a new line within one; both become a single \n
    // before the comparison with the stored text.
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return HeaderFooterText::ToStored(stored, text);
}

void frmHeaderFooter::OK() {
    settings_.SetHeader(FromEditor(storedHeader_, *txtHeader));
    settings_.SetFooter(FromEditor(storedFooter_, *txtFooter));
    // Closing comes last, after both texts have been handed to the settings.
    accept();
}
