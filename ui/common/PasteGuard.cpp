#include "PasteGuard.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDropEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

#include <utility>

namespace {

TSelectionText g_selectionText;

std::optional<QString> SelectionText()
{
    if (g_selectionText)
        return g_selectionText();
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard->supportsSelection())
        return std::nullopt;
    return clipboard->text(QClipboard::Selection);
}

// Watches one field: an event filter that takes the field's paste and drop
// events before the field does.
class CPasteGuard : public QObject {
public:
    CPasteGuard(QLineEdit* field, IPasteJudge* judge) : QObject(field), field(field), judge(judge) { }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Takes `text` over `removed` characters at `start`, or signs why not;
    // true when it was taken.
    bool Bring(const QString& text, int start, int removed);
    // Over the selection, or at the cursor.
    bool BringAtCursor(const QString& text);
    void ShowMenu(const QContextMenuEvent* event);
    // What a drag over the field, or its drop, brings where it stands.
    struct SBrought {
        int at = 0; // the place in the field's text
        QString text;
        QString refusal; // empty: taken (or no text)
    };
    SBrought Brought(const QDropEvent* drop) const;
    // A drag over the field: accepted where its text would be taken.
    bool Drag(QDragMoveEvent* drag, bool entering);
    bool Drop(QDropEvent* drop);
    // The drop cursor that the line edit shows while a drag is over it goes.
    void EndDrag();

    QLineEdit* field;
    IPasteJudge* judge;
    // The drag over the field was accepted where it stood last.
    bool dragAccepted = false;
};

bool CPasteGuard::Bring(const QString& text, int start, int removed)
{
    if (text.isEmpty())
        return false;
    const QString refusal = judge->PasteRefusal(field, text, start, removed);
    if (!refusal.isEmpty()) {
        judge->RefusePaste(field, refusal);
        return false;
    }
    judge->TakePaste(field, text, start, removed);
    return true;
}

bool CPasteGuard::BringAtCursor(const QString& text)
{
    if (field->hasSelectedText())
        return Bring(text, field->selectionStart(), static_cast<int>(field->selectedText().size()));
    return Bring(text, field->cursorPosition(), 0);
}

void CPasteGuard::ShowMenu(const QContextMenuEvent* event)
{
    // The field's own menu, whose paste goes the same way as the keys.
    QMenu* menu = field->createStandardContextMenu();
    for (QAction* action : menu->actions()) {
        // Qt connects it by name in some versions and by member in others.
        if (QObject::disconnect(action, &QAction::triggered, field, &QLineEdit::paste) ||
            QObject::disconnect(action, SIGNAL(triggered()), field, SLOT(paste())))
            connect(action, &QAction::triggered, this, [this] { BringAtCursor(QGuiApplication::clipboard()->text()); });
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

CPasteGuard::SBrought CPasteGuard::Brought(const QDropEvent* drop) const
{
    SBrought brought;
    brought.at = field->cursorPositionAt(drop->position().toPoint());
    brought.text = drop->mimeData()->text();
    if (!brought.text.isEmpty())
        brought.refusal = judge->PasteRefusal(field, brought.text, brought.at, 0);
    return brought;
}

bool CPasteGuard::Drag(QDragMoveEvent* drag, bool entering)
{
    const QString refusal = Brought(drag).refusal;
    if (refusal.isEmpty()) {
        dragAccepted = true;
        // The line edit accepts it and shows where it would go.
        return false;
    }
    drag->ignore();
    // Signed as it comes to a place where it is refused.
    if (entering || dragAccepted)
        judge->RefusePaste(field, refusal);
    dragAccepted = false;
    EndDrag();
    return true;
}

bool CPasteGuard::Drop(QDropEvent* drop)
{
    const SBrought brought = Brought(drop);
    if (!brought.refusal.isEmpty()) {
        drop->ignore();
        if (dragAccepted)
            judge->RefusePaste(field, brought.refusal);
    } else {
        field->deselect();
        if (!brought.text.isEmpty())
            judge->TakePaste(field, brought.text, brought.at, 0);
        drop->acceptProposedAction();
    }
    EndDrag();
    return true;
}

void CPasteGuard::EndDrag()
{
    dragAccepted = false;
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(field, &leave);
}

bool CPasteGuard::eventFilter(QObject* watched, QEvent* event)
{
    // The field and the judge are asked nothing before the event is known
    // to be one of these: the operator's input, which never comes while
    // the widgets go (a field being destroyed still gets others, and so
    // does a field whose judge, the widget that holds it, went before it).
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::ContextMenu:
    case QEvent::MouseButtonRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
        break;
    default:
        return QObject::eventFilter(watched, event);
    }
    // The guard watches its field alone.
    if (field->isReadOnly())
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste)) {
            BringAtCursor(QGuiApplication::clipboard()->text());
            return true;
        }
        break;
    case QEvent::ContextMenu:
        ShowMenu(static_cast<QContextMenuEvent*>(event));
        return true;
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::MiddleButton)
            break;
        const std::optional<QString> selection = SelectionText();
        if (!selection)
            break;
        // Where the button was let go, as the line edit pastes it.
        field->deselect();
        Bring(*selection, field->cursorPositionAt(mouse->position().toPoint()), 0);
        return true;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (drag->source() == field || !drag->mimeData()->hasText())
            break;
        return Drag(drag, event->type() == QEvent::DragEnter);
    }
    case QEvent::DragLeave:
        dragAccepted = false;
        break;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (drop->source() == field || !drop->mimeData()->hasText())
            break;
        return Drop(drop);
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace

void GuardPastes(QLineEdit* field, IPasteJudge* judge)
{
    field->installEventFilter(new CPasteGuard(field, judge));
}

TSelectionText SetSelectionText(TSelectionText source)
{
    TSelectionText previous = std::move(g_selectionText);
    g_selectionText = std::move(source);
    return previous;
}
