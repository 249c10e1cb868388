#include "ui/windows/frmHelp.h"

#include <QFile>
#include <QKeySequence>
#include <QPalette>
#include <QPushButton>
#include <QResizeEvent>
#include <QShortcut>
#include <QTextEdit>

#include "ui/platform/AccessibleWindow.h"
#include "ui/platform/AppLook.h"
#include "ui/platform/KeyboardAccess.h"
#include "ui/platform/MakeControl.h"
#include "ui/platform/OuterSize.h"
#include "ui/platform/Twips.h"
#include "ui/rtf/RtfReader.h"

// The guidelines document, or nothing when the resources were not built in. Outside any
// namespace, as registering the resources asks.
static QByteArray GuidelinesDocument() {
#ifdef QM_HAVE_ICON_RESOURCE
    // The resources live in a static library: they must be registered by hand.
    Q_INIT_RESOURCE(quillmark);
#endif
    QFile file(QStringLiteral(":/guidelines.rtf"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

frmHelp::Layout frmHelp::Design() {
    return {{120, 120, 8415, 5775}, {7560, 6000, 975, 375}};
}

frmHelp::Layout frmHelp::CloseTopStep(Layout layout, int /*innerWidth*/, int innerHeight) {
    layout.cmdClose.top = innerHeight - layout.cmdClose.height - 120;
    return layout;
}

frmHelp::Layout frmHelp::ViewHeightStep(Layout layout, int /*innerWidth*/, int /*innerHeight*/) {
    if (const int h = layout.cmdClose.top - layout.RichTextBox1.top - 120; h >= 0) {
        layout.RichTextBox1.height = h;
    }
    return layout;
}

frmHelp::Layout frmHelp::CloseLeftStep(Layout layout, int innerWidth, int /*innerHeight*/) {
    layout.cmdClose.left = innerWidth - layout.cmdClose.width - 120;
    return layout;
}

frmHelp::Layout frmHelp::ViewWidthStep(Layout layout, int innerWidth, int /*innerHeight*/) {
    if (const int w = innerWidth - layout.RichTextBox1.left - 120; w >= 0) {
        layout.RichTextBox1.width = w;
    }
    return layout;
}

frmHelp::Layout frmHelp::Resized(Layout layout, int innerWidth, int innerHeight) {
    layout = CloseTopStep(layout, innerWidth, innerHeight);
    layout = ViewHeightStep(layout, innerWidth, innerHeight);
    layout = CloseLeftStep(layout, innerWidth, innerHeight);
    return ViewWidthStep(layout, innerWidth, innerHeight);
}

frmHelp::frmHelp(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(QStringLiteral("Help"));
    setWindowIcon(AppLook::ProgramIcon());
    setAttribute(Qt::WA_DeleteOnClose);
    AppLook::UseControlFont(this);
    AccessibleWindow::Register(this);

    // A read-only text view, not a browser: a screen reader reads a browser's text as a label,
    // and the document has no links to follow.
    RichTextBox1 = MakeControl<QTextEdit>(this, "RichTextBox1", layout_.RichTextBox1);
    RichTextBox1->setReadOnly(true);
    // The document has its own colours, chosen on white: the view keeps its white paper and
    // black ink whatever the desktop's palette (a dark theme would put the navy and grey
    // examples on a dark ground).
    QPalette paper = RichTextBox1->palette();
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        paper.setColor(group, QPalette::Base, Qt::white);
        paper.setColor(group, QPalette::Text, Qt::black);
    }
    RichTextBox1->setPalette(paper);
    // Selectable by mouse and copied with Ctrl+C, but with no text caret: keys scroll the view.
    RichTextBox1->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Indents are laid out in the view's own pixels, so they keep their size beside the text on
    // any screen.
    qm::RtfReader::Read(GuidelinesDocument(), *RichTextBox1->document(),
                        RichTextBox1->logicalDpiX() / double(Twips::kPerInch));
    // Filling the document carried the view's cursor to the end; every window starts at the top.
    RichTextBox1->moveCursor(QTextCursor::Start);

    cmdClose =
        MakeControl<QPushButton>(this, "cmdClose", layout_.cmdClose, QStringLiteral("Close"));
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    // The cancel button: Esc presses it from any control of the window.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, cmdClose, &QPushButton::click);

    // The design size is the outer one: the frame comes off the client area once it is known.
    OuterSize::Apply(this, Twips::SizeToPixels(kOuterWidth, kOuterHeight));
    KeyboardAccess::Prepare(this, {}, {{"RichTextBox1", "Guidelines"}, {"cmdClose", "Close"}});
}

void frmHelp::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Resize();
}

void frmHelp::Resize() {
    layout_ = Resized(layout_, Twips::FromPixelsX(width()), Twips::FromPixelsY(height()));
    Twips::Place(RichTextBox1, layout_.RichTextBox1);
    Twips::Place(cmdClose, layout_.cmdClose);
}
