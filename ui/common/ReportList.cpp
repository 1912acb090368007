#include "ReportList.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

#include "ShownText.h"
#include "TreeNodes.h"
#include "TreeScroll.h"

const QStringList kSampleName{QStringLiteral("配电室一号机柜精密空调温湿度表"),
                              QStringLiteral("Server Room 2 UPS-3K Cabinet A")};
const QStringList kSampleDateTime{QStringLiteral("2024-12-28 20:48:58")};
const QStringList kSampleIp{QStringLiteral("255.255.255.255")};
const QStringList kSamplePhone{QStringLiteral("18888888888")};
const QStringList kSampleMac{QStringLiteral("DD:DD:DD:DD:DD:DD")};

namespace {

// The width of `text` on one line as a cell lays it out to decide whether
// it must be cut (to the fraction of a pixel, the last glyph's overhang
// included).
qreal LaidOutWidth(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (!line.isValid()) {
        layout.endLayout();
        return 0;
    }
    line.setLineWidth(1e9);
    layout.endLayout();
    return line.naturalTextWidth();
}

// `sample` with each of its digits written as the widest digit of `font`:
// the digits of a font need not be equally wide (hinting makes one of them
// a pixel wider at some sizes), and a column sized for "18888888888" must
// still show "13800000000" whole.
QString WidestDigits(const QString& sample, const QFont& font)
{
    QChar widest = QLatin1Char('0');
    qreal widestRun = LaidOutWidth(QString(10, widest), font);
    for (char digit = '1'; digit <= '9'; ++digit) {
        const qreal run = LaidOutWidth(QString(10, QLatin1Char(digit)), font);
        if (run > widestRun) {
            widest = QLatin1Char(digit);
            widestRun = run;
        }
    }
    QString text = sample;
    for (QChar& c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            c = widest;
    }
    return text;
}

} // namespace

int ReportColumnWidth(const QTreeWidget* list, int column, const TReportColumn& colDef)
{
    int width = std::max(colDef.width, 0);
    const QHeaderView* header = list->header();
    const_cast<QHeaderView*>(header)->ensurePolished();
    if (column < list->columnCount())
        width = std::max(width, header->sectionSizeHint(column));
    if (colDef.samples.isEmpty())
        return width;
    QStyleOptionViewItem option;
    option.initFrom(list);
    option.widget = list;
    option.font = list->font();
    option.fontMetrics = QFontMetrics(option.font);
    option.features = QStyleOptionViewItem::HasDisplay;
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    option.decorationPosition = QStyleOptionViewItem::Left;
    option.textElideMode = list->textElideMode();
    if (colDef.icon) {
        option.features |= QStyleOptionViewItem::HasDecoration;
        const QSize icons = list->iconSize();
        const int side = list->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, list);
        option.decorationSize = icons.isValid() ? icons : QSize(side, side);
    }
    for (const QString& sample : colDef.samples) {
        option.text = WidestDigits(sample, option.font);
        width =
            std::max(width, list->style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), list).width());
        // The style may measure in whole pixels; the cell cuts a text that
        // is wider than its room by a fraction of one.
        const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
        const int decoration = colDef.icon ? option.decorationSize.width() + 2 * margin : 0;
        width = std::max(width,
                         static_cast<int>(std::ceil(LaidOutWidth(option.text, option.font))) + 2 * margin + decoration);
    }
    return width;
}

namespace {

void SetCommonLook(QTreeWidget* list)
{
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setUniformRowHeights(true);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setAllColumnsShowFocus(true);
    list->setSortingEnabled(false);
    list->setTextElideMode(Qt::ElideRight);
    // A cell shows a bounded start of its text (a delegate that draws more
    // keeps the bound by deriving from this one).
    if (qobject_cast<CShownTextDelegate*>(list->itemDelegate()) == nullptr)
        list->setItemDelegate(new CShownTextDelegate(list));
}

void SetCaptions(QTreeWidget* list, const std::vector<TReportColumn>& columns)
{
    list->setColumnCount(static_cast<int>(columns.size()));
    QStringList captions;
    for (const auto& column : columns)
        captions << column.caption;
    list->setHeaderLabels(captions);
    QHeaderView* header = list->header();
    header->setStretchLastSection(false);
    header->setSectionsMovable(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

} // namespace

void SetUpReportList(QTreeWidget* list, const std::vector<TReportColumn>& columns)
{
    if (list == nullptr)
        return;
    if (auto* report = qobject_cast<TReportList*>(list)) {
        report->SetColumns(columns);
        return;
    }
    SetCommonLook(list);
    if (columns.empty())
        return;
    SetCaptions(list, columns);
    QHeaderView* header = list->header();
    for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
        if (columns[i].width == kStretchColumn) {
            header->setSectionResizeMode(i, QHeaderView::Stretch);
        } else {
            header->setSectionResizeMode(i, QHeaderView::Interactive);
            list->setColumnWidth(i, ReportColumnWidth(list, i, columns[i]));
        }
    }
}
QShortcut* RowOpenKeys(QTreeWidget* list)
{
    auto* keys = new QShortcut(list);
    keys->setKeys({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    keys->setContext(Qt::WidgetShortcut);
    return keys;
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
    // A scrolling tree brings its current node into view itself, once the
    // event loop turns: scrolling at once would expand and measure the tree
    // again for every node chosen in a row.
    const bool autoScroll = list->hasAutoScroll();
    if (RevealsItsCurrentNode(list))
        list->setAutoScroll(false);
    list->setCurrentItem(item, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    list->setAutoScroll(autoScroll);
}

// A row carries its index as a tree node does.
int ItemIndex(const QTreeWidgetItem* item)
{
    return NodeIndex(item);
}

void SetItemIndex(QTreeWidgetItem* item, int index)
{
    SetNodeIndex(item, index);
}

TReportList::TReportList(QWidget* parent, const std::vector<TReportColumn>& columns) : QTreeWidget(parent)
{
    SetColumns(columns);
    connect(model(), &QAbstractItemModel::rowsRemoved, this, [this] {
        if (!clearAfterRemoval)
            return;
        clearAfterRemoval = false;
        clearSelection();
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    });
    // An operator who widens a column takes the width from the stretch column.
    connect(header(), &QHeaderView::sectionResized, this, [this] {
        if (!fitting)
            Stretch();
    });
    connect(this, &QAbstractItemView::iconSizeChanged, this, &TReportList::FitColumns);
    connect(model(), &QAbstractItemModel::rowsInserted, this, &TReportList::TextsChanged);
    connect(model(), &QAbstractItemModel::rowsRemoved, this, &TReportList::TextsChanged);
    connect(model(), &QAbstractItemModel::dataChanged, this, &TReportList::TextsChanged);
    connect(model(), &QAbstractItemModel::modelReset, this, &TReportList::TextsChanged);
}

TReportList::~TReportList()
{
    // The rows go with the QTreeWidget part, after this one.
    disconnect(model(), nullptr, this, nullptr);
}

void TReportList::TextsChanged()
{
    if (measuring || StretchColumn() < 0)
        return;
    // Once for a whole fill, after it.
    measuring = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            measuring = false;
            const int stretch = StretchColumn();
            textWidth = stretch >= 0 && topLevelItemCount() > 0 ? sizeHintForColumn(stretch) : 0;
            Stretch();
        },
        Qt::QueuedConnection);
}

void TReportList::doItemsLayout()
{
    // The view measures the rows on the columns from its left edge on: with
    // the list scrolled past the picture column, the rows would shrink to
    // the text and cut the pictures.
    QHeaderView* top = header();
    const int offset = top->offset();
    if (offset == 0) {
        QTreeWidget::doItemsLayout();
        return;
    }
    top->setOffset(0);
    QTreeWidget::doItemsLayout();
    top->setOffset(offset);
}

void TReportList::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    QScrollBar* across = horizontalScrollBar();
    const int kept = across->value();
    QTreeWidget::scrollTo(index, hint);
    across->setValue(kept);
}

void TReportList::SetColumns(const std::vector<TReportColumn>& columns)
{
    SetCommonLook(this);
    specs = columns;
    if (columns.empty())
        return;
    SetCaptions(this, columns);
    for (int i = 0; i < static_cast<int>(columns.size()); ++i)
        header()->setSectionResizeMode(i, QHeaderView::Interactive);
    FitColumns();
}

void TReportList::FitColumns()
{
    if (specs.empty() || columnCount() != static_cast<int>(specs.size()))
        return;
    fitting = true;
    minimumWidths.clear();
    for (int i = 0; i < static_cast<int>(specs.size()); ++i) {
        minimumWidths.push_back(ReportColumnWidth(this, i, specs[i]));
        setColumnWidth(i, minimumWidths.back());
    }
    fitting = false;
    textWidth = 0;
    TextsChanged();
    Stretch();
}

int TReportList::StretchColumn() const
{
    const auto found =
        std::find_if(specs.begin(), specs.end(), [](const TReportColumn& c) { return c.width == kStretchColumn; });
    return found == specs.end() ? -1 : static_cast<int>(found - specs.begin());
}

void TReportList::Stretch()
{
    const int stretch = StretchColumn();
    if (stretch < 0 || columnCount() != static_cast<int>(specs.size()) || minimumWidths.size() != specs.size())
        return;
    int others = 0;
    for (int i = 0; i < columnCount(); ++i) {
        if (i != stretch && !isColumnHidden(i))
            others += columnWidth(i);
    }
    fitting = true;
    setColumnWidth(stretch, std::max({minimumWidths[stretch], textWidth, viewport()->width() - others}));
    fitting = false;
}

bool TReportList::event(QEvent* event)
{
    const bool handled = QTreeWidget::event(event);
    switch (event->type()) {
    case QEvent::Polish:
    case QEvent::FontChange:
    case QEvent::StyleChange:
        FitColumns();
        break;
    default:
        break;
    }
    return handled;
}

void TReportList::resizeEvent(QResizeEvent* event)
{
    QTreeWidget::resizeEvent(event);
    Stretch();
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
        setItemDelegate(new CShownTextDelegate(this));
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
