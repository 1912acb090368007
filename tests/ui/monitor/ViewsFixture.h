// Shared set-up of the live-view suites: a fake host on its own loopback
// address, a client for it, the device record the views are given and the
// scripted prompt.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <memory>
#include <string>
#include <vector>

#include "FakeHost.h"
#include "FakeUiLists.h"
#include "FakeViews.h"
#include "GbkText.h"
#include "HostFixture.h"
#include "IotClient.h"
#include "JsonOut.h"
#include "Prompt.h"

// The device of the tests.
inline constexpr int kDevId = 7;

class ViewFixture : public THostFixture<> {
protected:
    ViewFixture() : THostFixture(Loopback::kUiViews) { }

    void SetUp() override
    {
        THostFixture::SetUp();
        if (HasFatalFailure())
            return;
        device = std::make_unique<Iot::SResDevUiDB>();
        device->ui_dev_id = kDevId;
        device->ui_dev_type = 132;
        device->ui_dev_name = FakeHost::Gbk("机房温湿度");
        device->area_id = 1;
        device->dev_id = 9;
    }
    // Gives a view the client and the device, as the factory does.
    template <class View>
    std::unique_ptr<View> MakeView()
    {
        auto view = std::make_unique<View>(nullptr);
        view->SetClient(client.get());
        view->SetUiDev(device.get());
        return view;
    }

    size_t Requests() const { return host->Log(FakeHost::kRequestPort).size(); }

    FakeHost::SViewTables& Views() { return host->State<FakeHost::SViewTables>(); }
    // Sets the value that request 312 reads for one property of the device.
    void SetReadValue(int propId, const std::string& gbk)
    {
        auto lock = host->Lock();
        Views().values[{kDevId, propId}] = gbk;
    }
    // The 314 rows of the device, as (ui_prop_id, prop_value, alarm_info).
    void SetValueRows(const std::vector<FakeHost::SUiPropRow>& rows)
    {
        auto lock = host->Lock();
        auto& props = host->State<FakeHost::SUiLists>().uiProps;
        props.clear();
        for (FakeHost::SUiPropRow row : rows) {
            row.ui_dev_id = kDevId;
            props.push_back(row);
        }
    }

    // A 314 row of the device.
    static FakeHost::SUiPropRow Row(int propId, std::string value, std::string alarm = {})
    {
        FakeHost::SUiPropRow row;
        row.ui_dev_id = kDevId;
        row.ui_prop_id = propId;
        row.prop_value = std::move(value);
        row.alarm_info = std::move(alarm);
        return row;
    }

    // Only plain boxes (the views' own message box) were shown.
    bool OnlyPlainBoxes() const
    {
        for (const auto& record : prompt.Records()) {
            if (record.kind != CScriptedPrompt::Kind::ShowMessage)
                return false;
        }
        return true;
    }

    std::unique_ptr<Iot::SResDevUiDB> device;
};

// GBK bytes of a UTF-8 literal.
inline std::string Gbk(const char* utf8)
{
    return FakeHost::Gbk(utf8);
}
