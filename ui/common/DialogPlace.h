// Where a dialog opens: centred on the form that owns it, or on the main
// window when its owner is a frame (a frame is no form of its own).
#pragma once

class QWidget;

// Moves `dialog` (already at its final size) so that it stands centred on
// `owner` when that is a window, else on the top window of the owner's
// chain of windows, the application's main window. Null owner: nothing.
void CentreOnOwnerForm(QWidget* dialog, QWidget* owner);

// The application's main window (the host list) while it is shown, else
// null: where a window without an owner opens.
QWidget* ShownMainWindow();
