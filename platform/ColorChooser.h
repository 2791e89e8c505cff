#pragma once
// The colour dialog, behind a seam like the message boxes: tests answer it without a modal
// loop.

#include <QColor>

#include <functional>
#include <optional>

class QWidget;

namespace platform {

// The chosen colour, or nothing when the learner cancelled.
using ColorChooser = std::function<std::optional<QColor>(QWidget* owner, const QColor& initial)>;

std::optional<QColor> ChooseColor(QWidget* owner, const QColor& initial);

// Installs a chooser in place of the dialog; an empty one restores it. Returns the chooser
// that was installed before.
ColorChooser SetColorChooser(ColorChooser chooser);

} // namespace platform
