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
// by polling the event loop, at most `timeoutMs`; WaitForModalActions
// tells whether every queued action ran.
#pragma once

#include <QWidget>
#include <functional>

void ActOnNextModal(std::function<void(QWidget*)> action, const char* type = nullptr,
                    int timeoutMs = 10000);
// The number of queued actions that have not run yet (timed-out ones
// included).
int PendingModalActions();
