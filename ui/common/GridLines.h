// Grid lines for report lists: a thin line at the right and bottom edge of
// every cell, as list views with grid lines draw them.
//
//   SetGridLines(lvLink);   // the view owns the delegate
#pragma once

#include "ShownText.h"

class QAbstractItemView;

class CGridLinesDelegate : public CShownTextDelegate {
    Q_OBJECT
public:
    using CShownTextDelegate::CShownTextDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// Gives `view` a CGridLinesDelegate (replacing its item delegate).
void SetGridLines(QAbstractItemView* view);
