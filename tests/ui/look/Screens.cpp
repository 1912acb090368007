/*
 * Makes the windows and dialogs that the look tests examine, and the live views of a host's
 * application devices. The constructor of CEveryWindow fills one set of records and then a table
 * of named makers; a window exists only once its maker is called. The makers copy the client
 * pointer and the host address but refer to the records, so they must not be called after the
 * CEveryWindow is gone. ForEachLiveView asks the client for its application devices and makes one
 * view at a time, which is destroyed after the callback unless the callback moved it out.
 */
#include "Screens.h"

#include <gtest/gtest.h>

#include <QApplication>

#include "JsonOut.h"
#include "MirlClientExe.h"
#include "Openers.h"
#include "formAI.h"
#include "formAddUiDev.h"
#include "formAiTrans.h"
#include "formAlarmCond.h"
#include "formBitRate.h"
#include "formDiTrans.h"
#include "formIP.h"
#include "formInstallDev.h"
#include "formIntf.h"
#include "formIntfTime.h"
#include "formPlace.h"
#include "formSN.h"
#include "formSearchIntf.h"
#include "formSelectAction.h"
#include "formTime.h"
#include "formUiDevByDev.h"
#include "formUiPropCfg.h"
#include "formUpdate.h"

// The records the dialogs are opened on.
struct CEveryWindow::SRecords {
    // Three of the dialogs are given the address of a record here, so a window should not outlive
    // the CEveryWindow that made it.
    Iot::SUiProp prop;
    Iot::SResDevUiPropDB settings;
    Iot::SResIntfDB serial;
    Iot::SAddLinkUi link;
};

CEveryWindow::CEveryWindow(Iot::CIotClient* client, const std::string& hostAddress)
    : records(std::make_unique<SRecords>())
{
    // The local references name the objects held by `records`. A maker that captures one by
    // reference therefore still reaches a live object after the constructor has returned.
    Iot::SUiProp& prop = records->prop;
    prop.ui_dev_id = 1;
    prop.ui_prop_id = 0;
    prop.ui_prop_name = FakeHost::Gbk("温度");
    prop.prop_type = "r";
    prop.units = FakeHost::Gbk("℃");
    Iot::SResDevUiPropDB& settings = records->settings;
    settings.ui_dev_id = 1;
    settings.ui_prop_id = 0;
    settings.ui_prop_name = FakeHost::Gbk("温度");
    settings.alarm_cond = 1;
    settings.alarm_value = "35";
    Iot::SResIntfDB& serial = records->serial;
    serial.intf_id = 2;
    serial.intf_type = 3;
    serial.intf_addr = 2;
    serial.intf_sn = 1002;
    Iot::SAddLinkUi& link = records->link;
    link.SetUiDevId(1);
    link.SetUiPropId(0);
    // Nothing is opened here, and each call of a maker gives a new window. `hostAddress` is
    // captured by value, so the maker keeps its own string.
    windows = {
        {"host-list", [] { return std::make_unique<TfrmMain>(); }},
        {"module-list", [=] { return std::make_unique<TfrmIntf>(nullptr, client); }},
        {"module-search", [=] { return std::make_unique<TfrmSearchIntf>(nullptr, client); }},
        {"module-time", [=, &serial] { return std::make_unique<TfrmIntfTime>(nullptr, client, serial); }},
        {"module-bit-rate", [=, &serial] { return std::make_unique<TfrmBitRate>(nullptr, client, serial, 0); }},
        {"module-sn", [] { return std::make_unique<TfrmSN>(nullptr); }},
        {"install-device", [=] { return std::make_unique<TfrmInstallDev>(nullptr, client, 3); }},
        {"device-properties", [=] { return OpenDevInfo(client, 1, 32); }},
        {"device-app-devices", [=] { return std::make_unique<TfrmUiDevByDev>(nullptr, client, 1); }},
        {"add-app-device", [=] { return std::make_unique<TfrmAddUiDev>(nullptr, client); }},
        {"prop-config", [&prop] { return std::make_unique<TfrmUiPropCfg>(nullptr, &prop); }},
        {"alarm-condition", [=, &settings] { return std::make_unique<TfrmAlarmCond>(nullptr, client, &settings); }},
        {"ai-transform", [=] { return std::make_unique<TfrmAiTrans>(nullptr, client, 6); }},
        {"di-transform", [=] { return std::make_unique<TfrmDiTrans>(nullptr, client, 7); }},
        {"place", [=] { return std::make_unique<TfrmPlace>(nullptr, client, 1); }},
        {"new-rule", [=, &link] { return std::make_unique<TfrmSelectAtion>(nullptr, client, &link); }},
        {"ip", [] { return std::make_unique<TfrmIP>(nullptr, 0xC0A80164u, 0xFFFFFF00u, 0xC0A80101u); }},
        {"host-time", [=] { return std::make_unique<TfrmTime>(nullptr, client); }},
        {"update", [=] { return std::make_unique<TfrmUpdate>(nullptr, hostAddress); }},
    };
}

// Defined here, where SRecords is complete: the unique_ptr could not delete the type that the
// header only declares.
CEveryWindow::~CEveryWindow() = default;

void ForEachLiveView(Iot::CIotClient* client, const std::function<void(std::unique_ptr<TfrmIotDev>& view)>& look)
{
    // The views get addresses of elements of this list, which is gone when the function returns; a
    // view taken over by `look` must not use its record after that.
    Iot::ListResDevUiDB devices;
    Iot::CErrorMsg error;
    // A failed ASSERT returns from this function only: the test is marked as failed, but its code
    // after the call still runs.
    ASSERT_EQ(client->GetUiDevList(&devices, &error), 0);
    // Without a device the loop would examine nothing and the test would pass.
    ASSERT_FALSE(devices.empty());
    for (Iot::SResDevUiDB& record : devices) {
        const int devType = client->GetUiDevTypeDevType(record.ui_dev_type);
        std::unique_ptr<TfrmIotDev> view(CreateDevView(devType, client, &record, qApp));
        ASSERT_NE(view, nullptr) << record.ui_dev_id;
        look(view);
    }
}
