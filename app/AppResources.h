#pragma once
// The application's compiled-in resources (the icon at each size it is drawn in) live in a
// static library, whose registration the linker would drop unless it is asked for. Safe to
// call more than once.

#include <QIcon>

void InitHarmovoResources();

// The application's icon with every size the build rendered from its drawing, so that a
// title bar or a task switcher picks a bitmap made for its size instead of a scaled one.
QIcon HarmovoIcon();
