// Shared set-up of the host-command suites: a fake host on its own loopback
// address, the scripted prompt, the fixed waits recorded instead of slept.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <memory>
#include <string>
#include <vector>

#include "FakeHost.h"
#include "FakeHostCommands.h"
#include "JsonOut.h"
#include "LoopbackRanges.h"
#include "PauseRecorder.h"
#include "ScriptedPrompt.h"
#include "formUpdate.h"

class HostFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        host = FakeHost::CFakeHost::StartOnFreeAddress(Loopback::kUiMainCommands.first, Loopback::kUiMainCommands.last,
                                                       {}, &error);
        ASSERT_TRUE(host) << error;
    }
    void TearDown() override
    {
        if (host)
            host->Stop();
    }

    // Every request both services took, as a trail ("904", "mode:upgrade", ...).
    std::vector<std::string> Trail() const { return FakeHost::CommandTrail(*host); }

    std::unique_ptr<FakeHost::CFakeHost> host;
    CScriptedPrompt prompt;
    CScopedPrompt usePrompt{prompt};
    CPauseRecorder waits;
};
