// The property lists of the linkage windows: one row "[id] name" per
// property, 20 pixels high like the rule rows.
#pragma once

#include <string>

#include "IotClient.h"

class QTreeWidget;
class QTreeWidgetItem;

// Replaces the rows of `list` (its drawing paused and its signals blocked)
// with the properties whose access letters `wanted` accepts, in their order.
void FillPropRows(QTreeWidget* list, const Iot::ListUiProp& props, bool (*wanted)(std::string));
// The ui_prop_id of a row that FillPropRows made.
int PropRowId(const QTreeWidgetItem* row);
