#pragma once

#include "ui/platform/TwipsRect.h"

// The places of the main window's controls that follow the window's size, in twips.
struct MainWindowLayout {
    TwipsRect txtFileName;
    TwipsRect wbOutput;

    // The design places.
    static MainWindowLayout Design();

    // The places for a client area of the given size: the file-name box reaches to 120 twips
    // from the right edge, the browser pane keeps 120 twips on either side and ends 240 twips
    // above the bottom. A rule that would give a negative width or height is skipped, so that
    // control keeps its place; the later rules still apply.
    MainWindowLayout Resized(int innerWidth, int innerHeight) const;

    bool operator==(const MainWindowLayout&) const = default;
};
