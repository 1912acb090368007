// Where a sign's note stands, as the operator sees it: the controls of its
// window that it covers (greyed ones that show a caption or a value
// included), and whether it lies whole on the screen.
//
//   EXPECT_EQ(CoveredControls(*note), "");   // names of what it covers
//   EXPECT_TRUE(WholeOnScreen(*note));
#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QString>
#include <QTextDocument>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>

// A widget (or window) that counts the presses it gets: what lies beneath a
// note, which a click there must reach. It takes no focus.
class CPressCounter : public QWidget {
public:
    using QWidget::QWidget;
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

// Where `widget` stands on the screen.
inline QRect ShownRect(const QWidget& widget)
{
    return QRect(widget.mapToGlobal(QPoint(0, 0)), widget.size());
}

// The window of the control that `note` is about: its own window while it
// is part of it, else the window it belongs to.
inline const QWidget* NoteWindow(const QLabel& note)
{
    if (!note.isWindow())
        return note.window();
    return note.parentWidget() != nullptr ? note.parentWidget()->window() : nullptr;
}

// True when a greyed `widget` shows what the operator reads: a text, a
// caption, a value, rows.
inline bool ShowsText(const QWidget& widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(&widget))
        return !label->text().trimmed().isEmpty();
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget))
        return !button->text().isEmpty() || !button->icon().isNull();
    if (const auto* line = qobject_cast<const QLineEdit*>(&widget))
        return !line->text().isEmpty();
    if (const auto* combo = qobject_cast<const QComboBox*>(&widget))
        return !combo->currentText().isEmpty();
    if (qobject_cast<const QAbstractSpinBox*>(&widget) != nullptr)
        return true;
    if (const auto* text = qobject_cast<const QTextEdit*>(&widget))
        return !text->document()->isEmpty();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(&widget))
        return !plain->document()->isEmpty();
    if (const auto* view = qobject_cast<const QAbstractItemView*>(&widget))
        return view->model() != nullptr && view->model()->rowCount(view->rootIndex()) > 0;
    return false;
}

// The controls of the note's window that the operator can use (shown and
// enabled fields, lists, buttons, labels with a text) or reads (greyed
// ones that show a caption or a value) and that the shown `note` covers,
// by object name (or class), one per line; empty when none.
inline QString CoveredControls(const QLabel& note)
{
    const QWidget* window = NoteWindow(note);
    if (window == nullptr || !note.isVisible())
        return {};
    const QRect shown = ShownRect(note);
    QString covered;
    for (const QWidget* widget : window->findChildren<QWidget*>()) {
        if (widget == &note || widget->window() != window || !widget->isVisible())
            continue;
        const auto* label = qobject_cast<const QLabel*>(widget);
        const bool control = qobject_cast<const QLineEdit*>(widget) != nullptr ||
            qobject_cast<const QAbstractButton*>(widget) != nullptr ||
            qobject_cast<const QAbstractSpinBox*>(widget) != nullptr ||
            qobject_cast<const QComboBox*>(widget) != nullptr || qobject_cast<const QTextEdit*>(widget) != nullptr ||
            qobject_cast<const QPlainTextEdit*>(widget) != nullptr ||
            qobject_cast<const QAbstractItemView*>(widget) != nullptr ||
            (label != nullptr && !label->text().trimmed().isEmpty());
        const bool usable = widget->isEnabled() ? control : control && ShowsText(*widget);
        // What its parents show of it.
        QRect rect = ShownRect(*widget);
        for (const QWidget* parent = widget->parentWidget(); parent != nullptr && parent != window;
             parent = parent->parentWidget())
            rect &= ShownRect(*parent);
        if (usable && rect.intersects(shown)) {
            const QString name = widget->objectName();
            covered += (name.isEmpty() ? QString::fromLatin1(widget->metaObject()->className()) : name) +
                (widget->isEnabled() ? QString() : QStringLiteral(" (greyed)")) +
                (label != nullptr ? QStringLiteral(" \"") + label->text() + QLatin1Char('"') : QString()) +
                QLatin1Char('\n');
        }
    }
    return covered;
}

// True when the shown `note` lies whole within its screen's available area
// and has the room its text asks for.
inline bool WholeOnScreen(const QLabel& note)
{
    const QWidget* window = NoteWindow(note);
    if (window == nullptr || window->screen() == nullptr || !note.isVisible())
        return false;
    const QRect shown = ShownRect(note);
    const int wanted = note.wordWrap() ? note.heightForWidth(shown.width()) : note.sizeHint().height();
    return window->screen()->availableGeometry().contains(shown) && shown.height() >= wanted &&
        (note.wordWrap() || shown.width() >= note.sizeHint().width());
}

// True when `widget` is a field: it takes input (a line edit, a list box,
// a spin box, a text or a list), enabled, or greyed and showing a value.
inline bool IsField(const QWidget& widget)
{
    const bool field = qobject_cast<const QLineEdit*>(&widget) != nullptr ||
        qobject_cast<const QAbstractSpinBox*>(&widget) != nullptr ||
        qobject_cast<const QComboBox*>(&widget) != nullptr || qobject_cast<const QTextEdit*>(&widget) != nullptr ||
        qobject_cast<const QPlainTextEdit*>(&widget) != nullptr ||
        qobject_cast<const QAbstractItemView*>(&widget) != nullptr;
    return field && widget.isVisible() && (widget.isEnabled() || ShowsText(widget));
}

// The square of the distance between the nearest points of `a` and `b`.
inline qint64 SquaredGap(const QRect& a, const QRect& b)
{
    const qint64 dx = std::max({0, a.left() - b.right() - 1, b.left() - a.right() - 1});
    const qint64 dy = std::max({0, a.top() - b.bottom() - 1, b.top() - a.bottom() - 1});
    return dx * dx + dy * dy;
}

// The fields of the note's window that the shown `note` stands as near to
// as to `own`, the field it is about, or nearer, by object name, one per
// line; empty when none. The other fields of `owner` (the edit whose note
// it is, as the address editor) are its own. A note wholly beyond its
// window's edge on its field's row or column, where the window has no
// place for it, is not judged.
inline QString NearerFields(const QLabel& note, const QWidget& own, const QWidget& owner)
{
    const QWidget* window = NoteWindow(note);
    if (window == nullptr || !note.isVisible())
        return {};
    const QRect shown = ShownRect(note);
    const QRect field = ShownRect(own);
    const QRect windowRect(window->mapToGlobal(QPoint(0, 0)), window->size());
    if (!shown.intersects(windowRect)) {
        const bool row = shown.top() <= field.bottom() && field.top() <= shown.bottom();
        const bool column = shown.left() <= field.right() && field.left() <= shown.right();
        if (row || column)
            return {};
    }
    const qint64 ownGap = SquaredGap(shown, field);
    QString nearer;
    for (const QWidget* widget : window->findChildren<QWidget*>()) {
        if (widget == &own || widget == &owner || owner.isAncestorOf(widget) || widget->window() != window ||
            !IsField(*widget))
            continue;
        // A field within a field (a list box's own line edit) is that one.
        bool inner = false;
        for (const QWidget* parent = widget->parentWidget(); parent != nullptr && parent != window;
             parent = parent->parentWidget())
            inner = inner || IsField(*parent);
        if (inner)
            continue;
        if (SquaredGap(shown, ShownRect(*widget)) <= ownGap) {
            const QString name = widget->objectName();
            nearer +=
                (name.isEmpty() ? QString::fromLatin1(widget->metaObject()->className()) : name) + QLatin1Char('\n');
        }
    }
    return nearer;
}
