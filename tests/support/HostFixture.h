// Shared set-up of the GUI suites that work against the fake host: a fake
// host on the first free address of the suite's own loopback range
// (LoopbackRanges.h), a client for it, the scripted prompt in force for the
// whole test, and readers of what the host took and what the prompt showed.
// A suite derives its fixture from THostFixture, passing its range; it
// links tarn_gui_test_support and tarn_fakehost.
//
//   class ViewFixture : public THostFixture<> {
//   protected:
//       ViewFixture() : THostFixture(Loopback::kUiViews) {}
//   };
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FakeHost.h"
#include "FakeHostCommands.h"
#include "IotClient.h"
#include "LoopbackRanges.h"
#include "ScriptedPrompt.h"

// TPrompt: the scripted prompt (CScriptedPrompt or a class derived from it).
template <class TPrompt = CScriptedPrompt>
class THostFixture : public ::testing::Test {
protected:
    explicit THostFixture(SLoopbackRange range) : range(range) { }

    // A host with all its services and a client for it (not logged in).
    void SetUp() override
    {
        StartHost({});
        if (HasFatalFailure())
            return;
        client = NewClient();
    }
    void TearDown() override
    {
        client.reset();
        if (host)
            host->Stop();
    }

    // Starts `host` on the first free address of the suite's range.
    void StartHost(FakeHost::SHostOptions options)
    {
        std::string error;
        host = FakeHost::CFakeHost::StartOnFreeAddress(range.first, range.last, options, &error);
        ASSERT_TRUE(host) << error;
    }
    std::unique_ptr<Iot::CIotClient> NewClient() const { return std::make_unique<Iot::CIotClient>(host->Address()); }
    // Runs the login sequence on `c`; the host's log starts empty after it.
    ::testing::AssertionResult LogIn(Iot::CIotClient& c) const
    {
        Iot::CErrorMsg error;
        const int result = c.Init("1.0.0.1", &error);
        host->ClearLog();
        if (result != 0)
            return ::testing::AssertionFailure() << "login answered " << result << ": " << error.GetMsg();
        return ::testing::AssertionSuccess();
    }

    // Request numbers the host took, in order.
    std::vector<int32_t> Numbers() const { return host->Numbers(); }
    // How many requests `number` the host took.
    int Count(int number) const
    {
        int n = 0;
        for (int32_t got : host->Numbers())
            n += got == number;
        return n;
    }
    // The bodies of every request `number` the host took, in order.
    std::vector<std::string> Bodies(int number) const
    {
        std::vector<std::string> bodies;
        for (const FakeHost::SRequest& request : host->Log(FakeHost::kRequestPort)) {
            if (request.number == number)
                bodies.push_back(request.body);
        }
        return bodies;
    }
    // The body of the last request `number`; empty when none.
    std::string LastBody(int number) const { return FakeHost::LastBody(*host, number); }

    // The texts of the message boxes and plain messages shown since the
    // last Clear, and the last of them.
    QStringList Messages() const { return prompt.MessageTexts(); }
    QString LastMessage() const
    {
        const QStringList texts = prompt.MessageTexts();
        return texts.isEmpty() ? QString() : texts.last();
    }

    std::unique_ptr<FakeHost::CFakeHost> host;
    std::unique_ptr<Iot::CIotClient> client;
    TPrompt prompt;
    CScopedPrompt usePrompt{prompt};

private:
    SLoopbackRange range;
};
