// The report lists of the windows: a QTreeWidget set up as a read-only
// list of rows with columns (whole-row single selection, no editing, no
// tree decoration), column widths and at most one stretch column that
// takes the remaining width.
//
//   lvDev = new TReportList(grpDev, {{"设备编号", 80},
//                                    {"设备类型", 160, kSampleName},
//                                    {"设备名称", kStretchColumn, kSampleName}});
//   QTreeWidgetItem* row = SelectedItem(lvDev);   // the selected row or null
//
// A column's width is the designed width or more: a column is never
// narrower than its caption, nor than its sample (the widest text the
// column shows on a real site), both measured at the list's own font.
// The stretch column takes what the others leave but never less than its
// own width nor than the widest text it shows (measured on the rows in
// view and about a thousand around them): when the list is too narrow for
// its columns, a horizontal scroll bar appears instead of cut texts. The
// widths follow the list's font and style when they change. Rows are
// chosen whole, so bringing one into view never moves the list sideways,
// and every row is as high as the tallest cell of any column (a picture
// column scrolled out of view still counts).
//
// "Selected" always means a selected row, never Qt's current item: a list
// can have a current item and no selection. A click on the empty area
// below the rows clears the selection, as the operator expects. When the
// selected row is removed, no row is selected afterwards (Qt would select
// a neighbour by itself, and the next command would reach a row the
// operator never chose).
//
// A cell shows at most kShownFieldChars of its text (ShownText.h): its
// delegate is a CShownTextDelegate, or one derived from it.
#pragma once

#include <QShortcut>
#include <QString>
#include <QStringList>
#include <QTreeWidget>
#include <initializer_list>
#include <type_traits>
#include <utility>
#include <vector>

#include "HandlerGuard.h"

class QTreeWidgetItem;

// A column width that means "takes the remaining width".
constexpr int kStretchColumn = -1;

struct TReportColumn {
    TReportColumn(QString caption, int width = 50, QStringList samples = {}, bool icon = false)
        : caption(std::move(caption)), width(width), samples(std::move(samples)), icon(icon)
    {
    }

    QString caption;
    int width = 50; // pixels (a minimum), or kStretchColumn
    // The widest texts the column shows (none: none wider than the caption).
    QStringList samples;
    // The column's cells carry a picture before their text.
    bool icon = false;
};

// Samples of the texts that real sites put in lists.
// A name at its length limit of 30 GBK bytes: 15 CJK characters, or 30
// ASCII ones.
extern const QStringList kSampleName;
// A date and time as the hosts write them.
extern const QStringList kSampleDateTime;
// An IPv4 address at its widest.
extern const QStringList kSampleIp;
// An 11-digit mobile phone number.
extern const QStringList kSamplePhone;
// A MAC address.
extern const QStringList kSampleMac;

// The width that column `column` of `list` needs: the larger of its
// designed width (0 for the stretch column), its caption and its sample.
int ReportColumnWidth(const QTreeWidget* list, int column, const TReportColumn& colDef);

// Sets a QTreeWidget up as a report list with `columns`.
void SetUpReportList(QTreeWidget* list, const std::vector<TReportColumn>& columns);

// The selected row (the first one, for lists that allow more), or null.
QTreeWidgetItem* SelectedItem(const QTreeWidget* list);
// Selects `item` alone (null: clears the selection) and makes it current.
// A list scrolls to it at once; a scrolling tree (TreeScroll.h) when the
// event loop turns.
void SelectItem(QTreeWidget* list, QTreeWidgetItem* item);

// Opens a row of `list` by `handler` (a member of `receiver` or any
// callable, guarded as every handler: ConnectGuarded) on a double-click on a
// row and on Return or Enter while the list has the focus, so that every
// list that opens its rows from the mouse opens them from the keyboard too.
// Every list that opens its rows is wired this way.
//   ConnectRowOpen(lvDev, this, &TfrmeIntf::lvDevDblClick);
template <typename Receiver, typename Handler>
void ConnectRowOpen(QTreeWidget* list, Receiver* receiver, Handler handler);

// Return and Enter on `list` while it has the focus (ConnectRowOpen's keys).
QShortcut* RowOpenKeys(QTreeWidget* list);

// The index into its window's list that a row carries; -1 when none (or
// for null). The window looks the row's record up with it.
int ItemIndex(const QTreeWidgetItem* item);
void SetItemIndex(QTreeWidgetItem* item, int index);
// The record of `item` in `records` by the index it carries; null when the
// row carries none or one outside the list.
template <class List>
auto* ItemRecord(List& records, const QTreeWidgetItem* item)
{
    const int index = ItemIndex(item);
    using Record = std::remove_reference_t<decltype(records[0])>;
    if (index < 0 || static_cast<size_t>(index) >= records.size())
        return static_cast<Record*>(nullptr);
    return &records[static_cast<size_t>(index)];
}

class TReportList : public QTreeWidget {
    Q_OBJECT
public:
    TReportList(QWidget* parent, const std::vector<TReportColumn>& columns);
    explicit TReportList(QWidget* parent = nullptr) : TReportList(parent, {}) { }
    ~TReportList() override;

    // Draws the selected row's text in red (the property lists).
    void SetRedSelection(bool red);

    // Sets the columns up again (captions, widths, the stretch column).
    void SetColumns(const std::vector<TReportColumn>& columns);
    // Measures the columns again at the list's current font and style.
    void FitColumns();
    // The column that takes the remaining width; -1 when none.
    int StretchColumn() const;

    // Brings the row of `index` into view without moving sideways.
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    // Lays the rows out at the height of every column's cells, wherever the
    // list is scrolled sideways.
    void doItemsLayout() override;

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;

private:
    // Gives the stretch column what the other columns leave.
    void Stretch();
    // Measures the stretch column's texts once the current changes are done.
    void TextsChanged();

    std::vector<TReportColumn> specs;
    std::vector<int> minimumWidths;
    int textWidth = 0; // the widest text of the stretch column
    bool clearAfterRemoval = false;
    bool fitting = false;
    bool measuring = false;
};

template <typename Receiver, typename Handler>
void ConnectRowOpen(QTreeWidget* list, Receiver* receiver, Handler handler)
{
    ConnectGuarded(list, &QTreeWidget::itemDoubleClicked, receiver, handler);
    ConnectGuarded(RowOpenKeys(list), &QShortcut::activated, receiver, handler);
}
