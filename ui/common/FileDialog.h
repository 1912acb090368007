// The open-file dialog in the language of the program: when it is Qt's own
// dialog, its dates are written in the program's locale (not the user's)
// and its date column holds them whole. A native dialog is the desktop's.
//
//   const QString path = ChooseFileToOpen(parent, "打开", "*.bin");
//   if (path.isEmpty()) return;   // cancelled
#pragma once

#include <QString>

class QWidget;

QString ChooseFileToOpen(QWidget* parent, const QString& title, const QString& filter);
