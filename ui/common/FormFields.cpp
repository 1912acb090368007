/*
 * Moves the focus and reads required fields; ToGbkField tells of a bad character itself, so only
 * the empty text is reported here.
 */
#include "FormFields.h"

#include <QWidget>

#include "GbkQt.h"
#include "LimitedEdit.h"
#include "MessageDlg.h"

void FocusIfPossible(QWidget* widget)
{
    if (widget->isVisible() && widget->isEnabled())
        widget->setFocus();
}

bool RequiredText(TLabeledEdit* edit, const QString& field, const QString& emptyMessage, std::string& gbk)
{
    if (!ToGbkField(field, TrimText(edit->text()), gbk))
        return false;
    if (gbk.empty()) {
        ShowInfo(emptyMessage);
        edit->setFocus();
        return false;
    }
    return true;
}
