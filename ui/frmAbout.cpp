/*
 * Builds the modal box that shows the product's name, version, rights notice and licence. The
 * constructor does all the work: it places the controls at fixed positions given in twips, draws
 * the rule from two thin frames, then fills in the title and version and gives OK the focus.
 */
#include "ui/frmAbout.h"

#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>

#include "ui/KeyboardAccess.h"
#include "ui/WindowServices.h"

namespace {

const char* const kRights = "Copyright \u00a9 2026 the authors of the Quillmark project.";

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

QLabel* Text(QWidget* parent, const char* name, const QString& text, const TwipsRect& place) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    WindowServices::Place(label, place);
    return label;
}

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
    // A child widget does not paint its palette background by itself; without this the colour
    // would not show.
    line->setAutoFillBackground(true);
    const int left = WindowServices::TwipsToPixelsX(leftTwips);
    // The right edge is included: if the twips come out as 8 and 378, the width is 378 - 8 + 1 =
    // 371, covering pixels 8 to 378.
    line->setGeometry(left, WindowServices::TwipsToPixelsY(1080),
                      WindowServices::TwipsToPixelsX(rightTwips) - left + 1, heightPixels);
}

}  // namespace

// CustomizeWindowHint turns off the default title bar hints, which leaves the title and the close
// button alone.
frmAbout::frmAbout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::CustomizeWindowHint) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowIcon(WindowServices::ProgramIcon());
    setModal(true);
    setFixedSize(WindowServices::SizeToPixels(7005, 3900));

    Label1 = Text(this, "Label1", QStringLiteral("Quillmark project"), {120, 240, 2775, 255});
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    lblVersion = Text(this, "lblVersion", QString(), {120, 480, 2805, 225});
    Label2 = Text(this, "Label2", QString::fromUtf8(kRights), {120, 720, 4575, 255});

    // The white line must come first: a later sibling is stacked above an earlier one, so the
    // one-pixel grey covers the upper of the two white rows and leaves the lower one visible.
    Rule(this, 0, Qt::white, 120, 5669, 2);
    Rule(this, 1, QColor(128, 128, 128), 120, 5684, 1);

    txtLicense = new QPlainTextEdit(this);
    txtLicense->setObjectName(QStringLiteral("txtLicense"));
    txtLicense->setPlainText(QString::fromUtf8(kLicence));
    // Locked: it scrolls and can be selected and copied, and lets Enter and Esc reach the box.
    txtLicense->setReadOnly(true);
    txtLicense->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    txtLicense->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    WindowServices::Place(txtLicense, {120, 1200, 5655, 2535});

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    WindowServices::Place(cmdOK, {5880, 120, 1020, 345});
    // Esc rejects the dialog, which closes it just as OK does.
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    // Load.
    setWindowTitle(QStringLiteral("About ") + WindowServices::ProductName());
    lblVersion->setText(QStringLiteral("Version ") + WindowServices::VersionText());
    // The licence box comes earlier in the tab order, so OK is given the focus explicitly.
    cmdOK->setFocus();
    KeyboardAccess::Prepare(this, {}, {{"txtLicense", "License"}, {"cmdOK", "OK"}});
}
