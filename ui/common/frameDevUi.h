// A read-only tree of the host's areas with their application devices:
// under each area first its devices, then its sub-areas. Each node owns a
// copy of its record: an area node (TAreaNode) its Iot::SResAreaDB, a
// device node (TUiDevNode) its Iot::SResDevUiDB; the record goes with the
// node.
//
// Reading the choice: connect to tvDevUi's currentItemChanged after
// LoadTree; NodeUiDev(node) is the record of a device node (null for any
// other node), valid while the node lives.
#pragma once

#include <QFrame>
#include <functional>

#include "IotClient.h"
#include "TreeNodes.h"

class QGroupBox;
class QTreeWidget;
class QTreeWidgetItem;

using TNodeFunction = std::function<void(QTreeWidgetItem*)>;

// Calls `function` for every node of the tree: each top-level node, then
// its descendants, depth first, a node before its children.
void ForEachTreeNode(QTreeWidget* tree, const TNodeFunction& function);
// Calls `function` for every descendant of `node` (nothing for null). The
// function may change a node but must not delete nodes. Neither walk
// recurses, however deep the tree.
void ForEachChildNode(QTreeWidgetItem* node, const TNodeFunction& function);

// Deletes every node of `tree`, or `node` with its descendants (taken from
// its parent or tree first), in time linear in the nodes and without
// recursing once per level of a deep tree as the nodes' own destructors
// would. The view hears of the whole tree's deletion once, not per node.
void DeleteTreeNodes(QTreeWidget* tree);
void DeleteNodeTree(QTreeWidgetItem* node);

// The level of a node: 1 for a top-level node, 0 for null.
int NodeLevel(const QTreeWidgetItem* node);

// The deepest level of areas an area tree shows (a top-level area is level
// 1). The tree view lays out and frees expanded levels recursively, so a
// host whose areas nest deeper is shown down to this level; the areas
// below it and their devices are left out, and the operator is told.
constexpr int kMaxAreaLevels = 100;

// What AddAreaTree left out below kMaxAreaLevels.
struct SAreaTreeCut {
    int areas = 0;
    int devices = 0;
};
// The information box that names the cap and what it left out; nothing
// when nothing was.
void ShowAreaTreeCut(const SAreaTreeCut& cut);

// The nodes of an area tree: an area, an application device.
using TAreaNode = TRecordNode<Iot::SResAreaDB, TItemType::AreaNode>;
using TUiDevNode = TRecordNode<Iot::SResDevUiDB, TItemType::UiDevNode>;
// The record of an area node / of an application-device node; null for
// null and for any other node.
inline Iot::SResAreaDB* NodeArea(const QTreeWidgetItem* node)
{
    return RecordOfNode<TAreaNode>(node);
}
inline Iot::SResDevUiDB* NodeUiDev(const QTreeWidgetItem* node)
{
    return RecordOfNode<TUiDevNode>(node);
}

// A node of an area (image index 0) or of an application device (image
// index 1) named after its record and owning a copy of it; it belongs to
// no tree yet.
QTreeWidgetItem* NewAreaNode(const Iot::SResAreaDB& area);
QTreeWidgetItem* NewDeviceNode(const Iot::SResDevUiDB& device);

// Adds the area tree to `tree`: a top-level node per area without a parent
// (parent_area_id -1), and under each area first its devices, then its
// sub-areas built the same way, both in the order of their lists. Each
// area id is placed at most once, so a repeated id or a cycle in the
// parent links cannot repeat or loop. Areas below kMaxAreaLevels are left
// out and counted. The nodes are built apart from the tree and handed
// over at once; the first top-level area is expanded.
SAreaTreeCut AddAreaTree(QTreeWidget* tree, const Iot::ListResAreaDB& areas, const Iot::ListResDevUiDB& devices);

class TfrmeDevUi : public QFrame {
    Q_OBJECT
public:
    explicit TfrmeDevUi(QWidget* owner = nullptr);
    ~TfrmeDevUi() override;

    // Reads the areas (request 310) and the application devices (request
    // 305) and builds the tree; the first top-level area is expanded. A
    // failed request shows its error text and leaves the tree untouched.
    // Each area is placed at most once, whatever the parent links say; the
    // areas below kMaxAreaLevels are left out with a message.
    void LoadTree(Iot::CIotClient* client);

    QGroupBox* GroupBox1 = nullptr;
    QTreeWidget* tvDevUi = nullptr;

private:
    void FreeTree();
};
