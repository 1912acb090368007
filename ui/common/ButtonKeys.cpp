/*
 * An application-wide event filter turns Return and Enter into a click of the push or tool button
 * that receives the key. Other keys, other widgets and key combinations pass on untouched.
 * SetNoDefaultButton complements it by keeping a button from reacting to Enter pressed elsewhere.
 */
#include "ButtonKeys.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

namespace {

// Clicks a push or tool button on Return or Enter; watches every object of
// the application.
class CButtonKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto* key = static_cast<const QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // The keypad's Enter carries KeypadModifier, which must not count as a combination.
        const Qt::KeyboardModifiers others = key->modifiers() & ~Qt::KeypadModifier;
        if (!enter || others != Qt::NoModifier)
            return QObject::eventFilter(watched, event);
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (button == nullptr ||
            (qobject_cast<QPushButton*>(button) == nullptr && qobject_cast<QToolButton*>(button) == nullptr))
            return QObject::eventFilter(watched, event);
        if (!key->isAutoRepeat() && button->isEnabled())
            button->click();
        // The key is consumed even when a repeat or a disabled button gave no click; passed on, it
        // could press the dialog's default button.
        return true;
    }
};

} // namespace

void InstallButtonKeys()
{
    // One filter for each application object.
    static QPointer<CButtonKeys> installed;
    // The QPointer turns null when the application object deletes its filter, so a later
    // application object gets its own.
    if (installed != nullptr || qApp == nullptr)
        return;
    installed = new CButtonKeys(qApp);
    qApp->installEventFilter(installed);
}

void SetNoDefaultButton(QPushButton* button)
{
    button->setAutoDefault(false);
    button->setDefault(false);
}
