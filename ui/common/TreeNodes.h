// Tree nodes as the client's tree frames use them: each node has an image
// index (AreaPictureArea for an area or type node, AreaPictureDevice for a
// device), which only picks its icon.
// What a node stands for is typed: either the node owns its record
// (TRecordNode, freed with the node) or it carries an index into a list
// that its frame owns (NodeIndex).
#pragma once

#include <QTreeWidgetItem>
#include <functional>

#include "Assets.h"
#include "ItemTypes.h"
#include "ShownText.h"

constexpr int kNodeIndexRole = Qt::UserRole + 100;
constexpr int kNodeImageRole = Qt::UserRole + 101;

// The index into its frame's list that a node carries; -1 when none.
int NodeIndex(const QTreeWidgetItem* node);
void SetNodeIndex(QTreeWidgetItem* node, int index);

// A node that owns a copy of its record. Its item type (kItemType) and
// its class tell it from other nodes, so that RecordOfNode finds the record
// of a node of this kind and nothing for any other node.
template <class Record, TItemType kType>
class TRecordNode : public QTreeWidgetItem {
public:
    static constexpr TItemType kItemType = kType;

    explicit TRecordNode(const Record& record) : QTreeWidgetItem(static_cast<int>(kItemType)), record(record) { }

    Record record;
};

// The record of `node` when it is a node of kind `Node`; null otherwise.
template <class Node>
auto* RecordOfNode(const QTreeWidgetItem* node)
{
    using Record = decltype(Node::record);
    Node* recordNode = ItemCast<Node>(const_cast<QTreeWidgetItem*>(node));
    return recordNode != nullptr ? &recordNode->record : static_cast<Record*>(nullptr);
}

// The image index of a node (AreaPictureArea when never set). Setting it
// sets the image, selected, state and expanded index together and the
// node's icon.
TAreaPicture NodeImageIndex(const QTreeWidgetItem* node);
void SetNodeImageIndex(QTreeWidgetItem* node, TAreaPicture picture);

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
