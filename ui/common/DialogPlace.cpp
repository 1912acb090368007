#include "DialogPlace.h"

#include <QApplication>
#include <QMainWindow>
#include <QWidget>

void CentreOnOwnerForm(QWidget* dialog, QWidget* owner)
{
    if (dialog == nullptr || owner == nullptr)
        return;
    QWidget* form = owner->window();
    if (!owner->isWindow()) {
        while (form->parentWidget() != nullptr)
            form = form->parentWidget()->window();
    }
    const QRect area = form->frameGeometry();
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
