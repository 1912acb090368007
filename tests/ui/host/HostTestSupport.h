// Shared set-up of the host-window suites: a fake host on its own loopback
// address (LoopbackRanges.h) with the module and device tables of
// a small machine room, a client logged in to it, and the scripted prompt.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QString>
#include <QStringList>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <memory>
#include <string>
#include <vector>

#include "FakeHost.h"
#include "FakeHostCommands.h"
#include "FakeRawDevs.h"
#include "FakeUiLists.h"
#include "HostFixture.h"
#include "IotClient.h"
#include "JsonOut.h"
#include "ScriptedPrompt.h"

// Starts a fake host, fills its tables with a small set of modules, devices, types and models, and
// lets a suite log a client in to it. SetUp does the filling under one lock of the host; the
// setters it calls replace a whole table and take no lock themselves, so a test that calls one
// later has to hold the lock. Login then gives a client that has fetched the tables as they stood
// at that moment, so a table changed afterwards calls for a new login.
struct SNamed {
    int id;
    const char* name; // UTF-8
};

// One maker's model of a device type. Several rows may share a devType: 32 has both 11 and 12
// below.
struct SModel {
    int devType;
    int mfId;
    const char* name;
};

// Counts its own deletions.
class CCountingClient : public Iot::CIotClient {
public:
    // The counter belongs to the caller and must outlive the client, as the destructor writes
    // through the pointer.
    CCountingClient(const std::string& host, int* deletions) : Iot::CIotClient(host), deletions(deletions) { }
    ~CCountingClient() override { ++*deletions; }

private:
    int* deletions;
};

// The texts of a list's rows, one vector of column texts per row.
inline std::vector<std::vector<QString>> RowTexts(const QTreeWidget* list)
{
    // Reads top-level rows only. The width comes from the list's column count, so a row with fewer
    // texts yields empty strings and two snapshots can be compared directly.
    std::vector<std::vector<QString>> rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        std::vector<QString> row;
        for (int c = 0; c < list->columnCount(); ++c)
            row.push_back(list->topLevelItem(i)->text(c));
        rows.push_back(row);
    }
    return rows;
}

// `client` stays null until a suite logs one in (Login).
class HostTest : public THostFixture<> {
protected:
    HostTest() : THostFixture(Loopback::kUiHost) { }

    void SetUp() override
    {
        FakeHost::SHostOptions options;
        options.extraServices = false;
        StartHost(options);
        // A fatal failure inside StartHost leaves only StartHost; without this check SetUp would
        // go on to use a host that may not have started.
        if (HasFatalFailure())
            return;
        // Held until SetUp returns, so the tables below are filled as one step.
        auto lock = host->Lock();
        SetIntfTypes({{1, "内置IP模块"}, {3, "RS232/485模块"}, {4, "无端口模块"}, {5, "AI/DI模块"}});
        // The ids lie on both sides of the ranges the add-device dialog offers: 32, 33 and 255 for
        // module type 3, 256 and 287 for 1 and 5. The neighbours 255 and 256 show the border
        // between them; 10, 29, 30 and 300 are in neither.
        SetDevTypes({{10, "十号类型"},
                     {29, "模拟量输入"},
                     {30, "开关量输入"},
                     {32, "温湿度"},
                     {33, "UPS"},
                     {255, "末串口类型"},
                     {256, "网络摄像机"},
                     {287, "末IP类型"},
                     {300, "外部类型"}});
        // Type 32 has two models, 33 has one, and 255 has none, which gives the dialog an empty
        // model list.
        SetModels({{32, 11, "TH-100"}, {32, 12, "TH-200"}, {33, 21, "UPS-3K"}});
        // The 9 in the last row is not among the module types set above, and four of the five
        // names are empty.
        host->Tables().intfs = {
            {1, 1, 1, 1001, FakeHost::Gbk("机房")},
            {2, 3, 3, 1003, ""},
            {3, 5, 5, 1005, ""},
            {4, 4, 6, 1006, ""},
            {5, 9, 9, 1009, ""},
        };
        // Some rows refer to nothing: type 77 and model 99 are in no table above, and the last
        // device names a module 77 that does not exist.
        Lists().devs = {
            {11, 256, 0, FakeHost::Gbk("摄像机"), 1, 0, "192.168.1.20", "", false},
            {21, 32, 11, FakeHost::Gbk("机房温湿度"), 2, 0, "1", "", false},
            {22, 33, 21, "UPS", 2, 2, "2", "", false},
            {23, 32, 99, FakeHost::Gbk("配电温湿度"), 2, 2, "01", "", false},
            {24, 77, 0, FakeHost::Gbk("未知设备"), 2, 2, "3", "", false},
            {31, 29, 0, "AI", 3, 0, "9", "", false},
            {32, 30, 0, "DI", 3, 3, "9", "", false},
            {41, 30, 0, FakeHost::Gbk("门磁"), 4, 1, "4", "", false},
            {99, 32, 0, FakeHost::Gbk("无模块"), 77, 0, "1", "", false},
        };
    }
    void SetIntfTypes(const std::vector<SNamed>& types)
    {
        // Names arrive as UTF-8 literals and are converted to GBK for the table.
        std::vector<std::string> rows;
        for (const SNamed& t : types)
            rows.push_back(
                FakeHost::JsonObject().Int("intf_type", t.id).Str("intf_type_name", FakeHost::Gbk(t.name)).Text());
        host->Tables().intfTypes = FakeHost::JsonArray(rows);
    }
    void SetDevTypes(const std::vector<SNamed>& types)
    {
        std::vector<std::string> rows;
        for (const SNamed& t : types)
            rows.push_back(
                FakeHost::JsonObject().Int("dev_type", t.id).Str("dev_type_name", FakeHost::Gbk(t.name)).Text());
        host->Tables().devTypes = FakeHost::JsonArray(rows);
    }
    void SetModels(const std::vector<SModel>& models)
    {
        std::vector<std::string> rows;
        for (const SModel& m : models)
            rows.push_back(FakeHost::JsonObject()
                               .Int("dev_type", m.devType)
                               .Int("mf_id", m.mfId)
                               .Str("mf_name", FakeHost::Gbk(m.name))
                               .Int("ins_res_id", 0)
                               .Int("main_res_id", 0)
                               .Text());
        host->Tables().devTypeMfs = FakeHost::JsonArray(rows);
    }

    // A client that has run the login sequence; the log starts empty after it.
    std::unique_ptr<Iot::CIotClient> Login()
    {
        std::unique_ptr<Iot::CIotClient> loggedIn = NewClient();
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value. A failed login is thus recorded, but the client is still returned.
        EXPECT_TRUE(LogIn(*loggedIn));
        return loggedIn;
    }

    // Both accessors return references into state kept by the host, so StartHost must have run
    // first.
    FakeHost::SUiLists& Lists() { return host->State<FakeHost::SUiLists>(); }
    FakeHost::SRawDevProps& Props() { return host->State<FakeHost::SRawDevProps>(); }
};
