#include <QApplication>
#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTranslator>
#include <cstdlib>
#include <gtest/gtest.h>

#include "PpmHelper.h"
#include "QtTranslation.h"
#include "SapphireKamri.h"

TEST(Style, FontsAreSubstituted)
{
    RegisterFontSubstitutions();
    EXPECT_TRUE(
        QFont::substitutes(QStringLiteral("楷体")).contains(QStringLiteral("AR PL UKai CN"), Qt::CaseInsensitive));
    EXPECT_TRUE(QFont::substitutes(QStringLiteral("Tahoma"))
                    .contains(QStringLiteral("WenQuanYi Micro Hei"), Qt::CaseInsensitive));
    // CJK text in a "Tahoma" control finds a font that has it.
    QFont tahoma(QStringLiteral("Tahoma"));
    EXPECT_TRUE(QFontMetrics(tahoma).inFont(QChar(0x4E2D)));
    // With the fonts of the package list installed, "楷体" resolves to a Kai font.
    const QString kai = QFontInfo(QFont(QStringLiteral("楷体"))).family();
    EXPECT_TRUE(kai.contains(QStringLiteral("UKai"))) << kai.toStdString();
}

namespace {

// The warnings logged while it lives.
class CWarnings {
public:
    CWarnings() { previous = qInstallMessageHandler(&CWarnings::Take); }
    ~CWarnings() { qInstallMessageHandler(previous); }
    CWarnings(const CWarnings&) = delete;
    CWarnings& operator=(const CWarnings&) = delete;
    static QStringList& Taken()
    {
        static QStringList taken;
        return taken;
    }

private:
    static void Take(QtMsgType type, const QMessageLogContext&, const QString& message)
    {
        if (type == QtWarningMsg)
            Taken() << message;
    }
    QtMessageHandler previous = nullptr;
};

} // namespace

// A font file that cannot be loaded is named in a warning, not ignored.
TEST(Style, AFontFileThatDoesNotLoadIsNamed)
{
    CWarnings::Taken().clear();
    {
        CWarnings warnings;
        EXPECT_FALSE(AddApplicationFontFile(QStringLiteral(":/fonts/NoSuchFont.ttf")));
    }
    ASSERT_EQ(CWarnings::Taken().size(), 1) << CWarnings::Taken().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(CWarnings::Taken()[0].contains(QStringLiteral(":/fonts/NoSuchFont.ttf")));
}

TEST(Style, PaletteAndSheet)
{
    const QPalette palette = SapphireKamriPalette();
    EXPECT_EQ(palette.color(QPalette::Highlight), QColor(190, 217, 246));
    EXPECT_EQ(palette.color(QPalette::Dark), QColor(22, 58, 122));
    const QString sheet = SapphireKamriStyleSheet();
    EXPECT_TRUE(sheet.contains(QStringLiteral("QGroupBox")));
    // Menus and item views stay with the palette (their own painters draw them).
    EXPECT_FALSE(sheet.contains(QStringLiteral("QMenu::item")));
    EXPECT_FALSE(sheet.contains(QStringLiteral("::item:selected {")) && sheet.contains(QStringLiteral("QTreeView")));
}

// Qt's own texts come from its Chinese catalogue, whatever the process
// locale (the suite runs in the C locale).
TEST(Style, QtTextsInChinese)
{
    QTranslator* translator = InstallQtChineseTranslation(*QApplication::instance());
    ASSERT_NE(translator, nullptr) << "qtbase_zh_CN.qm not found (qt6-translations-l10n)";
    QMessageBox box(QMessageBox::Question, QStringLiteral("t"), QStringLiteral("x"),
                    QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(box.button(QMessageBox::Ok)->text(), QStringLiteral("确定"));
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QStringLiteral("取消"));
    EXPECT_TRUE(box.button(QMessageBox::Yes)->text().startsWith(QStringLiteral("是")));
    EXPECT_TRUE(box.button(QMessageBox::No)->text().startsWith(QStringLiteral("否")));
    QCoreApplication::removeTranslator(translator);
    delete translator;
}

// A painted popup menu has a visible border around its white items.
TEST(Style, PopupMenuHasABorder)
{
    QMenu menu;
    menu.addAction(QStringLiteral("切换到升级模式"));
    menu.addAction(QStringLiteral("从列表中删除"));
    menu.setStyleSheet(SapphireKamriStyleSheet());
    CPpmHelper painter(&menu);
    menu.popup(QPoint(100, 100));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    const QImage image = menu.grab().toImage();
    const QColor inside = image.pixelColor(image.width() / 2, image.height() / 2);
    const int w = image.width();
    const int h = image.height();
    for (QPoint edge : {QPoint(0, h / 2), QPoint(w - 1, h / 2), QPoint(w / 2, 0), QPoint(w / 2, h - 1)}) {
        const QColor c = image.pixelColor(edge);
        const int distance = std::abs(c.red() - inside.red()) + std::abs(c.green() - inside.green()) +
            std::abs(c.blue() - inside.blue());
        EXPECT_GE(distance, 150) << edge.x() << "," << edge.y() << " " << c.name().toStdString() << " vs "
                                 << inside.name().toStdString();
    }
    menu.hide();
}
