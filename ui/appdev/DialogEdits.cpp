/*
 * Builds one labelled edit for a dialog and sets its name, place and input limits before any text
 * is put into it.
 */
#include "DialogEdits.h"

#include "LimitedEdit.h"

TLabeledEdit* MakeDialogEdit(QWidget* parent, const char* name, const QString& label, const QRect& place, int maxLength,
                             bool digitsOnly)
{
    auto* edit = new TLabeledEdit(parent, label);
    edit->setObjectName(QLatin1String(name));
    edit->setGeometry(place);
    edit->SetMaxLength(maxLength);
    edit->SetDigitsOnly(digitsOnly);
    return edit;
}
