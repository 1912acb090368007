// How much of a text from outside (a host, a file, the operator) the
// client shows, and how: always as plain text, never as markup, and cut to
// a bound so that a huge text cannot hold a window up.
//
//   box.setText(ShownText(error, kShownMessageChars));
//   SetShownText(lbUnit1, HostText(param.unit));
#pragma once

#include <QString>
#include <QStyledItemDelegate>

class QLabel;

// What a message box shows of a text.
constexpr int kShownMessageChars = 4000;
// What a list cell, a tree node, a label or a window title shows of a text:
// more than any field of a host holds.
constexpr int kShownFieldChars = 256;

// `text` when it has at most `limit` UTF-16 units; else its start, cut on
// a character boundary (never inside a surrogate pair), followed by "…",
// `limit` units in all.
QString ShownText(const QString& text, int limit = kShownFieldChars);

// Makes `label` show its text as plain text; returns it.
QLabel* PlainLabel(QLabel* label);
// Shows `text` on `label` as plain text, cut to kShownFieldChars.
void SetShownText(QLabel* label, const QString& text);

// The item delegate of the lists and trees: a cell shows at most
// kShownFieldChars of its text, whatever was put into it.
class CShownTextDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant& value, const QLocale& locale) const override;
};
