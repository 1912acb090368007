// The labelled edits of the application-device dialogs.
#pragma once

#include <QRect>
#include <QString>

class QWidget;
class TLabeledEdit;

// A labelled edit named `name` at `place` (its label to the left) that
// takes at most `maxLength` characters, and only the digits 0-9 when
// `digitsOnly`.
TLabeledEdit* MakeDialogEdit(QWidget* parent, const char* name, const QString& label, const QRect& place, int maxLength,
                             bool digitsOnly = false);
