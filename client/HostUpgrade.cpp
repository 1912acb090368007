#include "HostUpgrade.h"

#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "IotClient.h"
#include "HostRecords.h"
#include "Sleeper.h"

namespace Iot {

namespace {

constexpr int kUpgradeModePauseMs = 1000;
constexpr int kNormalModePauseMs = 2000;

// One file of the host's software that the upgrade uploads.
struct SUploadItem {
    std::string SHostUpgrade::*path;
    EHostUpgradeStep step;
    const char* storedName;
    const char* command;
};

constexpr SUploadItem kUploadItems[] = {
    {&SHostUpgrade::dbPath, EHostUpgradeStep::Database, "sqlite.db", "cp -f sqlite.db sqlite.db.src;rm -f sql_*"},
    {&SHostUpgrade::mainPath, EHostUpgradeStep::MainProgram, "TarnServer", "chmod 777 *"},
    {&SHostUpgrade::webPath, EHostUpgradeStep::WebPackage, "web.tar.gz", "rm -rf /web/*;tar -xzf web.tar.gz -C /"},
};

// A file of the upgrade, taken whole before the first request.
struct SLoadedFile {
    const SUploadItem* item;
    std::vector<char> data;
};

SHostUpgradeFault FileFault(const std::string& path, const SSendFileFault& file)
{
    SHostUpgradeFault fault;
    fault.kind = SHostUpgradeFault::EKind::File;
    fault.path = path;
    fault.file = file;
    return fault;
}

SHostUpgradeFault HostFault(SHostUpgradeFault::EKind kind, const CErrorMsg& error)
{
    SHostUpgradeFault fault;
    fault.kind = kind;
    fault.host = error;
    return fault;
}

// Takes the file at `path` whole into `data`, its size within the upgrade
// service's: only a file read whole, unchanged, is sent.
std::optional<SHostUpgradeFault> LoadUploadFile(const std::string& path, std::vector<char>* data)
{
    CSendFile file;
    if (!file.Open(path, kUpgradeFileSizes))
        return FileFault(path, *file.Fault());
    try {
        data->resize(size_t(file.Size()));
    } catch (const std::bad_alloc&) {
        SHostUpgradeFault fault;
        fault.kind = SHostUpgradeFault::EKind::NoMemory;
        return fault;
    }
    if (!file.ReadAll(data->data())) {
        std::vector<char>().swap(*data);
        return FileFault(path, *file.Fault());
    }
    return std::nullopt;
}

UpgradeFileHead HeadOf(const SUploadItem& item, size_t size)
{
    UpgradeFileHead head;
    std::memset(&head, 0, sizeof head);
    std::strncpy(head.name, item.storedName, sizeof head.name - 1);
    std::strncpy(head.command, item.command, sizeof head.command - 1);
    head.size = int32_t(size);
    return head;
}

} // namespace

std::optional<SHostUpgradeFault> RunHostUpgrade(const SHostUpgrade& job, const THostUpgradeReport& report)
{
    const auto step = [&report](EHostUpgradeStep s) {
        if (report)
            report(s);
    };
    CErrorMsg err;
    const std::string& host = job.host;

    // Every chosen file is taken whole before the first request: a file
    // that cannot be taken leaves the host as it was (no script run, no
    // mode switched).
    std::string script;
    if (!job.sqlPath.empty()) {
        SSendFileFault fault;
        if (!ReadSqlScript(job.sqlPath, &script, &fault))
            return FileFault(job.sqlPath, fault);
    }
    std::vector<SLoadedFile> files;
    for (const SUploadItem& item : kUploadItems) {
        const std::string& path = job.*item.path;
        if (path.empty())
            continue;
        files.push_back({&item, {}});
        if (auto fault = LoadUploadFile(path, &files.back().data))
            return fault;
    }

    if (!job.sqlPath.empty()) {
        step(EHostUpgradeStep::Script);
        SSql sql;
        sql.SetSqls(script);
        auto client = std::make_unique<CIotClient>(host);
        client->SetUploadLimits(job.limits);
        if (client->ExecSql(&sql, &err) != 0)
            return HostFault(SHostUpgradeFault::EKind::Script, err);
    }

    step(EHostUpgradeStep::UpgradeMode);
    if (CIotClient::SwitchHostMode(host, true, &err, job.limits) != 0)
        return HostFault(SHostUpgradeFault::EKind::Host, err);
    Tarn::FixedPause(kUpgradeModePauseMs);

    for (SLoadedFile& file : files) {
        step(file.item->step);
        UpgradeFileHead head = HeadOf(*file.item, file.data.size());
        if (CIotClient::UploadHostFile(host, file.data.data(), &head, &err, job.limits) != 0)
            return HostFault(SHostUpgradeFault::EKind::Host, err);
        // Sent: its memory goes before the next upload.
        std::vector<char>().swap(file.data);
    }

    step(EHostUpgradeStep::NormalMode);
    if (CIotClient::SwitchHostMode(host, false, &err, job.limits) != 0)
        return HostFault(SHostUpgradeFault::EKind::Host, err);
    Tarn::FixedPause(kNormalModePauseMs);
    return std::nullopt;
}

bool ReadSqlScript(const std::string& path, std::string* text, SSendFileFault* fault)
{
    CSendFile file;
    std::string raw;
    if (file.Open(path)) {
        raw.resize(size_t(file.Size()));
        if (file.ReadAll(raw.data())) {
            file.Close();
            std::string out;
            out.reserve(raw.size());
            for (size_t i = 0; i < raw.size(); ++i) {
                const char c = raw[i];
                if (c == '\n')
                    continue;
                if (c == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n')
                    continue;
                out.push_back(c);
            }
            *text = std::move(out);
            return true;
        }
    }
    if (fault)
        *fault = *file.Fault();
    return false;
}

} // namespace Iot
