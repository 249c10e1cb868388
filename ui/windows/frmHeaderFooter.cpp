#include "ui/windows/frmHeaderFooter.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QTextDocument>

#include <algorithm>

#include "report/settings/Settings.h"
#include "ui/platform/AppLook.h"
#include "ui/platform/KeyboardAccess.h"
#include "ui/platform/MakeControl.h"
#include "ui/platform/ModalWindow.h"
#include "ui/platform/OuterSize.h"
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

// The space the design keeps above the header box, between the boxes, and between the
// footer box and the buttons.
constexpr int kAbove = 240;
constexpr int kBetween = 195;
constexpr int kMargin = 120;
// The least room between a control and the right edge.
constexpr int kEdge = 60;

}  // namespace

frmHeaderFooter::Layout frmHeaderFooter::Design() {
    return {{120, 240, 855, 255},    {840, 240, 5175, 1125}, {120, 1560, 855, 255},
            {840, 1560, 5175, 1125}, {3960, 2880, 975, 375}, {5040, 2880, 975, 375}};
}

frmHeaderFooter::Layout frmHeaderFooter::Fitted(int innerWidth, int innerHeight) {
    Layout l = Design();
    const int top = std::min(l.cmdOK.top, innerHeight - l.cmdOK.height - kMargin);
    l.cmdOK.top = l.cmdCancel.top = top;
    const int boxes = std::max(0, (top - kMargin - kAbove - kBetween) / 2);
    l.txtHeader.height = l.txtFooter.height = std::min(l.txtFooter.height, boxes);
    l.txtFooter.top = l.Label2.top = l.txtHeader.top + l.txtHeader.height + kBetween;
    // A frame wider than the design's leaves the controls their place where they stay
    // kEdge from the right edge; else the boxes narrow and the buttons move left.
    for (TwipsRect* r : {&l.txtHeader, &l.txtFooter}) {
        r->width = std::max(0, std::min(r->width, innerWidth - kEdge - r->left));
    }
    const int over = l.cmdCancel.left + l.cmdCancel.width + kEdge - innerWidth;
    if (over > 0) {
        l.cmdOK.left -= over;
        l.cmdCancel.left -= over;
    }
    return l;
}

frmHeaderFooter::frmHeaderFooter(qm::Settings& settings, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::CustomizeWindowHint),
      settings_(settings) {
    setObjectName(QStringLiteral("frmHeaderFooter"));
    setWindowTitle(QStringLiteral("Set Header and Footer"));
    AppLook::UseControlFont(this);
    setModal(true);
    ModalWindow::KeepShown(this);

    const Layout d = Design();
    Label1 = MakeControl<QLabel>(this, "Label1", d.Label1, QStringLiteral("Header:"));
    txtHeader = HtmlBox(this, "txtHeader", d.txtHeader);
    Label2 = MakeControl<QLabel>(this, "Label2", d.Label2, QStringLiteral("Footer:"));
    txtFooter = HtmlBox(this, "txtFooter", d.txtFooter);
    cmdOK = Button(this, "cmdOK", d.cmdOK, QStringLiteral("&OK"));
    cmdCancel = Button(this, "cmdCancel", d.cmdCancel, QStringLiteral("&Cancel"));
    // The design size is the outer one: the frame comes off the client area once it is known.
    OuterSize::ApplyFixed(this, Twips::SizeToPixels(kOuterWidth, kOuterHeight));
    connect(cmdOK, &QPushButton::clicked, this, &frmHeaderFooter::OK);
    // Esc and the close box reject the dialog too, which stores nothing.
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    storedHeader_ = settings_.Header();
    storedFooter_ = settings_.Footer();
    txtHeader->setPlainText(ToEditor(storedHeader_));
    txtFooter->setPlainText(ToEditor(storedFooter_));
    txtHeader->setFocus();
    KeyboardAccess::Prepare(this, {{"Label1", "txtHeader"}, {"Label2", "txtFooter"}},
                            {{"txtHeader", "Header"},
                             {"txtFooter", "Footer"},
                             {"cmdOK", "OK"},
                             {"cmdCancel", "Cancel"}});
}

void frmHeaderFooter::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    const Layout l = Fitted(Twips::FromPixelsX(width()), Twips::FromPixelsY(height()));
    Twips::Place(Label1, l.Label1);
    Twips::Place(txtHeader, l.txtHeader);
    Twips::Place(Label2, l.Label2);
    Twips::Place(txtFooter, l.txtFooter);
    Twips::Place(cmdOK, l.cmdOK);
    Twips::Place(cmdCancel, l.cmdCancel);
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
