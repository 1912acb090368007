#include "ButtonKeys.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>

namespace {

// Clicks its button on Return or Enter; lives as the button's child.
class CFocusedButtonKeys : public QObject {
public:
    explicit CFocusedButtonKeys(QAbstractButton* button) : QObject(button), button(button) { }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != button || event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto* key = static_cast<const QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        const Qt::KeyboardModifiers others = key->modifiers() & ~Qt::KeypadModifier;
        if (!enter || others != Qt::NoModifier)
            return QObject::eventFilter(watched, event);
        if (!key->isAutoRepeat() && button->isEnabled())
            button->click();
        return true;
    }

private:
    QAbstractButton* button;
};

} // namespace

void TakeReturnAsSpace(QAbstractButton* button)
{
    button->installEventFilter(new CFocusedButtonKeys(button));
}

void SetNoDefaultButton(QPushButton* button)
{
    button->setAutoDefault(false);
    button->setDefault(false);
    TakeReturnAsSpace(button);
}
