#include "TreeScroll.h"

#include <QHeaderView>
#include <QPersistentModelIndex>
#include <QScrollBar>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>

void RevealTreeIndex(QTreeWidget* tree, const QModelIndex& index)
{
    if (tree == nullptr || !index.isValid() || index.model() != tree->model())
        return;
    // The rows first: the column is measured on the rows then in view.
    tree->scrollTo(index);
    tree->header()->resizeSections(QHeaderView::ResizeToContents);
    QMetaObject::invokeMethod(tree, "updateGeometries");
    QRect rect = tree->visualRect(index);
    if (!rect.isValid())
        return;
    rect.setWidth(std::min(rect.width(), tree->sizeHintForIndex(index).width()));
    const int room = tree->viewport()->width();
    int shift = 0;
    if (rect.right() >= room)
        shift = rect.right() - room + 1;
    if (rect.left() - shift < 0)
        shift = rect.left();
    QScrollBar* bar = tree->horizontalScrollBar();
    bar->setValue(bar->value() + shift);
}

void SetUpScrollingTree(QTreeWidget* tree)
{
    if (tree == nullptr)
        return;
    QHeaderView* header = tree->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    tree->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    tree->setTextElideMode(Qt::ElideNone);
    // After the handlers of the change: a frame that scrolls to the node
    // itself would put the view back at the column's start.
    QObject::connect(tree, &QTreeWidget::currentItemChanged, tree, [tree] {
        const QPersistentModelIndex current(tree->currentIndex());
        QTimer::singleShot(0, tree, [tree, current] {
            if (current.isValid() && current == tree->currentIndex())
                RevealTreeIndex(tree, current);
        });
    });
}
