#pragma once
// Harmovo's own accessible interfaces, for the quiz's live regions and its links. Qt keeps the
// interface made the first time anything asks for a widget's (a widget may be asked while it is
// still being built), so a widget taken over here drops one made before.

class QWidget;

namespace accessibility {

// From now on assistive technology meets widget through Harmovo's interface for it.
void Adopt(QWidget& widget);

} // namespace accessibility
