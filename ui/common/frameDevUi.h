// A read-only tree of the host's areas with their application devices:
// under each area first its devices, then its sub-areas. Each node owns a
// heap copy of its record (Iot::SResAreaDB for image index 0,
// Iot::SResDevUiDB for image index 1), freed with FreeNodeData.
//
// Reading the choice: connect to tvDevUi's currentItemChanged after
// LoadTree; a node with NodeImageIndex != 0 is a device and
// NodeRecord<Iot::SResDevUiDB>(node) its record, valid while the frame lives.
#pragma once

#include <QFrame>
#include <functional>

#include "IotClient.h"

class QGroupBox;
class QTreeWidget;
class QTreeWidgetItem;

using TNodeFunction = std::function<void(QTreeWidgetItem*)>;

// Calls `function` for every node of the tree: each top-level node, then
// its descendants, depth first, a node before its children.
void ForEachTreeNode(QTreeWidget* tree, const TNodeFunction& function);
// Calls `function` for every descendant of `node` (nothing for null). The
// function may change a node's Data but must not delete nodes.
void ForEachChildNode(QTreeWidgetItem* node, const TNodeFunction& function);
// Deletes the record a node holds (an area record for image index 0, an
// application-device record otherwise) and clears its Data.
void FreeNodeData(QTreeWidgetItem* node);

class TfrmeDevUi : public QFrame {
    Q_OBJECT
public:
    explicit TfrmeDevUi(QWidget* owner = nullptr);
    ~TfrmeDevUi() override;

    // Reads the areas (request 310) and the application devices (request
    // 305) and builds the tree; the first top-level area is expanded. A
    // failed request shows its error text and leaves the tree untouched.
    // Each area is placed at most once, whatever the parent links say.
    void LoadTree(Iot::CIotClient* client);

    QGroupBox* GroupBox1 = nullptr;
    QTreeWidget* tvDevUi = nullptr;

private:
    void AddAreaChildren(QTreeWidget* tree, QTreeWidgetItem* parent, int areaId,
                         const Iot::ListResAreaDB& areas);
    void AddAreaDevices(QTreeWidgetItem* parent, int areaId);
    void FreeTree();

    Iot::ListResDevUiDB devices;
    std::vector<int> placedAreas;
};
