#include "SapphireKamri.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QStyleFactory>

namespace {

// The colours of the look.
const QColor kDeepBlue(22, 58, 122); // frames, titles
const QColor kMidBlue(47, 97, 171); // borders of controls
const QColor kLightBlue(190, 217, 246); // selection
const QColor kPaleBlue(232, 240, 250); // window background
const QColor kWhite(255, 255, 255);

const char* const kCjkFallback = "WenQuanYi Micro Hei";
// The signs the CJK font has but draws empty ("℃" among them), from a
// font of their own that holds nothing else: placed before the CJK font,
// it draws them, and as the CJK font has the characters no fallback would
// be looked for otherwise. Every other character keeps the CJK font.
const char* const kSignsFont = "Tarn Signs";
const char* const kSignsFile = ":/fonts/TarnSigns.ttf";

} // namespace

bool AddApplicationFontFile(const QString& file)
{
    if (QFontDatabase::addApplicationFont(file) >= 0)
        return true;
    qWarning("The font file %s could not be loaded: the signs it holds may draw empty.", qUtf8Printable(file));
    return false;
}

void RegisterFontSubstitutions()
{
    // Loaded (or named in a warning) once.
    static const bool signsLoaded = AddApplicationFontFile(QString::fromLatin1(kSignsFile));
    Q_UNUSED(signsLoaded);
    // Like the application font, each family falls back to the signs font
    // before the CJK font.
    const QString signs = QString::fromLatin1(kSignsFont);
    const QString cjk = QString::fromLatin1(kCjkFallback);
    QFont::insertSubstitutions(
        QStringLiteral("楷体"),
        QStringList{QStringLiteral("AR PL UKai CN"), QStringLiteral("AR PL UKai TW"), signs, cjk});
    QFont::insertSubstitutions(
        QStringLiteral("Tahoma"),
        QStringList{QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans"), signs, cjk});
    QFont::insertSubstitutions(QStringLiteral("宋体"),
                               {QString::fromLatin1(kCjkFallback), QStringLiteral("AR PL UKai CN")});
}

QPalette SapphireKamriPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Window, kPaleBlue);
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::Base, kWhite);
    palette.setColor(QPalette::AlternateBase, QColor(244, 248, 253));
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::Button, QColor(220, 232, 248));
    palette.setColor(QPalette::ButtonText, Qt::black);
    palette.setColor(QPalette::Highlight, kLightBlue);
    palette.setColor(QPalette::HighlightedText, Qt::black);
    palette.setColor(QPalette::Light, kWhite);
    palette.setColor(QPalette::Midlight, QColor(205, 222, 244));
    palette.setColor(QPalette::Mid, kMidBlue);
    palette.setColor(QPalette::Dark, kDeepBlue);
    palette.setColor(QPalette::Shadow, QColor(10, 30, 70));
    palette.setColor(QPalette::ToolTipBase, QColor(255, 255, 225));
    palette.setColor(QPalette::ToolTipText, Qt::black);
    palette.setColor(QPalette::Link, kMidBlue);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(128, 128, 128));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(128, 128, 128));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(128, 128, 128));
    return palette;
}

QString SapphireKamriStyleSheet()
{
    // Menus and item views are left to the palette: popup menus are drawn
    // by their own painter and the trees draw their selected node in red.
    return QStringLiteral(R"(
QGroupBox {
    border: 1px solid #163a7a;
    border-radius: 3px;
    margin-top: 8px;
    padding-top: 4px;
}
QGroupBox::title {
    subcontrol-origin: margin;
    left: 8px;
    padding: 0 3px;
    color: #163a7a;
}
QPushButton {
    border: 1px solid #2f61ab;
    border-radius: 3px;
    padding: 3px 10px;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #cfe0f6);
}
QPushButton:hover { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #bed9f6); }
QPushButton:pressed { background: #bed9f6; }
QPushButton:disabled { color: #808080; border-color: #a0b4d0; }
QPushButton:default { border: 2px solid #163a7a; }
/* Tool bars are light with dark captions (contrast about 9.8:1), also
   under the pointer. */
QToolBar {
    background: rgb(153,180,209);
    border: none;
    spacing: 2px;
}
QToolBar QToolButton { color: #000000; padding: 3px; }
QToolBar QToolButton:hover { background: #bed9f6; border: 1px solid #2f61ab; padding: 2px; }
QMenuBar { background: #163a7a; color: #ffffff; }
QMenu { border: 1px solid #2f61ab; }
QMenuBar::item:selected { background: #2f61ab; }
QTabWidget::pane { border: 1px solid #163a7a; }
QTabBar::tab {
    background: #dce8f8;
    border: 1px solid #2f61ab;
    padding: 4px 12px;
}
QTabBar::tab:selected { background: #bed9f6; color: #163a7a; }
QHeaderView::section {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #e8f0fa, stop:1 #bed9f6);
    border: 1px solid #2f61ab;
    padding: 2px 4px;
}
QStatusBar { background: #163a7a; color: #ffffff; }
QLineEdit, QComboBox {
    border: 1px solid #2f61ab;
    border-radius: 2px;
    background: #ffffff;
}
/* Calendars draw the days of the months before and after in the disabled
   text colour, too light to read there: a darker grey (5.9:1 on white). */
QCalendarWidget QAbstractItemView:disabled { color: #646464; }
/* Spin boxes and date-time pickers keep the base style's frame: a border of
   their own would make it draw their up and down buttons without arrows. */
CIpAddressEdit { border: 1px solid #2f61ab; border-radius: 2px; background: #ffffff; }
CIpAddressEdit QLineEdit { border: none; padding: 0; margin: 0; }
)");
}

void ApplySapphireKamri(QApplication& app)
{
    RegisterFontSubstitutions();
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);
    QApplication::setPalette(SapphireKamriPalette());
    QFont font(QStringLiteral("Tahoma"));
    font.setFamilies({QStringLiteral("Tahoma"), QString::fromLatin1(kSignsFont), QString::fromLatin1(kCjkFallback)});
    font.setPointSize(9);
    QApplication::setFont(font);
    app.setStyleSheet(SapphireKamriStyleSheet());
}
