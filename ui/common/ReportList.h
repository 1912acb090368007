// The report lists of the windows: a QTreeWidget set up as a read-only
// list of rows with columns (whole-row single selection, no editing, no
// tree decoration), fixed column widths and at most one stretch column
// that takes the remaining width.
//
//   lvDev = new TReportList(grpDev, {{"设备编号", 80}, {"设备类型", 160},
//                                    {"设备名称", kStretchColumn}});
//   QTreeWidgetItem* row = SelectedItem(lvDev);   // the selected row or null
//
// "Selected" always means a selected row, never Qt's current item: a list
// can have a current item and no selection. A click on the empty area
// below the rows clears the selection, as the operator expects. When the
// selected row is removed, no row is selected afterwards (Qt would select
// a neighbour by itself, and the next command would reach a row the
// operator never chose).
#pragma once

#include <QString>
#include <QTreeWidget>
#include <initializer_list>
#include <vector>

class QTreeWidgetItem;

// A column width that means "takes the remaining width".
constexpr int kStretchColumn = -1;

struct TReportColumn {
    QString caption;
    int width = 50; // pixels, or kStretchColumn
};

// Sets a QTreeWidget up as a report list with `columns`.
void SetUpReportList(QTreeWidget* list, const std::vector<TReportColumn>& columns);

// The selected row (the first one, for lists that allow more), or null.
QTreeWidgetItem* SelectedItem(const QTreeWidget* list);
// Selects `item` alone (null: clears the selection) and makes it current.
void SelectItem(QTreeWidget* list, QTreeWidgetItem* item);

// The pointer a row carries (null when none).
void* ItemData(const QTreeWidgetItem* item);
void SetItemData(QTreeWidgetItem* item, void* data);
template <class Record>
Record* ItemRecord(const QTreeWidgetItem* item)
{
    return static_cast<Record*>(ItemData(item));
}

class TReportList : public QTreeWidget {
    Q_OBJECT
public:
    TReportList(QWidget* parent, const std::vector<TReportColumn>& columns);
    explicit TReportList(QWidget* parent = nullptr) : TReportList(parent, {}) {}

    // Draws the selected row's text in red (the property lists).
    void SetRedSelection(bool red);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;

private:
    bool clearAfterRemoval = false;
};
