// For tests: act on the next modal dialog that the code under test opens.
//
//   ActOnNextModal([](QWidget* dialog) {
//       static_cast<TfrmIP*>(dialog)->btnOk->click();
//   });
//   int result = dlg.ShowModal();      // or any call that opens a dialog
//
// The action runs on the main thread once QApplication::activeModalWidget()
// is a widget other than the one that was modal when the action was queued
// (and, when `type` is given, one that inherits that class name). It waits
// by polling the event loop, at most `timeoutMs`; PendingModalActions
// tells how many queued actions have not run.
//
// Actions belong to the test that queued them: when a test ends, the GUI
// test environment drops every action still waiting (CancelModalActions),
// so none can act on a dialog of the next test or count against it.
#pragma once

#include <QWidget>
#include <functional>

void ActOnNextModal(std::function<void(QWidget*)> action, const char* type = nullptr, int timeoutMs = 10000);
// The number of queued actions that have not run yet (timed-out ones
// included).
int PendingModalActions();
// Drops every queued action (waiting or timed out); PendingModalActions()
// is 0 afterwards.
void CancelModalActions();
