#include "ReportList.h"

#include <QHeaderView>
#include <QMouseEvent>

#include "TreeNodes.h"

void SetUpReportList(QTreeWidget* list, const std::vector<TReportColumn>& columns)
{
    if (list == nullptr)
        return;
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setUniformRowHeights(true);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setAllColumnsShowFocus(true);
    list->setSortingEnabled(false);
    list->setTextElideMode(Qt::ElideRight);
    if (columns.empty())
        return;
    list->setColumnCount(static_cast<int>(columns.size()));
    QStringList captions;
    for (const auto& column : columns)
        captions << column.caption;
    list->setHeaderLabels(captions);
    QHeaderView* header = list->header();
    header->setStretchLastSection(false);
    header->setSectionsMovable(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
        if (columns[i].width == kStretchColumn) {
            header->setSectionResizeMode(i, QHeaderView::Stretch);
        } else {
            header->setSectionResizeMode(i, QHeaderView::Interactive);
            list->setColumnWidth(i, columns[i].width);
        }
    }
}

QTreeWidgetItem* SelectedItem(const QTreeWidget* list)
{
    if (list == nullptr)
        return nullptr;
    const QList<QTreeWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

void SelectItem(QTreeWidget* list, QTreeWidgetItem* item)
{
    if (list == nullptr)
        return;
    if (item == nullptr) {
        list->clearSelection();
        return;
    }
    list->setCurrentItem(item, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// A row carries its pointer as a tree node carries its Data.
void* ItemData(const QTreeWidgetItem* item)
{
    return NodeData(item);
}

void SetItemData(QTreeWidgetItem* item, void* data)
{
    SetNodeData(item, data);
}

TReportList::TReportList(QWidget* parent, const std::vector<TReportColumn>& columns) : QTreeWidget(parent)
{
    SetUpReportList(this, columns);
    connect(model(), &QAbstractItemModel::rowsRemoved, this, [this] {
        if (!clearAfterRemoval)
            return;
        clearAfterRemoval = false;
        clearSelection();
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    });
}

void TReportList::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end)
{
    for (const QModelIndex& index : selectionModel()->selectedRows()) {
        if (index.parent() == parent && index.row() >= start && index.row() <= end)
            clearAfterRemoval = true;
    }
    QTreeWidget::rowsAboutToBeRemoved(parent, start, end);
}

void TReportList::SetRedSelection(bool red)
{
    if (red)
        setItemDelegate(new CRedSelectionDelegate(this));
    else
        setItemDelegate(new QStyledItemDelegate(this));
}

void TReportList::mousePressEvent(QMouseEvent* event)
{
    if (!itemAt(event->position().toPoint())) {
        clearSelection();
        event->accept();
        return;
    }
    QTreeWidget::mousePressEvent(event);
}
