// The live-view base: request 314 feeding ShowValues, its message box, the
// views' lifetime beside the client and the device record, and when the
// views load as they appear.
#include <QApplication>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWidget>

#include <optional>
#include <vector>

#include "ActionDeadline.h"
#include "ViewsFixture.h"
#include "formAI.h"
#include "formCDMA.h"
#include "formDI.h"
#include "formDO.h"
#include "formHT.h"
#include "formIotDev.h"
#include "IotClient.h"
#include "formUPS.h"
#include "formVolt.h"
#include "formBat.h"

namespace {

// A view that keeps what ShowValues got.
class CRecordingView : public TfrmIotDev {
public:
    using TfrmIotDev::TfrmIotDev;
    void ShowValues(Iot::ListUiPropValue* values) override
    {
        ++calls;
        got.clear();
        for (const Iot::SUiPropValue& value : *values)
            got.push_back(std::to_string(value.ui_prop_id) + "=" + value.prop_value + "/" + value.alarm_info);
    }
    int calls = 0;
    std::vector<std::string> got;
};

// A view that keeps the action's deadline in force each time its OnShow
// handler ran.
class CDeadlineView : public CRecordingView {
public:
    CDeadlineView()
    {
        SetOnShow([this] { seen.push_back(Iot::CActionDeadline::Current()); }, true);
    }
    std::vector<std::optional<Iot::CActionDeadline::Clock::time_point>> seen;
};

using BaseView = ViewFixture;

} // namespace

TEST_F(BaseView, RefreshSendsTheDeviceRecordAndGivesShowValuesTheHostsList)
{
    SetValueRows({Row(3, "31.5", Gbk("高温")), Row(1, ""), Row(0, Gbk("正常"))});
    CRecordingView view;
    view.SetClient(client.get());
    view.SetUiDev(device.get());
    view.Refresh(true);

    EXPECT_EQ(view.calls, 1);
    EXPECT_EQ(view.got, (std::vector<std::string>{"3=31.5/" + Gbk("高温"), "1=/", "0=" + Gbk("正常") + "/"}));
    const auto bodies = Bodies(314);
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0],
              "{\"area_id\":1,\"area_x\":0,\"area_y\":0,\"dev_id\":9,\"in_map\":0,"
              "\"offline_sms\":0,\"place_begin_time\":\"00:00:00\",\"place_end_time\":\"00:00:00\","
              "\"place_type\":0,\"place_week_day\":\"\",\"remark\":\"\",\"ui_dev_id\":7,"
              "\"ui_dev_name\":\"" +
                  Gbk("机房温湿度") + "\",\"ui_dev_type\":132}");
    EXPECT_TRUE(prompt.Records().empty());
}

TEST_F(BaseView, AnEmptyAnswerStillReachesShowValues)
{
    CRecordingView view;
    view.SetClient(client.get());
    view.SetUiDev(device.get());
    view.Refresh(true);
    EXPECT_EQ(view.calls, 1);
    EXPECT_TRUE(view.got.empty());
    EXPECT_TRUE(prompt.Records().empty());
}

TEST_F(BaseView, AFailedRefreshShowsOnePlainBoxAndNoValues)
{
    struct Case {
        FakeHost::SReply reply;
        QString text; // empty: a transport text beginning with "<IOT>"
        bool transport;
    };
    const Case cases[] = {
        {FakeHost::SReply::Error(1, 5, Gbk("设备不在线")), QStringLiteral("设备不在线"), false},
        {FakeHost::SReply::ErrorNoBody(2), QString(), false},
        {FakeHost::SReply::NonJson(), QString(), true},
    };
    for (const Case& c : cases) {
        host->Script(314, c.reply, 1);
        prompt.Clear();
        CRecordingView view;
        view.SetClient(client.get());
        view.SetUiDev(device.get());
        view.Refresh(true);
        EXPECT_EQ(view.calls, 0);
        ASSERT_EQ(prompt.Records().size(), 1u);
        EXPECT_EQ(prompt.Records()[0].kind, CScriptedPrompt::Kind::ShowMessage);
        if (c.transport)
            EXPECT_TRUE(prompt.Records()[0].text.startsWith(QStringLiteral("<IOT>")))
                << prompt.Records()[0].text.toStdString();
        else
            EXPECT_EQ(prompt.Records()[0].text, c.text);
    }
}

TEST_F(BaseView, AFailedRefreshWithoutShowErrorIsSilent)
{
    host->Script(314, FakeHost::SReply::Error(1, 5, "busy"));
    CRecordingView view;
    view.SetClient(client.get());
    view.SetUiDev(device.get());
    view.Refresh(false);
    EXPECT_EQ(view.calls, 0);
    EXPECT_TRUE(prompt.Records().empty());
}

TEST_F(BaseView, TheMessageBoxShowsTheTextAloneWhateverItIsGiven)
{
    TfrmIotDev view(nullptr);
    EXPECT_EQ(view.ShowMessageDlg(Gbk("警告"), Gbk("主机忙"), mtConfirmation, mbYesNoCancel, 7), mrOk);
    ASSERT_EQ(prompt.Records().size(), 1u);
    EXPECT_EQ(prompt.Records()[0].kind, CScriptedPrompt::Kind::ShowMessage);
    EXPECT_EQ(prompt.Records()[0].text, QStringLiteral("主机忙"));
}

TEST_F(BaseView, TheStartUpInstanceHasNoClientNoDeviceAndIsNeverShown)
{
    auto base = std::make_unique<TfrmIotDev>(nullptr);
    EXPECT_EQ(base->Client(), nullptr);
    EXPECT_EQ(base->UiDev(), nullptr);
    EXPECT_FALSE(base->isVisible());
    base->Refresh(true); // nothing to ask: no request, no box
    EXPECT_EQ(Requests(), 0u);
    EXPECT_TRUE(prompt.Records().empty());
}

// As the application-device frame does: dock the view, show it, delete it
// when the selection changes, then the tree frees the device record. The
// client outlives the view and still works. Runs under ASan.
TEST_F(BaseView, ADockedViewFreesNeitherTheClientNorTheDevice)
{
    SetValueRows({Row(0, "21")});
    QWidget sheet;
    auto* layout = new QVBoxLayout(&sheet);
    sheet.show();

    auto* record = new Iot::SResDevUiDB(*device);
    TfrmIotDev* view = CreateDevView(32, client.get(), record, qApp);
    ASSERT_NE(view, nullptr);
    view->setParent(&sheet);
    layout->addWidget(view);
    view->show();
    EXPECT_EQ(static_cast<TfrmHT*>(view)->lbT->text(), QStringLiteral("温度：21℃"));

    delete view; // the selection changes
    delete record; // the node goes, with its record
    EXPECT_EQ(sheet.findChildren<TfrmIotDev*>().size(), 0);

    Iot::ListUiPropValue values;
    Iot::CErrorMsg error;
    EXPECT_EQ(client->GetUiPropValueList(device.get(), &values, &error), 0);
    EXPECT_TRUE(prompt.Records().empty());
}

TEST_F(BaseView, AViewStillDockedGoesWithItsSheet)
{
    auto record = std::make_unique<Iot::SResDevUiDB>(*device);
    {
        auto sheet = std::make_unique<QWidget>();
        new QVBoxLayout(sheet.get());
        for (int type : {28, 29, 30, 31, 32, 34, 35, 36}) {
            TfrmIotDev* view = CreateDevView(type, client.get(), record.get(), qApp);
            ASSERT_NE(view, nullptr) << type;
            view->setParent(sheet.get());
            sheet->layout()->addWidget(view);
        }
    } // the sheet frees the views; the record and the client stay
    EXPECT_EQ(record->ui_dev_id, kDevId);
    EXPECT_EQ(client->GetHost(), host->Address());
}

// A view docked into a sheet that is not the open one loads when the sheet
// is opened. The analog input and the temperature view load on their first
// showing only; the UPS, power-meter and battery views on every showing.
TEST_F(BaseView, ViewsLoadWhenTheirSheetIsOpened)
{
    struct Case {
        int devType;
        int request;
        int loadsAfterThreeOpenings;
    };
    const Case cases[] = {
        {29, 312, 1}, {30, 312, 1}, {32, 314, 1}, {34, 314, 3}, {35, 314, 3}, {36, 314, 3}, {28, 0, 0}, {31, 0, 0},
    };
    SetReadValue(0, "1");
    for (const Case& c : cases) {
        host->ClearLog();
        QTabWidget pages;
        auto* sheetProp = new QWidget;
        auto* sheetInfo = new QWidget;
        new QVBoxLayout(sheetInfo);
        pages.addTab(sheetProp, QStringLiteral("属性列表"));
        pages.addTab(sheetInfo, QStringLiteral("设备信息"));
        pages.show();

        TfrmIotDev* view = CreateDevView(c.devType, client.get(), device.get(), qApp);
        ASSERT_NE(view, nullptr);
        view->setParent(sheetInfo);
        sheetInfo->layout()->addWidget(view);
        view->show();
        EXPECT_EQ(Requests(), 0u) << c.devType; // "设备信息" is not open yet

        for (int i = 0; i < 3; ++i) {
            pages.setCurrentIndex(1);
            pages.setCurrentIndex(0);
        }
        EXPECT_EQ(static_cast<int>(Requests()), c.loadsAfterThreeOpenings) << c.devType;
        if (c.request != 0) {
            for (int number : host->Numbers())
                EXPECT_EQ(number, c.request) << c.devType;
        }
    }
    EXPECT_TRUE(prompt.Records().empty());
}

TEST_F(BaseView, AViewShownInTheOpenSheetLoadsAtOnce)
{
    SetReadValue(0, "23.5");
    QWidget sheet;
    new QVBoxLayout(&sheet);
    sheet.show();
    std::unique_ptr<TfrmIotDev> view(CreateDevView(29, client.get(), device.get(), qApp));
    view->setParent(&sheet);
    sheet.layout()->addWidget(view.get());
    view->show();
    EXPECT_EQ(static_cast<TfrmAI*>(view.get())->Label1->text(), QStringLiteral("实际测量值：23.5"));
    EXPECT_EQ(Bodies(312).size(), 1u);
}

// Whoever shows a view (a sheet opened, a window restored, no control's
// handler running), its OnShow handler runs as one operator action: its
// requests share the action's deadline.
TEST_F(BaseView, TheOnShowHandlerRunsAsOneAction)
{
    ASSERT_FALSE(Iot::CActionDeadline::Current().has_value());
    CDeadlineView view;
    view.show();
    view.hide();
    view.show();
    ASSERT_EQ(view.seen.size(), 2u);
    EXPECT_TRUE(view.seen[0].has_value());
    EXPECT_TRUE(view.seen[1].has_value());
}
