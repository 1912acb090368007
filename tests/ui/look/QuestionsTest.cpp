// Every question asked before data on a host is removed or wiped defaults
// to "否": one Return keeps the data. Each removal is driven as the
// operator does it; the prompt answers nothing, so the box's default
// stands, and the host must not have been asked to remove anything.
#include <QTest>
#include <QTreeWidget>

#include <cstring>
#include <functional>
#include <memory>

#include "FakeUiLists.h"
#include "JsonOut.h"
#include "Lan.h"
#include "LookFixture.h"
#include "MirlClientExe.h"
#include "ReportList.h"
#include "TreeNodes.h"
#include "frameDevUi.h"
#include "frameDevUiInfo.h"

namespace {

class Questions : public LookFixture {
protected:
    // The node of the area tree whose text is `text`.
    static QTreeWidgetItem* Node(QTreeWidget* tree, const QString& text)
    {
        QTreeWidgetItem* found = nullptr;
        ForEachTreeNode(tree, [&](QTreeWidgetItem* node) {
            if (found == nullptr && node->text(0) == text)
                found = node;
        });
        return found;
    }
    // The application-device frame with the node `text` selected, then
    // `command`.
    std::unique_ptr<QWidget> OnAreaTreeNode(const QString& text, void (TfrmeDevUiInfo::*command)())
    {
        auto frame = std::make_unique<TfrmeDevUiInfo>(nullptr, client.get());
        frame->show();
        QTreeWidgetItem* node = Node(frame->tvDevUi, text);
        EXPECT_NE(node, nullptr) << text.toStdString();
        if (node == nullptr)
            return frame;
        SelectItem(frame->tvDevUi, node);
        host->ClearLog();
        prompt.Clear();
        (frame.get()->*command)();
        return frame;
    }
};

struct SQuestionCase {
    const char* name;
    QString question;
    int removal; // the request that would remove the data
};

} // namespace

TEST_F(Questions, EveryQuestionBeforeARemovalDefaultsToNo)
{
    {
        auto lock = host->Lock();
        host->State<FakeHost::SUiLists>().areas.push_back({90, FakeHost::Gbk("空区域"), -1});
    }
    const std::vector<std::pair<SQuestionCase, std::function<std::unique_ptr<QWidget>()>>> cases = {
        {{"delete area", QStringLiteral("确定删除区域[空区域]么"), 309},
         [&] { return OnAreaTreeNode(QStringLiteral("空区域"), &TfrmeDevUiInfo::popDelAreaClick); }},
        {{"delete application device", QStringLiteral("确定删除应用设备[一号机房温湿度]么"), 304},
         [&] { return OnAreaTreeNode(QStringLiteral("一号机房温湿度"), &TfrmeDevUiInfo::popDelDevUiClick); }},
        {{"factory reset", QStringLiteral("重置驱动服务，将删除所有数据，恢复到出厂状态，是否继续?"), 903},
         [&] {
             auto form = std::make_unique<TfrmMain>();
             auto record = std::make_unique<Iot::SSearchInfo>();
             std::memset(record.get(), 0, sizeof(Iot::SSearchInfo));
             record->ip = Iot::StringToIp(host->Address().c_str());
             record->info_ver = 2;
             form->HostRecords.push_back(std::move(record));
             form->FillHostList();
             SelectItem(form->lvDevServer, form->lvDevServer->topLevelItem(0));
             host->ClearLog();
             prompt.Clear();
             form->tbResetDSClick();
             return form;
         }},
    };
    for (const auto& [c, run] : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<QWidget> window = run();
        ASSERT_EQ(prompt.Records().size(), 1u);
        const CScriptedPrompt::SRecord& shown = prompt.Records()[0];
        EXPECT_EQ(shown.text, c.question);
        EXPECT_EQ(shown.type, mtConfirmation);
        EXPECT_EQ(shown.buttons, TMsgDlgButtons(mbYes | mbNo));
        EXPECT_EQ(shown.defaultButton, mbNo);
        for (int32_t number : Numbers())
            EXPECT_NE(number, c.removal);
    }
}
