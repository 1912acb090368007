// Qt's own texts ("OK", "Cancel", the file dialog, ...) in Chinese, from
// the system's Qt translations (Debian qt6-translations-l10n), whatever the
// process locale: the hosts' installers work on Chinese desktops.
//
//   QApplication app(argc, argv);
//   InstallQtChineseTranslation(app);   // "OK" now reads "确定"
#pragma once

class QCoreApplication;
class QTranslator;

// Loads the zh_CN catalogue of Qt's base texts from the translations
// folder of the Qt installation and installs it in `app`, which owns it.
// Null (and nothing installed) when the catalogue is missing. Either way
// the default locale becomes Chinese (China), so that dates, calendars and
// Qt's dialogs speak the same language as the texts.
QTranslator* InstallQtChineseTranslation(QCoreApplication& app);
