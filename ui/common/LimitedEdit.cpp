#include "LimitedEdit.h"
#include "InputSign.h"
#include "NumberConvert.h"
#include "ShownText.h"

#include <QDropEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QValidator>

#include <algorithm>

// Lets a change through when the edit's rules allow it and the operator
// made it; program-set texts pass unchanged.
class CLimitValidator : public QValidator {
public:
    explicit CLimitValidator(TLimitedEdit* edit) : QValidator(edit), edit(edit) { }

    State validate(QString& input, int&) const override
    {
        if (edit->inputDepth == 0)
            return Acceptable;
        const TLimitedEdit::TRefusal why = edit->Judge(edit->lastText, input);
        if (why == TLimitedEdit::TRefusal::None)
            return Acceptable;
        // The line edit takes its change back whole.
        edit->Refused(why);
        return Invalid;
    }

private:
    TLimitedEdit* edit;
};

TLimitedEdit::TLimitedEdit(QWidget* parent) : QLineEdit(parent)
{
    setValidator(new CLimitValidator(this));
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) { lastText = text; });
    GuardPastes(this, this);
}

TLimitedEdit::TRefusal TLimitedEdit::Judge(const QString& before, const QString& after) const
{
    // The part that changed: what lies between the common start and the
    // common end of the old and the new text.
    int prefix = 0;
    const int common = static_cast<int>(std::min(before.size(), after.size()));
    while (prefix < common && before[prefix] == after[prefix])
        ++prefix;
    int suffix = 0;
    while (suffix < common - prefix && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    const QString inserted = after.mid(prefix, after.size() - prefix - suffix);
    const int removed = static_cast<int>(before.size()) - prefix - suffix;

    if (digitsOnly && !AllAsciiDigits(inserted))
        return TRefusal::NotDigits;
    if (maxLength > 0) {
        // Never beyond the limit, unless the change makes the text no
        // longer than it was (a long program-set text stays editable).
        const int kept = static_cast<int>(before.size()) - removed;
        const int room = std::max(maxLength - kept, removed);
        if (inserted.size() > room)
            return TRefusal::TooLong;
    }
    return TRefusal::None;
}

QString TLimitedEdit::Reason(TRefusal why, bool pasting) const
{
    if (why == TRefusal::NotDigits)
        return pasting ? QStringLiteral("粘贴的内容不全是数字，本栏只能输入数字") : QStringLiteral("本栏只能输入数字");
    return pasting ? QStringLiteral("粘贴的内容过长，本栏最多%1个字符").arg(maxLength)
                   : QStringLiteral("本栏已满，最多%1个字符").arg(maxLength);
}

QLabel* TLimitedEdit::Sign() const
{
    return sign != nullptr ? sign->Note() : nullptr;
}

void TLimitedEdit::Refuse(const QString& reason)
{
    if (sign == nullptr) {
        sign = new CInputSign(this);
        // The operator is mending what the sign was about.
        connect(this, &QLineEdit::textEdited, sign, &CInputSign::Hide);
    }
    sign->Show(this, reason);
    emit inputRefused(reason);
}

QString TLimitedEdit::PasteRefusal(const QLineEdit*, const QString& text, int start, int removed) const
{
    QString after = this->text();
    after.replace(start, removed, text);
    const TRefusal why = Judge(this->text(), after);
    return why == TRefusal::None ? QString() : Reason(why, true);
}

void TLimitedEdit::TakePaste(QLineEdit*, const QString& text, int start, int removed)
{
    AsInput(true, [&] {
        setSelection(start, removed);
        insert(text);
    });
}

void TLimitedEdit::RefusePaste(QLineEdit*, const QString& reason)
{
    Refuse(reason);
}

void TLimitedEdit::hideEvent(QHideEvent* event)
{
    if (sign != nullptr)
        sign->Hide();
    QLineEdit::hideEvent(event);
}

void TLimitedEdit::keyPressEvent(QKeyEvent* event)
{
    // Undo and redo bring back a text the edit had, as the context menu's
    // entries do: not the operator's input.
    if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const bool command = (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0;
    if (typedTakes && !command && !isReadOnly()) {
        const QString typed = event->text();
        if (std::any_of(typed.begin(), typed.end(), [&](QChar c) { return c.isPrint() && !typedTakes(c); })) {
            event->accept();
            Refuse(typedReason);
            return;
        }
    }
    AsInput(false, [&] { QLineEdit::keyPressEvent(event); });
}

void TLimitedEdit::inputMethodEvent(QInputMethodEvent* event)
{
    AsInput(false, [&] { QLineEdit::inputMethodEvent(event); });
}

void TLimitedEdit::dropEvent(QDropEvent* event)
{
    // Only a drag within the edit comes here (the paste guard takes the
    // others): moving a part of the text, under the same rules.
    AsInput(true, [&] { QLineEdit::dropEvent(event); });
}

TLabeledEdit::TLabeledEdit(QWidget* parent, const QString& text, TLabelPosition position, int spacing)
    : TLimitedEdit(parent), label(new QLabel(text, parent)), position(position), spacing(spacing)
{
    label->setTextFormat(Qt::PlainText);
    label->setBuddy(this);
    label->adjustSize();
    PlaceLabel();
}

void TLabeledEdit::SetLabelPosition(TLabelPosition newPosition, int newSpacing)
{
    position = newPosition;
    spacing = newSpacing;
    PlaceLabel();
}

void TLabeledEdit::PlaceLabel()
{
    if (!label)
        return;
    label->adjustSize();
    const QSize size = label->sizeHint();
    if (position == TLabelPosition::Left)
        label->move(x() - spacing - size.width(), y() + (height() - size.height()) / 2);
    else
        label->move(x(), y() - spacing - size.height());
}

void TLabeledEdit::moveEvent(QMoveEvent* event)
{
    TLimitedEdit::moveEvent(event);
    PlaceLabel();
}

void TLabeledEdit::resizeEvent(QResizeEvent* event)
{
    TLimitedEdit::resizeEvent(event);
    PlaceLabel();
}

void TLabeledEdit::showEvent(QShowEvent* event)
{
    TLimitedEdit::showEvent(event);
    PlaceLabel();
}

void TLabeledEdit::setVisible(bool visible)
{
    TLimitedEdit::setVisible(visible);
    if (label)
        label->setVisible(visible);
    PlaceLabel();
}

void TLabeledEdit::SetLabelText(const QString& text)
{
    if (!label)
        return;
    SetShownText(label, text);
    PlaceLabel();
}

void TLabeledEdit::changeEvent(QEvent* event)
{
    TLimitedEdit::changeEvent(event);
    if (label && event->type() == QEvent::EnabledChange)
        label->setEnabled(isEnabled());
}
