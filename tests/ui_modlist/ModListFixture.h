// Shared set-up of the module suites: a fake host on its own loopback
// address, a client that ran the login sequence, the scripted prompt, and
// helpers to read what the host took.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

#include "AccessCode.h"
#include "FakeHost.h"
#include "FakeHttp.h"
#include "FakeModules.h"
#include "IotClient.h"
#include "JsonOut.h"
#include "Prompt.h"

// Addresses 127.0.0.90 .. 127.0.0.109 belong to these suites.
inline constexpr int kFirstHost = 90;
inline constexpr int kLastHost = 109;

class ModFixture : public ::testing::Test {
protected:
    void SetUp() override { StartHost({}); }
    void TearDown() override {
        // The client goes before the host it talks to is stopped.
        client.reset();
        // The path is set through a free function and outlives the fixture, so it is cleared to
        // keep one test's code file out of the next.
        SetAccessCodePath(std::string());
        // The host is null when no address could be had: the failed assertion leaves SetUp, but
        // TearDown still runs.
        if (host) host->Stop();
    }

    void StartHost(FakeHost::SHostOptions options) {
        std::string error;
        host = FakeHost::CFakeHost::StartOnFreeAddress(kFirstHost, kLastHost, options, &error);
        ASSERT_TRUE(host) << error;
        client = std::make_unique<Iot::CIotClient>(host->Address());
        Iot::CErrorMsg err;
        ASSERT_EQ(client->Init("1.0.0.1", &err), 0) << err.GetMsg();
        // Drops the requests of the login sequence, so that Bodies() and Count() see only what the
        // test itself causes.
        host->ClearLog();
    }

    // Replaces the modules on the host's buses.
    void SetModules(std::vector<FakeHost::SBusModule> modules) {
        // The lock is held until the function returns, so the list is not swapped while another
        // holder of the lock uses it.
        auto lock = host->Lock();
        FakeHost::Bus(*host).modules = std::move(modules);
    }
    static FakeHost::SBusModule Module(int type, int addr, int sn, int rand, const std::string& ver = "1.0") {
        FakeHost::SBusModule m;
        m.intf_type = type;
        m.intf_addr = addr;
        m.intf_sn = sn;
        m.intf_rand = rand;
        m.net_id = 1;
        m.intf_type_name = "M";
        m.intf_ver = ver;
        return m;
    }
    std::vector<FakeHost::SBusModule> Modules() {
        // The returned copy is made before the lock is released.
        auto lock = host->Lock();
        return FakeHost::Bus(*host).modules;
    }

    // Bodies of the requests of one number, in order.
    std::vector<std::string> Bodies(int number) const {
        std::vector<std::string> bodies;
        // Only the request port is read; requests to the host's other service do not count here.
        for (const auto& request : host->Log(FakeHost::kRequestPort))
            if (request.number == number) bodies.push_back(request.body);
        return bodies;
    }
    int Count(int number) const { return static_cast<int>(Bodies(number).size()); }

    QString LastMessage() const {
        const QStringList texts = prompt.MessageTexts();
        return texts.isEmpty() ? QString() : texts.last();
    }

    // An empty code sets the path but writes no file, which gives the state in which no access
    // code has been stored.
    void ConfigureAccessCode(const std::string& code) {
        ASSERT_TRUE(codeDir.isValid());
        SetAccessCodePath((codeDir.path() + QStringLiteral("/access-code")).toStdString());
        if (code.empty()) return;
        std::string error;
        ASSERT_TRUE(WriteAccessCodeFile(AccessCodePath(), code, &error)) << error;
    }

    std::unique_ptr<FakeHost::CFakeHost> host;
    std::unique_ptr<Iot::CIotClient> client;
    CScriptedPrompt prompt;
    // Has to follow prompt: it refers to it, and members are destroyed in reverse order.
    CScopedPrompt usePrompt{prompt};
    QTemporaryDir codeDir;
};
