// Every popup-menu item shows the picture of what it does: the deletes a
// red cross, the edits a pencil, the adds a plus, the switch to upgrade
// mode an arrow up and the switch to normal mode another picture; items
// without a picture show none.
#include <QImage>
#include <QMenu>
#include <QTabWidget>
#include <QTreeWidget>

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "ImageLists.h"
#include "LookFixture.h"
#include "MirlClientExe.h"
#include "formDevMain.h"
#include "formIntf.h"
#include "frameAlarm.h"
#include "frameDevUiInfo.h"
#include "frameIntf.h"
#include "frameLink.h"

namespace {

using Pictures = LookFixture;

constexpr TPopPicture kNone = PopNone;

// A list whose pictures can be picked by a bare number.
template <typename List>
concept TakesABareNumber = requires(const List& list)
{
    list.Icon(3);
};
// A list whose pictures can be picked by a name of `Picture`.
template <typename List, typename Picture>
concept TakesANameOf = requires(const List& list, Picture picture)
{
    list.Icon(picture);
};

// What the checks would see in a list picked by number.
struct SNumberedList {
    QIcon Icon(int) const { return QIcon(); }
};

// Every picture is named by what it stands for: no list, nor any copy of
// one, takes a bare number, and no list takes a name of another.
TEST_F(Pictures, PicturesArePickedByTheirListsNamesOnly)
{
    EXPECT_TRUE(TakesABareNumber<SNumberedList>); // the check itself sees a number
    EXPECT_FALSE(TakesABareNumber<decltype(TImageLists::ImageListTool)>);
    EXPECT_FALSE(TakesABareNumber<decltype(TImageLists::ImageList20)>);
    EXPECT_FALSE(TakesABareNumber<decltype(TImageLists::ImageListPop)>);
    EXPECT_FALSE(TakesABareNumber<decltype(TImageLists::ImageListPageMain)>);
    EXPECT_FALSE(TakesABareNumber<decltype(TImageLists::ImageListArea)>);
    EXPECT_FALSE(TakesABareNumber<decltype(TImageLists::ImageListSts)>);
    EXPECT_FALSE(TakesABareNumber<decltype(TfrmMain::ImageListTool)>);
    EXPECT_FALSE(TakesABareNumber<decltype(TfrmMain::ImageList20)>);
    EXPECT_FALSE(TakesABareNumber<decltype(TfrmMain::ImageListPop)>);
    EXPECT_FALSE(TakesABareNumber<decltype(TfrmIntf::ImageListTool)>);
    EXPECT_TRUE((TakesANameOf<TImageList20, TPicture20>));
    EXPECT_FALSE((TakesANameOf<TImageList20, TPopPicture>));
    EXPECT_FALSE((TakesANameOf<TPopImageList, TPicture20>));
    EXPECT_FALSE((TakesANameOf<TPageImageList, TAreaPicture>));
    const TPopImageList& pop = SharedImageLists().ImageListPop;
    EXPECT_TRUE(pop.Icon(PopNone).isNull());
    EXPECT_FALSE(pop.Icon(PopConfirm).isNull());
}

// Each named picture is a picture of its own, and the windows show it
// where its name says: the host rows, the module tree, the module list and
// the host window's tabs.
TEST_F(Pictures, NamedPicturesAreDistinctAndShownWhereNamed)
{
    const TImageLists& lists = SharedImageLists();
    const auto image = [](const QIcon& icon, QSize size) { return icon.pixmap(size).toImage(); };
    const auto distinct = [&](const auto& list, std::initializer_list<int> names, auto picture) {
        std::vector<QImage> images;
        for (int name : names) {
            const QIcon icon = list.Icon(static_cast<decltype(picture)>(name));
            EXPECT_FALSE(icon.isNull()) << name;
            images.push_back(image(icon, list.size));
        }
        for (size_t i = 0; i < images.size(); ++i)
            for (size_t j = i + 1; j < images.size(); ++j)
                EXPECT_NE(images[i], images[j]) << i << " and " << j;
    };
    distinct(lists.ImageListTool,
             {ToolSearch, ToolAddHost, ToolIpSettings, ToolHwClock, ToolLogin, ToolModules, ToolMac, ToolResetDriver,
              ToolTime, ToolUpgrade},
             ToolSearch);
    distinct(lists.ImageList20, {Picture20Host, Picture20Module, Picture20Port, Picture20Rule}, Picture20Host);
    distinct(lists.ImageListPageMain, {PageRawDevices, PageAppDevices, PageAlarms}, PageRawDevices);
    distinct(lists.ImageListArea, {AreaPictureArea, AreaPictureDevice}, AreaPictureArea);
    distinct(lists.ImageListSts, {StsGreen, StsRed}, StsGreen);
    // Only the named pictures are built.
    EXPECT_EQ(lists.ImageListTool.Count(), 10);
    EXPECT_EQ(lists.ImageList20.Count(), 4);
    EXPECT_EQ(lists.ImageListPageMain.Count(), 3);
    EXPECT_EQ(image(lists.ImageListArea.Icon(AreaPictureDevice), QSize(20, 20)),
              image(AreaTreeIcon(AreaPictureDevice), QSize(20, 20)));

    TfrmDevMain window(nullptr, NewLoggedInClient().release());
    ASSERT_EQ(window.pageMain->count(), 3);
    const TPagePicture tabs[] = {PageRawDevices, PageAppDevices, PageAlarms};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(window.pageMain->tabIcon(i).cacheKey(), lists.ImageListPageMain.Icon(tabs[i]).cacheKey()) << i;
    const TfrmeIntf frame(nullptr, client.get());
    const QTreeWidget* modules = frame.tvIntf;
    bool metPort = false;
    for (int i = 0; i < modules->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* root = modules->topLevelItem(i);
        EXPECT_EQ(root->icon(0).cacheKey(), lists.ImageList20.Icon(Picture20Module).cacheKey()) << i;
        for (int port = 0; port < root->childCount(); ++port) {
            metPort = true;
            EXPECT_EQ(root->child(port)->icon(0).cacheKey(), lists.ImageList20.Icon(Picture20Port).cacheKey());
        }
    }
    EXPECT_TRUE(metPort);
}

TEST_F(Pictures, EveryPopupItemShowsThePictureOfItsAction)
{
    const std::map<QString, TPopPicture> expected = {
        // host list
        {QStringLiteral("切换到升级模式"), PopUpgradeMode},
        {QStringLiteral("切换到正常模式"), PopNormalMode},
        {QStringLiteral("修改主机类型"), kNone},
        {QStringLiteral("从列表中删除"), kNone},
        {QStringLiteral("设置日志级别"), kNone},
        {QStringLiteral("重启主板"), kNone},
        {QStringLiteral("关闭主动轮询"), kNone},
        {QStringLiteral("打开主动轮询"), kNone},
        // module list
        {QStringLiteral("切换升级模式"), PopUpgradeMode},
        // modules and raw devices
        {QStringLiteral("搜索新模块"), PopAdd},
        {QStringLiteral("删除接口模块"), PopDelete},
        {QStringLiteral("设置时间"), PopClock},
        {QStringLiteral("设置波特率"), PopBitRate},
        {QStringLiteral("添加设备"), PopAdd},
        {QStringLiteral("删除设备"), PopDelete},
        {QStringLiteral("修改设备名称"), PopEdit},
        {QStringLiteral("关联的应用设备"), kNone},
        // areas and application devices
        {QStringLiteral("增加子区域"), PopAdd},
        {QStringLiteral("修改区域名称"), PopEdit},
        {QStringLiteral("删除区域"), PopDelete},
        {QStringLiteral("添加应用设备"), PopAdd},
        {QStringLiteral("删除应用设备"), PopDelete},
        {QStringLiteral("设备安装信息"), kNone},
        {QStringLiteral("DI含义"), kNone},
        {QStringLiteral("AI转换"), kNone},
        {QStringLiteral("布撤防"), kNone},
        {QStringLiteral("修改属性配置"), PopEdit},
        {QStringLiteral("修改告警条件"), PopEdit},
        {QStringLiteral("修改显示级别"), PopEdit},
        // alarms and linkage
        {QStringLiteral("增加"), PopAdd},
        {QStringLiteral("删除"), PopDelete},
        {QStringLiteral("确认告警"), PopConfirm},
        {QStringLiteral("添加联动"), PopAdd},
        {QStringLiteral("删除联动"), PopDelete},
    };
    const TPopImageList& pop = SharedImageLists().ImageListPop;
    std::vector<std::unique_ptr<QWidget>> windows;
    windows.push_back(std::make_unique<TfrmMain>());
    windows.push_back(std::make_unique<TfrmIntf>(nullptr, client.get()));
    windows.push_back(std::make_unique<TfrmDevMain>(nullptr, NewLoggedInClient().release()));
    windows.push_back(std::make_unique<TfrmeDevUiInfo>(nullptr, client.get()));
    windows.push_back(std::make_unique<TfrmeAlarm>(nullptr, client.get()));
    windows.push_back(std::make_unique<TfrmeLink>(nullptr));
    std::set<QString> met;
    for (const auto& window : windows) {
        for (const QMenu* menu : window->findChildren<QMenu*>()) {
            if (!menu->title().isEmpty())
                continue; // a menu of the menu bar, without pictures
            for (const QAction* action : menu->actions()) {
                if (action->isSeparator())
                    continue;
                const QString caption = action->text();
                SCOPED_TRACE(caption.toStdString());
                met.insert(caption);
                const auto found = expected.find(caption);
                if (found == expected.end()) {
                    ADD_FAILURE() << "an item the table does not know: " << caption.toStdString();
                    continue;
                }
                if (found->second == kNone)
                    EXPECT_TRUE(action->icon().isNull());
                else
                    EXPECT_EQ(action->icon().cacheKey(), pop.Icon(found->second).cacheKey())
                        << "expected picture " << found->second;
            }
        }
    }
    for (const auto& [caption, picture] : expected)
        EXPECT_TRUE(met.count(caption) == 1) << caption.toStdString() << " was not found in any menu";
}

// The pictures differ from one another, and the delete picture is red.
TEST_F(Pictures, PopupPicturesAreDistinct)
{
    const TPopImageList& pop = SharedImageLists().ImageListPop;
    ASSERT_EQ(pop.Count(), PopConfirm + 1);
    std::vector<QImage> images;
    for (int i = PopAdd; i <= PopConfirm; ++i)
        images.push_back(pop.Icon(static_cast<TPopPicture>(i)).pixmap(pop.size).toImage());
    for (int i = 0; i < pop.Count(); ++i)
        for (int j = i + 1; j < pop.Count(); ++j)
            EXPECT_NE(images[i], images[j]) << i << " and " << j;
    const QColor tile = images[PopDelete].pixelColor(3, 8);
    EXPECT_GT(tile.red(), 2 * tile.green());
    EXPECT_GT(tile.red(), 2 * tile.blue());
}

} // namespace
