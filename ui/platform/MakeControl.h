#pragma once

#include <QString>

#include <utility>

#include "ui/platform/Twips.h"

// Every control of a window is made here: a child of `parent`, named as the window's code and
// its tests find it, at its place in twips. `args` go to the control's constructor ahead of
// the parent, so a label or a button gets its caption with them.
template <typename Control, typename... Args>
Control* MakeControl(QWidget* parent, const char* objectName, const TwipsRect& place,
                     Args&&... args) {
    auto* control = new Control(std::forward<Args>(args)..., parent);
    control->setObjectName(QString::fromLatin1(objectName));
    Twips::Place(control, place);
    return control;
}
