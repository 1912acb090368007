// Shared set-up of the linkage suites: a fake host with two areas, three
// application devices with their properties, the scripted prompt.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QTreeWidget>

#include <memory>
#include <string>
#include <vector>

#include "FakeHost.h"
#include "FakeHostCommands.h"
#include "FakeLinks.h"
#include "FakeUiLists.h"
#include "HostFixture.h"
#include "IotClient.h"
#include "JsonOut.h"
#include "ListTexts.h"
#include "Prompt.h"
#include "frameDevUi.h"

// Devices of the fake host: 10 "温湿度1" and 12 "空调" in area 1 "机房", 11
// "UPS" in its sub-area 2 "配电间".
inline constexpr int kHtDev = 10;
inline constexpr int kUpsDev = 11;
inline constexpr int kAcDev = 12;

// Derived suites call this SetUp first and destroy their own widget before this TearDown. Rules
// and parameter definitions are not seeded here, so a test that needs them calls SetLinks or
// SetParams itself.
class LinkFixture : public THostFixture<> {
protected:
    LinkFixture() : THostFixture(Loopback::kUiLinkage) { }

    void SetUp() override
    {
        THostFixture::SetUp();
        // A fatal assertion in the base set-up merely returns from that function, so without this
        // check the lines below would go on with a host that may not have started.
        if (HasFatalFailure())
            return;
        auto lock = host->Lock();
        FakeHost::SUiLists& lists = host->State<FakeHost::SUiLists>();
        // The last value is the parent area: -1 puts 机房 at the root, 1 puts 配电间 below it, so the
        // tree has a single top-level node.
        lists.areas = {{1, FakeHost::Gbk("机房"), -1}, {2, FakeHost::Gbk("配电间"), 1}};
        lists.uiDevs = {{kHtDev, 1, FakeHost::Gbk("温湿度1"), 1, 100},
                        {kUpsDev, 2, "UPS", 2, 101},
                        {kAcDev, 1, FakeHost::Gbk("空调"), 1, 102}};
        // The access letters overlap on purpose: device 10 has 1 and 2 readable but 2 and 3
        // writable, so a list with the wrong filter shows at once.
        lists.uiProps = {Prop(kHtDev, 1, "温度", "r"),     Prop(kHtDev, 2, "湿度", "rw"),
                         Prop(kHtDev, 3, "告警输出", "w"), Prop(kUpsDev, 5, "开关", "w"),
                         Prop(kUpsDev, 6, "电压", "r"),    Prop(kUpsDev, 7, "模式", "rw"),
                         Prop(kAcDev, 8, "设定温度", "rw")};
    }
    static FakeHost::SUiPropRow Prop(int dev, int id, const char* name, const char* type)
    {
        FakeHost::SUiPropRow row;
        row.ui_dev_id = dev;
        row.ui_prop_id = id;
        row.ui_prop_name = FakeHost::Gbk(name);
        row.prop_type = type;
        return row;
    }
    // Replaces the whole table, so the seeded properties of the other devices are gone too.
    void SetProps(std::vector<FakeHost::SUiPropRow> props)
    {
        auto lock = host->Lock();
        host->State<FakeHost::SUiLists>().uiProps = std::move(props);
    }
    void SetLinks(std::vector<FakeHost::SLinkRow> links)
    {
        auto lock = host->Lock();
        host->State<FakeHost::SLinkTables>().links = std::move(links);
    }
    // The return value is a copy made under the lock, so the caller can inspect it after the lock
    // is released.
    std::vector<FakeHost::SLinkRow> HostLinks()
    {
        auto lock = host->Lock();
        return host->State<FakeHost::SLinkTables>().links;
    }
    void SetParams(std::vector<FakeHost::SUiPropParamRow> params)
    {
        auto lock = host->Lock();
        host->State<FakeHost::SLinkTables>().params = std::move(params);
    }
    static FakeHost::SUiPropParamRow Param(int dev, int prop, const char* name, const char* type, const char* min,
                                           const char* max, const char* unit)
    {
        FakeHost::SUiPropParamRow row;
        row.ui_dev_id = dev;
        row.ui_prop_id = prop;
        row.param_name = FakeHost::Gbk(name);
        row.data_type = type;
        row.min_value = min;
        row.max_value = max;
        row.unit = FakeHost::Gbk(unit);
        return row;
    }

    static QTreeWidgetItem* RowWithText(QTreeWidget* list, const QString& text)
    {
        QTreeWidgetItem* found = nullptr;
        ForEachTreeNode(list, [&](QTreeWidgetItem* node) {
            // The walk goes on after a match; testing found first keeps the first row whose column
            // 0 equals the text. Without a match the result is null.
            if (!found && node->text(0) == text)
                found = node;
        });
        return found;
    }
};
