#pragma once

#include <QWidget>

#include "ui/platform/TwipsRect.h"

class QPushButton;
class QTextEdit;

// The guidelines window: the built-in guidelines document in a read-only view, and a Close
// button (Esc presses it). Modeless and without owner; closing it destroys it.
class frmHelp : public QWidget {
    Q_OBJECT

  public:
    // The places of the two controls, in twips.
    struct Layout {
        TwipsRect RichTextBox1;
        TwipsRect cmdClose;
        bool operator==(const Layout&) const = default;
    };

    // The window's outer size at creation, in twips.
    static constexpr int kOuterWidth = 8670;
    static constexpr int kOuterHeight = 6540;

    static Layout Design();

    // The steps of Resize, in this order, for a client area of innerWidth x innerHeight twips.
    // A step that would give a negative width or height changes nothing; the others always
    // apply. The view's height follows the button's top, so it uses the first step's result.
    static Layout CloseTopStep(Layout layout, int innerWidth, int innerHeight);
    static Layout ViewHeightStep(Layout layout, int innerWidth, int innerHeight);
    static Layout CloseLeftStep(Layout layout, int innerWidth, int innerHeight);
    static Layout ViewWidthStep(Layout layout, int innerWidth, int innerHeight);
    // All four steps: the button keeps 120 twips from the right and bottom edges, the view fills
    // the rest with 120 twips above the button and from the right edge.
    static Layout Resized(Layout layout, int innerWidth, int innerHeight);

    explicit frmHelp(QWidget* parent = nullptr);

    // For tests: the layout the window applied last.
    const Layout& CurrentLayout() const { return layout_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void Resize();

    Layout layout_ = Design();

    QTextEdit* RichTextBox1 = nullptr;
    QPushButton* cmdClose = nullptr;
};
