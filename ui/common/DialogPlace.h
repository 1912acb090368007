// How the client's own dialogs are set up, where they open and how their
// modal result reads: one way for every dialog.
#pragma once

#include <QSize>
#include <QString>

class QDialog;
class QWidget;

// The font a dialog is drawn in.
enum class TDialogFont {
    Tahoma11Px, // "Tahoma" at 11 pixels
    Tahoma, // "Tahoma" at the size the dialog inherits
    Inherited, // the font the dialog inherits, unchanged
};

// The fixed look of a dialog: a fixed client size, a title bar with a
// close button (and so the system menu), its caption and its font. With `centreOnOwner` it opens centred on its owner's form (see
// CentreOnOwnerForm); otherwise where a dialog opens by default.
struct SDialogSetUp {
    const char* name = nullptr;
    QString caption;
    QSize size;
    TDialogFont font = TDialogFont::Tahoma11Px;
    bool centreOnOwner = false;
};

// Gives `dialog` the object name, caption, window flags, font and fixed
// size of `setUp`, and places it on its owner (the parent widget) when
// asked.
void SetUpDialog(QDialog* dialog, const SDialogSetUp& setUp);

// Runs `dialog` modally: mrOk when it ended with mrOk, else mrCancel (the
// close box and Esc included).
// While it runs, the operator has the turn
// (Iot::CActionDeadline::OperatorWait).
int ExecModal(QDialog* dialog);

// Moves `dialog` (already at its final size) so that it stands centred on
// `owner` when that is a window, else on the top window of the owner's
// chain of windows, the application's main window. Null owner: nothing.
void CentreOnOwnerForm(QWidget* dialog, QWidget* owner);

// The application's main window (the host list) while it is shown, else
// null: where a window without an owner opens.
QWidget* ShownMainWindow();
