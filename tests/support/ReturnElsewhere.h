// For the tests of lists that open their row on Return (RowOpenKeys): a
// key on another control of the window must open nothing.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <functional>
#include <initializer_list>

#include "ModalAction.h"

// Presses Return and then Enter on each of `others` (given the focus in
// turn) and counts the dialogs of class `type` that the keys open (each is
// rejected at once); `afterEach` runs after every key, for the test's own
// checks that the key went to `other` and that nothing else started.
inline int DialogsOpenedByReturnOn(std::initializer_list<QWidget*> others, const char* type,
                                   const std::function<void(QWidget* other, Qt::Key key)>& afterEach)
{
    int opened = 0;
    ActOnNextModal(
        [&opened](QWidget* widget) {
            ++opened;
            if (auto* dialog = qobject_cast<QDialog*>(widget))
                dialog->reject();
        },
        type);
    for (QWidget* other : others) {
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
            other->setFocus();
            QTest::keyClick(other, key);
            QApplication::processEvents();
            afterEach(other, key);
        }
    }
    CancelModalActions();
    return opened;
}
