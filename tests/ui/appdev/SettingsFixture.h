// Shared set-up of the settings suites: a fake host on its own loopback
// address with a client for it, and the scripted prompt.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <memory>
#include <string>
#include <vector>

#include "FakeHost.h"
#include "FakeSettings.h"
#include "FakeUiLists.h"
#include "HostFixture.h"
#include "IotClient.h"
#include "JsonOut.h"
#include "Prompt.h"

class SettingsFixture : public THostFixture<> {
protected:
    SettingsFixture() : THostFixture(Loopback::kUiSettings) { }

    // The one body of request `number`; fails the test unless exactly one.
    std::string OnlyBody(int number) const
    {
        const std::vector<std::string> bodies = Bodies(number);
        EXPECT_EQ(bodies.size(), 1u) << "request " << number;
        return bodies.empty() ? std::string() : bodies.back();
    }

    // An application device the host knows (so its settings read as new).
    void AddUiDev(int uiDevId, int uiDevType, const std::string& gbkName, int areaId = 1)
    {
        auto lock = host->Lock();
        host->State<FakeHost::SUiLists>().uiDevs.push_back({uiDevId, uiDevType, gbkName, areaId, 100 + uiDevId});
    }
    FakeHost::SUiPropRow PropRow(int uiDevId, int uiPropId)
    {
        auto lock = host->Lock();
        for (const FakeHost::SUiPropRow& row : host->State<FakeHost::SUiLists>().uiProps) {
            if (row.ui_dev_id == uiDevId && row.ui_prop_id == uiPropId)
                return row;
        }
        ADD_FAILURE() << "no property " << uiDevId << "/" << uiPropId;
        return {};
    }
    template <class F>
    void WithSettings(F&& f)
    {
        auto lock = host->Lock();
        f(host->State<FakeHost::SSettings>());
    }
};

// GBK bytes of a UTF-8 literal (as a host sends and our records hold them).
inline std::string G(const char* utf8)
{
    return FakeHost::Gbk(utf8);
}
