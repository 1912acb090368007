// How much of a text from outside (a host, a file, the operator) the
// client shows, and how: always as plain text, never as markup, and cut to
// a bound so that a huge text cannot hold a window up.
//
//   box.setText(ShownText(error, kShownMessageChars));
//   SetShownText(lbUnit1, ShownHostText(param.unit.c_str()));
//   AddComboItem(cmbType, id, ShownHostText(name)); // "[id] name", id as data
//
// A host text that is shown is cut before it is converted (ShownHostText):
// a host that sends millions of characters costs what is shown.
#pragma once

#include <QString>
#include <QStyledItemDelegate>
#include <string_view>

#include "GbkText.h"
#include "IdItemText.h"

class QComboBox;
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

// A host text (GBK) as ShownText shows its conversion, with only the bytes
// of the characters shown converted.
QString ShownHostText(Tarn::GbkView gbk, int limit = kShownFieldChars);

// Makes `label` show its text as plain text; returns it.
QLabel* PlainLabel(QLabel* label);
// Shows `text` on `label` as plain text, cut to kShownFieldChars.
void SetShownText(QLabel* label, const QString& text);

// Appends an item to a combo box that offers things by id: IdItemText as
// shown, cut to kShownFieldChars like a list cell, and `id` (all 64 bits)
// as the item's data (Qt::UserRole), from which ComboId reads it back
// whatever the name holds. Every combo item of the windows is added this
// way.
void AddComboItem(QComboBox* combo, qint64 id, const QString& name);
// The same for an item text already built ("[id] name", cut where its
// list cuts it).
void AddComboItemText(QComboBox* combo, qint64 id, const QString& itemText);
// The id of the current item of such a combo; 0 when the combo is empty.
qint64 ComboId(const QComboBox* combo);
// Makes the item that carries `id` current; false, and the selection
// untouched, when no item carries it.
bool SelectComboId(QComboBox* combo, qint64 id);

// The item delegate of the lists and trees: a cell shows at most
// kShownFieldChars of its text, whatever was put into it.
class CShownTextDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant& value, const QLocale& locale) const override;
};
