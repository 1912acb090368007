// The texts that a list (a QTreeWidget without child rows) shows, for
// comparing a whole column or a whole row at once.
#pragma once

#include <QStringList>
#include <QTreeWidget>

// The texts of one column, top row first.
inline QStringList ColumnTexts(const QTreeWidget* list, int column)
{
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        texts << list->topLevelItem(i)->text(column);
    return texts;
}

// The texts of one row, first column first; empty when there is no such row.
inline QStringList RowTexts(const QTreeWidget* list, int row)
{
    QStringList texts;
    const QTreeWidgetItem* item = list->topLevelItem(row);
    for (int c = 0; item && c < list->columnCount(); ++c)
        texts << item->text(c);
    return texts;
}
