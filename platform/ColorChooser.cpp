/*
 * Asks for a colour through a replaceable chooser function kept in a function-local static slot
 * with its own mutex, and falls back to Qt's colour dialog when no chooser is set.
 */
#include "ColorChooser.h"

#include <QColorDialog>

#include <mutex>
#include <utility>

namespace platform {
namespace {

struct SChooserSlot {
    std::mutex mutex;
    ColorChooser chooser;
};

SChooserSlot& ChooserSlot() {
    static SChooserSlot slot;
    return slot;
}

} // namespace

std::optional<QColor> ChooseColor(QWidget* owner, const QColor& initial) {
    ColorChooser chooser;
    {
        std::lock_guard lock(ChooserSlot().mutex);
        // Copied under the lock and called only after it is released.
        chooser = ChooserSlot().chooser;
    }
    if (chooser)
        return chooser(owner, initial);
    const QColor chosen = QColorDialog::getColor(initial, owner);
    // A cancelled dialog returns an invalid colour, reported as no choice.
    if (!chosen.isValid())
        return std::nullopt;
    return chosen;
}

ColorChooser SetColorChooser(ColorChooser chooser) {
    std::lock_guard lock(ChooserSlot().mutex);
    // Hands back the previous chooser so the caller can put it back.
    return std::exchange(ChooserSlot().chooser, std::move(chooser));
}

} // namespace platform
