/*
 * Builds the modal about box and keeps its licence text and button inside whatever client area the
 * window frame leaves. The constructor creates the controls at fixed places in twips, then asks
 * for the outer size. On a resize the client size goes back to twips and through Fitted, and the
 * result places the two controls that reach the edges. Fitted starts from the design constants and
 * keeps no state, so a larger area restores the design places.
 */
#include "ui/windows/frmAbout.h"

#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>

#include <algorithm>

#include "ui/platform/AppLook.h"
#include "ui/platform/KeyboardAccess.h"
#include "ui/platform/MakeControl.h"
#include "ui/platform/ModalWindow.h"
#include "ui/platform/OuterSize.h"
#include "ui/platform/Twips.h"

namespace {

// The design places of the two controls that reach the edges.
constexpr TwipsRect kLicenseDesign = {120, 1200, 5655, 2535};
constexpr TwipsRect kOkDesign = {5880, 120, 1020, 345};

const char* const kRights = "Copyright \u00a9 2026 the authors of the Quillmark project.";

// Line breaks stand only between paragraphs; the box wraps each paragraph to the width it has.
const char* const kLicence =
    "Quillmark turns the comment blocks of Visual Basic and ASP sources into HTML pages.\n"
    "\n"
    "You may use this program for any purpose, copy it, give it to others and change it, as "
    "long as this notice and the rights notice above stay with every copy, changed or not.\n"
    "\n"
    "The program is provided as it is, without any warranty, express or implied, including "
    "that it is fit for a particular purpose. Its authors are not liable for any loss or "
    "damage that comes from using it.\n"
    "\n"
    "The pages it writes are made from your own sources and belong to you.";

// One element of the etched rule under the title: a white line with a grey one over it looks
// sunken.
void Rule(QWidget* parent, int index, const QColor& colour, int leftTwips, int rightTwips,
          int heightPixels) {
    auto* line = new QFrame(parent);
    line->setObjectName(QStringLiteral("Line1"));
    line->setProperty("index", index);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, colour);
    line->setPalette(palette);
    // A plain frame does not paint its Window colour unless this is on, and the line would not
    // show.
    line->setAutoFillBackground(true);
    // Both ends are converted to pixels before subtracting, and the 1 makes the right end's pixel
    // column part of the line.
    const int left = Twips::ToPixelsX(leftTwips);
    line->setGeometry(left, Twips::ToPixelsY(1080), Twips::ToPixelsX(rightTwips) - left + 1,
                      heightPixels);
}

}  // namespace

frmAbout::frmAbout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::CustomizeWindowHint) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowIcon(AppLook::ProgramIcon());
    AppLook::UseControlFont(this);
    setModal(true);
    ModalWindow::KeepShown(this);

    Label1 = MakeControl<QLabel>(this, "Label1", {120, 240, 2775, 255},
                                 QStringLiteral("Quillmark project"));
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    lblVersion = MakeControl<QLabel>(this, "lblVersion", {120, 480, 2805, 225});
    // The sign in kRights must be UTF-8 in the compiled literal for this decoding to give it back.
    Label2 = MakeControl<QLabel>(this, "Label2", {120, 720, 4575, 255}, QString::fromUtf8(kRights));

    // The white line goes first because later siblings are stacked above earlier ones: the grey
    // one hides its upper pixel row and leaves the lower one white.
    Rule(this, 0, Qt::white, 120, 5669, 2);
    Rule(this, 1, QColor(128, 128, 128), 120, 5684, 1);

    txtLicense = MakeControl<QPlainTextEdit>(this, "txtLicense", kLicenseDesign);
    txtLicense->setPlainText(QString::fromUtf8(kLicence));
    // Locked: it scrolls and can be selected and copied, and lets Enter and Esc reach the box.
    txtLicense->setReadOnly(true);
    // This has to follow setReadOnly, which resets the interaction flags and would drop selection
    // by keyboard.
    txtLicense->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    txtLicense->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    cmdOK = MakeControl<QPushButton>(this, "cmdOK", kOkDesign, QStringLiteral("OK"));
    cmdOK->setDefault(true);
    // Esc rejects the dialog, which closes it just as OK does.
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    // Load.
    setWindowTitle(QStringLiteral("About ") + AppLook::ProductName());
    lblVersion->setText(QStringLiteral("Version ") + AppLook::VersionText());
    cmdOK->setFocus();
    // The design size is the outer one: the frame comes off the client area once it is known.
    OuterSize::ApplyFixed(this, Twips::SizeToPixels(kOuterWidth, kOuterHeight));
    KeyboardAccess::Prepare(this, {}, {{"txtLicense", "License"}, {"cmdOK", "OK"}});
}

// The design places need 6960 by 3855 twips inside, so the outer size of 7005 by 3900 leaves 45
// each way for the frame.
frmAbout::Layout frmAbout::Fitted(int innerWidth, int innerHeight) {
    constexpr int kMargin = 120;
    constexpr int kEdge = 60;
    Layout l{kLicenseDesign, kOkDesign};
    l.cmdOK.left = std::min(l.cmdOK.left, innerWidth - kEdge - l.cmdOK.width);
    const int gap = kOkDesign.left - (kLicenseDesign.left + kLicenseDesign.width);
    // Uses the button's new left, so the button is placed first. At an inner width of 6900 the
    // button moves from 5880 to 5820 and, with the gap of 105, the box narrows from 5655 to 5595.
    l.txtLicense.width =
        std::max(0, std::min(l.txtLicense.width, l.cmdOK.left - gap - l.txtLicense.left));
    // An inner height of 3500 gives 3500 - 1200 - 120 = 2180; the outer max stops a negative
    // height in a very low window.
    l.txtLicense.height =
        std::max(0, std::min(l.txtLicense.height, innerHeight - l.txtLicense.top - kMargin));
    return l;
}

void frmAbout::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    const Layout l = Fitted(Twips::FromPixelsX(width()), Twips::FromPixelsY(height()));
    Twips::Place(txtLicense, l.txtLicense);
    Twips::Place(cmdOK, l.cmdOK);
}
