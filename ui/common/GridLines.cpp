/*
 * Draws each cell as the base delegate does, then its right and bottom edges on top.
 */
#include "GridLines.h"

#include <QAbstractItemView>
#include <QPainter>

void CGridLinesDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    CShownTextDelegate::paint(painter, option, index);
    // Saving and restoring keeps the line's pen from reaching the next cell.
    painter->save();
    painter->setPen(QColor(208, 215, 229));
    painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->restore();
}

void SetGridLines(QAbstractItemView* view)
{
    // A view does not own its delegate, so the view is made its parent.
    if (view != nullptr)
        view->setItemDelegate(new CGridLinesDelegate(view));
}
