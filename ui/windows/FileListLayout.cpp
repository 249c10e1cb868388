/*
 * Works out where each control goes as plain arithmetic on a copy, without touching a widget.
 * Resized starts from the places it is called on, so the caller keeps each result and resizes that
 * one next. Positions are overwritten on every call; only a width or height can be refused and
 * carried over.
 */
#include "ui/windows/FileListLayout.h"

#include <cmath>

namespace {

// A control refuses a negative width or height and keeps the one it had.
void SetWidth(TwipsRectF& r, float width) {
    if (width >= 0) {
        r.width = width;
    }
}

void SetHeight(TwipsRectF& r, float height) {
    if (height >= 0) {
        r.height = height;
    }
}

int Round(float twips) {
    // lround takes halves away from zero: 120.5 gives 121.
    return static_cast<int>(std::lround(twips));
}

}  // namespace

TwipsRect TwipsRectF::Rounded() const {
    return {Round(left), Round(top), Round(width), Round(height)};
}

FileListLayout FileListLayout::Design() {
    FileListLayout d;
    d.Label1 = {120, 0, 4575, 255};
    d.lstFiles = {120, 240, 6615, 5130};
    d.lblRootPath = {120, 5520, 975, 255};
    d.txtRootPath = {1320, 5520, 5415, 285};
    d.lblOutputPath = {120, 5880, 975, 255};
    d.txtOutputPath = {1320, 5880, 5415, 285};
    d.lblFileFilter = {120, 6720, 855, 255};
    d.cboFileFilter = {960, 6720, 3255, 315};
    d.cmdClear = {4680, 6720, 975, 375};
    d.cmdGenerate = {5760, 6720, 975, 375};
    return d;
}

FileListLayout FileListLayout::Resized(float SW, float SH) const {
    FileListLayout n = *this;
    n.lstFiles.left = 120;
    SetWidth(n.lstFiles, SW - 240);
    n.cmdGenerate.left = SW - n.cmdGenerate.width - 120;
    n.cmdGenerate.top = SH - n.cmdGenerate.height - 120;
    n.cmdClear.top = n.cmdGenerate.top;
    n.cmdClear.left = n.cmdGenerate.left - n.cmdClear.width - 120;
    n.lblFileFilter.top = n.cmdGenerate.top;
    n.cboFileFilter.top = n.cmdGenerate.top;
    n.txtOutputPath.top = n.cmdGenerate.top - n.txtOutputPath.height - 120;
    n.txtRootPath.top = n.txtOutputPath.top - n.txtRootPath.height - 120;
    n.lblOutputPath.top = n.txtOutputPath.top;
    n.lblRootPath.top = n.txtRootPath.top;
    // An inner height of 7000 from the design places puts the buttons at 6505, the output box at
    // 6100 and the root box at 5695, which leaves the list 5695 - 120 - 240 = 5335.
    SetHeight(n.lstFiles, n.txtRootPath.top - 120 - n.lstFiles.top);
    SetWidth(n.txtRootPath, SW - n.txtRootPath.left - 120);
    // Copies the width the root box ended with, refused or not, so both boxes stay equally wide.
    SetWidth(n.txtOutputPath, n.txtRootPath.width);
    return n;
}
