// Where a sign's note stands, as the operator sees it: the controls of its
// window that it covers, and whether it lies whole on the screen.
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
#include <QPlainTextEdit>
#include <QScreen>
#include <QString>
#include <QTextEdit>
#include <QWidget>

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

// The controls of the note's window that the operator can use (shown and
// enabled fields, lists, buttons, labels with a text) and that the shown
// `note` covers, by object name (or class), one per line; empty when none.
inline QString CoveredControls(const QLabel& note)
{
    const QWidget* window = NoteWindow(note);
    if (window == nullptr || !note.isVisible())
        return {};
    const QRect shown = ShownRect(note);
    QString covered;
    for (const QWidget* widget : window->findChildren<QWidget*>()) {
        if (widget == &note || widget->window() != window || !widget->isVisible() || !widget->isEnabled())
            continue;
        const auto* label = qobject_cast<const QLabel*>(widget);
        const bool usable = qobject_cast<const QLineEdit*>(widget) != nullptr ||
            qobject_cast<const QAbstractButton*>(widget) != nullptr ||
            qobject_cast<const QAbstractSpinBox*>(widget) != nullptr ||
            qobject_cast<const QComboBox*>(widget) != nullptr ||
            qobject_cast<const QTextEdit*>(widget) != nullptr ||
            qobject_cast<const QPlainTextEdit*>(widget) != nullptr ||
            qobject_cast<const QAbstractItemView*>(widget) != nullptr ||
            (label != nullptr && !label->text().trimmed().isEmpty());
        // What its parents show of it.
        QRect rect = ShownRect(*widget);
        for (const QWidget* parent = widget->parentWidget(); parent != nullptr && parent != window;
             parent = parent->parentWidget())
            rect &= ShownRect(*parent);
        if (usable && rect.intersects(shown)) {
            const QString name = widget->objectName();
            covered += (name.isEmpty() ? QString::fromLatin1(widget->metaObject()->className()) : name) +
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
