#include "TreeScroll.h"

#include <QHeaderView>
#include <QEvent>
#include <QScrollBar>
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

namespace {

// Brings a scrolling tree's current node into view once per turn of the
// event loop, however many times it changed in that turn, and once more when
// the tree is shown: a tree that is not shown is not scrolled, as its rows
// are not laid out at their final size yet.
class CCurrentRevealer : public QObject {
public:
    explicit CCurrentRevealer(QTreeWidget* tree) : QObject(tree), tree(tree)
    {
        setObjectName(QString::fromLatin1(kRevealerName));
        tree->installEventFilter(this);
        // After the handlers of the change: a frame that scrolls to the node
        // itself would put the view back at the column's start.
        connect(tree, &QTreeWidget::currentItemChanged, this, &CCurrentRevealer::Schedule);
    }

    static constexpr const char* kRevealerName = "currentRevealer";

    void Schedule()
    {
        if (pending)
            return;
        pending = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                pending = false;
                if (tree->isVisible())
                    RevealTreeIndex(tree, tree->currentIndex());
            },
            Qt::QueuedConnection);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == tree && event->type() == QEvent::Show)
            Schedule();
        return false;
    }

private:
    QTreeWidget* tree;
    bool pending = false;
};

} // namespace

void SetUpScrollingTree(QTreeWidget* tree)
{
    if (tree == nullptr || RevealsItsCurrentNode(tree))
        return;
    QHeaderView* header = tree->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    tree->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    tree->setTextElideMode(Qt::ElideNone);
    new CCurrentRevealer(tree);
}

bool RevealsItsCurrentNode(const QTreeWidget* tree)
{
    return tree != nullptr &&
        tree->findChild<QObject*>(QString::fromLatin1(CCurrentRevealer::kRevealerName), Qt::FindDirectChildrenOnly) !=
        nullptr;
}
