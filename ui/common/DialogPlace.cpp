/*
 * Prepares a dialog from a set-up record, runs it modally and works out where it stands.
 * SetUpDialog fixes the size before it calls CentreOnOwnerForm, because the position is computed
 * from the dialog's current rectangle. ExecModal is separate, so a caller can fill the dialog
 * between the two calls.
 */
#include "DialogPlace.h"

#include <QApplication>
#include <QDialog>
#include <QFont>
#include <QMainWindow>
#include <QWidget>

#include "ActionDeadline.h"
#include "Prompt.h"

void SetUpDialog(QDialog* dialog, const SDialogSetUp& setUp)
{
    dialog->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    if (setUp.name != nullptr)
        dialog->setObjectName(QLatin1String(setUp.name));
    dialog->setWindowTitle(setUp.caption);
    if (setUp.font != TDialogFont::Inherited) {
        QFont font(QStringLiteral("Tahoma"));
        if (setUp.font == TDialogFont::Tahoma11Px)
            font.setPixelSize(11);
        dialog->setFont(font);
    }
    dialog->setFixedSize(setUp.size);
    if (setUp.centreOnOwner)
        CentreOnOwnerForm(dialog, dialog->parentWidget());
}

int ExecModal(QDialog* dialog)
{
    // The operator's turn: the window's handlers are actions of their own,
    // and the action that opened it goes on afterwards.
    const auto answering = Iot::CActionDeadline::OperatorWait();
    return dialog->exec() == mrOk ? mrOk : mrCancel;
}

void CentreOnOwnerForm(QWidget* dialog, QWidget* owner)
{
    if (dialog == nullptr || owner == nullptr)
        return;
    QWidget* form = owner->window();
    if (!owner->isWindow()) {
        // The owner's window may itself be a dialog with a parent, so the climb goes on until a
        // window has none.
        while (form->parentWidget() != nullptr)
            form = form->parentWidget()->window();
    }
    const QRect area = form->frameGeometry();
    // For an area centred at (500, 400) and a dialog of 200 x 100, whose own centre is (99, 49),
    // the top left corner goes to (401, 351).
    dialog->move(area.center() - dialog->rect().center());
}

QWidget* ShownMainWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMainWindow*>(widget) != nullptr && widget->isVisible())
            return widget;
    }
    return nullptr;
}
