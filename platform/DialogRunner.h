#pragma once
// Every modal dialog of the application runs through RunDialog, so that tests can answer it
// without a modal loop.

#include <functional>

class QDialog;

namespace platform {

// Runs the dialog modally and returns its result (QDialog::Accepted or Rejected).
using DialogRunner = std::function<int(QDialog&)>;

int RunDialog(QDialog& dialog);

// Installs a runner in place of the modal loop; an empty one restores it. Returns the runner
// that was installed before.
DialogRunner SetDialogRunner(DialogRunner runner);

} // namespace platform
