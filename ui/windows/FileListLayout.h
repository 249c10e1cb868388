#pragma once

#include "ui/platform/TwipsRect.h"

// A control's place in twips, in single precision, as the project window computes it.
struct TwipsRectF {
    float left = 0;
    float top = 0;
    float width = 0;
    float height = 0;
    bool operator==(const TwipsRectF&) const = default;

    // Rounded to whole twips, for placing the control.
    TwipsRect Rounded() const;
};

// The places of the project window's controls, in twips.
struct FileListLayout {
    TwipsRectF Label1;
    TwipsRectF lstFiles;
    TwipsRectF lblRootPath;
    TwipsRectF txtRootPath;
    TwipsRectF lblOutputPath;
    TwipsRectF txtOutputPath;
    TwipsRectF lblFileFilter;
    TwipsRectF cboFileFilter;
    TwipsRectF cmdClear;
    TwipsRectF cmdGenerate;

    // The design places.
    static FileListLayout Design();

    // The places for an inner size of the window: the buttons keep 120 twips from the right
    // and bottom edges and between each other, the boxes and their labels stand above them,
    // and the list and the boxes reach to 120 twips from the right edge. The rules run one
    // after the other, each using what the earlier ones left; a rule that would give a
    // negative width or height is skipped, so that control keeps it, and the later rules still
    // apply. Growing the window again therefore restores every place.
    FileListLayout Resized(float SW, float SH) const;

    bool operator==(const FileListLayout&) const = default;
};
