/*
 * Stores a node's list index and picture in its own data roles on column 0, and sets up the tree
 * that shows such nodes. SetUpFrameTree joins the parts: the delegate recolours the selected row,
 * an event filter on the viewport makes a right click select, and SetUpScrollingTree adds the
 * sideways scrolling.
 */
#include "TreeNodes.h"

#include <QMouseEvent>
#include <QTreeWidget>

#include "Assets.h"
#include "TextColours.h"
#include "TreeScroll.h"

int NodeIndex(const QTreeWidgetItem* node)
{
    if (node == nullptr)
        return -1;
    // A node without the role yields an invalid variant, whose toInt gives 0; ok tells that apart
    // from a stored index 0.
    bool ok = false;
    const int index = node->data(0, kNodeIndexRole).toInt(&ok);
    return ok ? index : -1;
}

void SetNodeIndex(QTreeWidgetItem* node, int index)
{
    if (node == nullptr)
        return;
    node->setData(0, kNodeIndexRole, index);
}

TAreaPicture NodeImageIndex(const QTreeWidgetItem* node)
{
    return node != nullptr && node->data(0, kNodeImageRole).toInt() == AreaPictureDevice ? AreaPictureDevice
                                                                                         : AreaPictureArea;
}

void SetNodeImageIndex(QTreeWidgetItem* node, TAreaPicture picture)
{
    if (node == nullptr)
        return;
    node->setData(0, kNodeImageRole, static_cast<int>(picture));
    node->setIcon(0, AreaTreeIcon(picture));
}

void CRedSelectionDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    CShownTextDelegate::initStyleOption(option, index);
    // The base call fills the option, palette included, so the red must come after it. Both roles
    // are set because a style may draw selected text with either.
    if (option->state & QStyle::State_Selected) {
        option->palette.setColor(QPalette::Text, kReadableRed);
        option->palette.setColor(QPalette::HighlightedText, kReadableRed);
    }
}

namespace {

// A right click selects the node under the mouse before anything else.
class CRightClickSelect : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // The filter sits on the viewport, so the tree is its parent and the mouse position is
            // already in the coordinates itemAt expects. A click on empty space keeps the current
            // node.
            auto* tree = qobject_cast<QTreeWidget*>(watched->parent());
            if (tree && mouse->button() == Qt::RightButton) {
                if (QTreeWidgetItem* item = tree->itemAt(mouse->position().toPoint()))
                    tree->setCurrentItem(item);
            }
        }
        // False passes the press on, so the tree still handles it.
        return false;
    }
};

} // namespace

void SetUpFrameTree(QTreeWidget* tree)
{
    tree->setHeaderHidden(true);
    tree->setColumnCount(1);
    tree->setIndentation(23);
    tree->setIconSize(QSize(20, 20));
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    tree->setAllColumnsShowFocus(true);
    // Every node is one line with a 20 x 20 icon: the view need not ask
    // each row for its height, which counts on trees of many thousand nodes.
    tree->setUniformRowHeights(true);
    // The view does not own its delegate; the tree as parent frees it.
    tree->setItemDelegate(new CRedSelectionDelegate(tree));
    tree->viewport()->installEventFilter(new CRightClickSelect(tree->viewport()));
    SetUpScrollingTree(tree);
}
