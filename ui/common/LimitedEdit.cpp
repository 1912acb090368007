#include "LimitedEdit.h"
#include "InputSign.h"
#include "ShownText.h"

#include <QDropEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QValidator>

#include <algorithm>

// Lets a change through as the edit's rules allow, when the operator made
// it; program-set texts pass unchanged.
class CLimitValidator : public QValidator {
public:
    explicit CLimitValidator(TLimitedEdit* edit) : QValidator(edit), edit(edit) { }

    State validate(QString& input, int& pos) const override
    {
        if (edit->inputDepth == 0)
            return Acceptable;
        int cursor = pos;
        bool fits = true;
        const QString limited = edit->Limit(edit->lastText, input, &cursor, &fits);
        if (!fits) {
            // The line edit takes its change back whole.
            edit->NoRoom();
            return Invalid;
        }
        if (limited != input) {
            input = limited;
            pos = cursor;
        }
        return Acceptable;
    }

private:
    TLimitedEdit* edit;
};

TLimitedEdit::TLimitedEdit(QWidget* parent) : QLineEdit(parent)
{
    setValidator(new CLimitValidator(this));
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) { lastText = text; });
}

QString TLimitedEdit::Limit(const QString& before, const QString& after, int* cursor, bool* fits) const
{
    if (fits != nullptr)
        *fits = true;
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

    QString allowed = inserted;
    if (digitsOnly) {
        allowed.clear();
        for (QChar c : inserted) {
            if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                allowed += c;
        }
    }
    if (maxLength > 0) {
        // Never beyond the limit, unless the change makes the text no
        // longer than it was (a long program-set text stays editable).
        const int kept = static_cast<int>(before.size()) - removed;
        const int room = std::max(maxLength - kept, removed);
        if (allowed.size() > room) {
            if (fits != nullptr)
                *fits = false;
            if (cursor != nullptr)
                *cursor = prefix + removed;
            return before;
        }
    }
    if (allowed == inserted)
        return after;
    if (cursor != nullptr)
        *cursor = prefix + static_cast<int>(allowed.size());
    return before.left(prefix) + allowed + before.right(suffix);
}

QLabel* TLimitedEdit::Sign() const
{
    return sign != nullptr ? sign->Note() : nullptr;
}

void TLimitedEdit::Refuse()
{
    const QString reason = pastes ? QStringLiteral("粘贴的内容过长，本栏最多%1个字符").arg(maxLength)
                                  : QStringLiteral("本栏已满，最多%1个字符").arg(maxLength);
    if (sign == nullptr) {
        sign = new CInputSign(this);
        // The operator is mending what the sign was about.
        connect(this, &QLineEdit::textEdited, sign, &CInputSign::Hide);
    }
    sign->Show(this, reason);
    emit inputRefused(reason);
}

void TLimitedEdit::hideEvent(QHideEvent* event)
{
    if (sign != nullptr)
        sign->Hide();
    QLineEdit::hideEvent(event);
}

void TLimitedEdit::keyPressEvent(QKeyEvent* event)
{
    AsInput(event->matches(QKeySequence::Paste), [&] { QLineEdit::keyPressEvent(event); });
}

void TLimitedEdit::inputMethodEvent(QInputMethodEvent* event)
{
    AsInput(false, [&] { QLineEdit::inputMethodEvent(event); });
}

void TLimitedEdit::dropEvent(QDropEvent* event)
{
    // A drop that does not fit is refused before the line edit takes it:
    // the drag's source keeps its text (a move would take it away).
    if (!isReadOnly() && event->mimeData()->hasText()) {
        const QString dropped = event->mimeData()->text();
        const int at = cursorPositionAt(event->position().toPoint());
        QString after = text();
        after.insert(at, dropped);
        bool fits = true;
        Limit(text(), after, nullptr, &fits);
        if (!fits) {
            event->ignore();
            // The drop cursor that the line edit showed while dragging goes.
            QDragLeaveEvent leave;
            QLineEdit::dragLeaveEvent(&leave);
            AsInput(true, [this] { NoRoom(); });
            return;
        }
    }
    AsInput(true, [&] { QLineEdit::dropEvent(event); });
}

void TLimitedEdit::contextMenuEvent(QContextMenuEvent* event)
{
    // The line edit's own menu, whose paste is the operator's input like
    // the paste keys (the menu stays open after this event has returned).
    QMenu* menu = createStandardContextMenu();
    for (QAction* action : menu->actions()) {
        // Qt connects it by name in some versions and by member in others.
        if (QObject::disconnect(action, &QAction::triggered, this, &QLineEdit::paste) ||
            QObject::disconnect(action, SIGNAL(triggered()), this, SLOT(paste())))
            connect(action, &QAction::triggered, this, [this] { AsInput(true, [this] { paste(); }); });
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void TLimitedEdit::mouseReleaseEvent(QMouseEvent* event)
{
    AsInput(event->button() == Qt::MiddleButton, [&] { QLineEdit::mouseReleaseEvent(event); });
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
