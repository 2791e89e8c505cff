#pragma once
// The application's compiled-in resources (the icon) live in a static library, whose
// registration the linker would drop unless it is asked for. Safe to call more than once.

void InitHarmovoResources();
