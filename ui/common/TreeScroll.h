// Trees that scroll sideways instead of cutting names: the one column is as
// wide as the widest node shown (its indentation, picture and whole text),
// a horizontal scroll bar appears when that is wider than the tree, and the
// current node is brought into view, sideways too: once the event loop
// turns after it changed (however often it changed before), and when the
// tree is shown. A tree that is not shown is not scrolled.
//
//   SetUpScrollingTree(tvDevUi);
//
// The width is measured on the rows in view and about a thousand around
// them, so trees of many thousand nodes stay quick.
#pragma once

class QTreeWidget;
class QModelIndex;

void SetUpScrollingTree(QTreeWidget* tree);
// True for a tree set up by SetUpScrollingTree.
bool RevealsItsCurrentNode(const QTreeWidget* tree);

// Scrolls `tree` so that the picture and text of `index` are in view (their
// start when they are wider than the tree).
void RevealTreeIndex(QTreeWidget* tree, const QModelIndex& index);
