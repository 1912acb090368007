// The factory of live views, and every view on the fake host's demo set.
#include <QApplication>
#include <QLabel>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ReportList.h"

#include "ViewsFixture.h"
#include "formAI.h"
#include "formBat.h"
#include "formCDMA.h"
#include "formDI.h"
#include "formDO.h"
#include "formHT.h"
#include "formUPS.h"
#include "formVolt.h"

namespace {

using ViewFactory = ViewFixture;

} // namespace

// The table covers both sides of each boundary: 28 to 32 and 34 to 36 must give a view, while the
// gap at 33, the neighbours 27 and 37, and 0 and -1 must give null. 132 is the ui_dev_type the
// fixture puts in its device record, so handing the factory that number in place of the device
// type yields no view either.
TEST_F(ViewFactory, PicksTheViewByDevType)
{
    struct Case {
        int devType;
        const char* className; // null: no view
    };
    const Case cases[] = {
        {28, "TfrmCDMA"}, {29, "TfrmAI"},   {30, "TfrmDI"},  {31, "TfrmDO"}, {32, "TfrmHT"},
        {34, "TfrmUPS"},  {35, "TfrmVolt"}, {36, "TfrmBat"}, {33, nullptr},  {0, nullptr},
        {27, nullptr},    {37, nullptr},    {-1, nullptr},   {132, nullptr},
    };
    for (const Case& c : cases) {
        // allWidgets() counts hidden widgets too, so a refused type that left a half-built view
        // behind would show up as a higher count.
        const int widgetsBefore = static_cast<int>(QApplication::allWidgets().size());
        std::unique_ptr<TfrmIotDev> view(CreateDevView(c.devType, client.get(), device.get(), qApp));
        if (c.className == nullptr) {
            EXPECT_EQ(view, nullptr) << c.devType;
            EXPECT_EQ(static_cast<int>(QApplication::allWidgets().size()), widgetsBefore) << c.devType;
            continue;
        }
        ASSERT_NE(view, nullptr) << c.devType;
        // metaObject() is virtual and gives the name of the real class, so the check needs no
        // cast.
        EXPECT_STREQ(view->metaObject()->className(), c.className);
        EXPECT_EQ(view->Client(), client.get());
        EXPECT_EQ(view->UiDev(), device.get());
        EXPECT_FALSE(view->isVisible());
        EXPECT_EQ(view->parentWidget(), nullptr);
    }
    // Making a view asks the host nothing.
    EXPECT_EQ(Requests(), 0u);
    EXPECT_TRUE(prompt.Records().empty());
}

// Every device of the demo set shows its view with the host's values, as the
// application-device frame docks it.
TEST_F(ViewFactory, EveryDemoDeviceShowsItsValues)
{
    FakeHost::AddLiveViewDemo(*host);
    ASSERT_EQ(client->Init("1.0", nullptr), 0);

    QWidget sheet;
    new QVBoxLayout(&sheet);
    sheet.resize(800, 500);
    sheet.show();
    Iot::ListResDevUiDB devices;
    Iot::CErrorMsg error;
    ASSERT_EQ(client->GetUiDevList(&devices, &error), 0);
    ASSERT_EQ(devices.size(), 8u);
    for (Iot::SResDevUiDB& record : devices) {
        // The record holds only the UI type; the client translates it into the device type that
        // the factory chooses by.
        const int devType = client->GetUiDevTypeDevType(record.ui_dev_type);
        std::unique_ptr<TfrmIotDev> view(CreateDevView(devType, client.get(), &record, qApp));
        ASSERT_NE(view, nullptr) << record.ui_dev_id;
        // The sheet becomes the parent, yet the unique_ptr still owns the view. The view is
        // destroyed at the end of its round and thereby leaves the sheet, so the sheet has no
        // child to delete a second time.
        view->setParent(&sheet);
        sheet.layout()->addWidget(view.get());
        view->show();
        // Only the view of type 28 is refreshed by a click. The other views with an expected text
        // are checked right after show(), so they must have fetched their values by then.
        switch (devType) {
        case 28: {
            auto* cdma = static_cast<TfrmCDMA*>(view.get());
            cdma->btnRefresh->click();
            EXPECT_EQ(cdma->Label1->text(), QStringLiteral("信号：18分贝"));
            break;
        }
        case 29:
            EXPECT_EQ(static_cast<TfrmAI*>(view.get())->Label1->text(), QStringLiteral("实际测量值：23.5"));
            break;
        case 30:
            EXPECT_EQ(static_cast<TfrmDI*>(view.get())->Label1->text(), QStringLiteral("1"));
            break;
        case 31:
            // This click has no text to compare; its effect is checked after the loop, in the
            // host's list of writes.
            static_cast<TfrmDO*>(view.get())->btnOpen->click();
            break;
        case 32:
            EXPECT_EQ(static_cast<TfrmHT*>(view.get())->lbH->text(), QStringLiteral("湿度：45%RH"));
            break;
        case 34:
            EXPECT_EQ(static_cast<TfrmUPS*>(view.get())->lbUPSSts->text(), QStringLiteral("运行"));
            break;
        case 35:
            EXPECT_EQ(static_cast<TfrmVolt*>(view.get())->lvOut->topLevelItem(1)->text(1), QStringLiteral("380.1"));
            break;
        case 36:
            // Column 0 is the caption, so column 50 is the last of the fifty cells.
            EXPECT_EQ(static_cast<TfrmBat*>(view.get())->lv50->topLevelItem(0)->text(50), QStringLiteral("2.29"));
            break;
        default:
            ADD_FAILURE() << devType;
        }
    }
    EXPECT_TRUE(prompt.Records().empty()) << Messages().join(QLatin1Char('\n')).toStdString();
    auto lock = host->Lock();
    // One write for the whole demo set means that showing and refreshing the other views wrote
    // nothing. The assertion stops the test before writes[0] is read from an empty list.
    ASSERT_EQ(Views().writes.size(), 1u);
    EXPECT_EQ(Views().writes[0].body, "{\"prop_value\":\"1\",\"ui_dev_id\":31,\"ui_prop_id\":0}");
}
