// Shared set-up of the host-command suites: a fake host on its own loopback
// address, the scripted prompt, the fixed waits recorded instead of slept.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "FakeHost.h"
#include "FakeHostCommands.h"
#include "JsonOut.h"
#include "Prompt.h"
#include "formUpdate.h"

// Addresses 127.0.0.70 .. 127.0.0.89 belong to these suites.
inline constexpr int kFirstHost = 70;
inline constexpr int kLastHost = 89;

// Records the fixed waits that the commands ask for and returns at once.
class CWaitRecorder {
public:
    CWaitRecorder() {
        SetHostCommandWaitHook([this](int ms) {
            std::lock_guard<std::mutex> lock(mutex);
            waits.push_back(ms);
        });
    }
    ~CWaitRecorder() { SetHostCommandWaitHook({}); }
    std::vector<int> Waits() const {
        std::lock_guard<std::mutex> lock(mutex);
        return waits;
    }

private:
    mutable std::mutex mutex;
    std::vector<int> waits;
};

class HostFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        host = FakeHost::CFakeHost::StartOnFreeAddress(kFirstHost, kLastHost, {}, &error);
        ASSERT_TRUE(host) << error;
    }
    void TearDown() override {
        if (host) host->Stop();
    }

    // Every request both services took, as a trail ("904", "mode:upgrade", ...).
    std::vector<std::string> Trail() const { return FakeHost::CommandTrail(*host); }

    std::unique_ptr<FakeHost::CFakeHost> host;
    CScriptedPrompt prompt;
    CScopedPrompt usePrompt{prompt};
    CWaitRecorder waits;
};
