// Tree nodes as the client's tree frames use them: each node has an image
// index (0 an area or type node, 1 a device) and may carry a pointer to a
// record (its Data).
#pragma once

#include <QTreeWidgetItem>
#include <functional>

#include "ShownText.h"

constexpr int kNodeDataRole = Qt::UserRole + 100;
constexpr int kNodeImageRole = Qt::UserRole + 101;

// The record pointer a node carries (null when none).
void* NodeData(const QTreeWidgetItem* node);
void SetNodeData(QTreeWidgetItem* node, void* data);
template <class Record>
Record* NodeRecord(const QTreeWidgetItem* node)
{
    return static_cast<Record*>(NodeData(node));
}

// The image index of a node (0 when never set). Setting it sets the
// image, selected, state and expanded index together and the node's icon.
int NodeImageIndex(const QTreeWidgetItem* node);
void SetNodeImageIndex(QTreeWidgetItem* node, int index);

// Draws the selected node's text in red; other nodes as usual. A node shows
// at most kShownFieldChars of its text.
class CRedSelectionDelegate : public CShownTextDelegate {
    Q_OBJECT
public:
    using CShownTextDelegate::CShownTextDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

// A read-only tree as the frames design it: indent 23, row selection,
// a right click selects, icons 20 x 20, the selected node drawn red; it
// scrolls sideways instead of cutting names (TreeScroll.h).
void SetUpFrameTree(QTreeWidget* tree);
