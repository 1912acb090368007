// Shared set-up of the module suites: a fake host on its own loopback
// address, a client that ran the login sequence, the scripted prompt, and
// helpers to read what the host took.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <unistd.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AccessCode.h"
#include "FakeHost.h"
#include "FakeHttp.h"
#include "FakeModules.h"
#include "HostFixture.h"
#include "IotClient.h"
#include "JsonOut.h"
#include "Prompt.h"

class ModFixture : public THostFixture<> {
protected:
    ModFixture() : THostFixture(Loopback::kUiModList) { }

    void SetUp() override { StartLoggedIn({}); }

    // A host with these services and `client` logged in to it.
    void StartLoggedIn(FakeHost::SHostOptions options)
    {
        StartHost(options);
        if (HasFatalFailure())
            return;
        client = NewClient();
        ASSERT_TRUE(LogIn(*client));
    }

    // Replaces the modules on the host's buses.
    void SetModules(std::vector<FakeHost::SBusModule> modules)
    {
        auto lock = host->Lock();
        FakeHost::Bus(*host).modules = std::move(modules);
    }
    static FakeHost::SBusModule Module(int type, int addr, int sn, int rand, const std::string& ver = "1.0")
    {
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
    std::vector<FakeHost::SBusModule> Modules()
    {
        auto lock = host->Lock();
        return FakeHost::Bus(*host).modules;
    }

    void ConfigureAccessCode(const std::string& code)
    {
        ASSERT_TRUE(codeDir.isValid());
        useCodeFile.reset();
        useCodeFile.emplace((codeDir.path() + QStringLiteral("/access-code")).toStdString());
        if (code.empty())
            return;
        std::string error;
        ASSERT_TRUE(Tarn::WriteAccessCodeFile(Tarn::AccessCodePath(), code, &error)) << error;
    }

    QTemporaryDir codeDir;
    // The installation file of the test's access code, once configured.
    std::optional<Tarn::CScopedAccessCodePath> useCodeFile;
    // The code files of the test are the running user's own.
    Tarn::CScopedAccessCodeOwner codeOwner{geteuid()};
};
