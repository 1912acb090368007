#include "HostUpgrade.h"

#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "CaughtFault.h"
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

// The script's request (904), its body made whole before the first
// request: the script is moved into the record, the body made from it and
// the record's text let go, so that the body is all that is held while it
// is sent. The exchange takes the body over (the record's JSON text is
// given once).
class CScriptRequest : public SSql {
public:
    explicit CScriptRequest(std::string script)
    {
        SetSqls(std::move(script));
        body = SSql::ToJsonString(false);
        std::string().swap(sqls);
    }
    std::string ToJsonString(bool) override { return std::move(body); }

private:
    std::string body;
};

SHostUpgradeFault FileFault(const std::string& path, const SSendFileFault& file)
{
    SHostUpgradeFault fault;
    fault.kind = SHostUpgradeFault::EKind::File;
    fault.path = path;
    fault.file = file;
    return fault;
}

// A step that failed: as `kind` with the host's or the exchange's error,
// or, when the exchange ran out of memory on the way (IsNoMemoryFailure),
// as no memory.
SHostUpgradeFault HostFault(SHostUpgradeFault::EKind kind, const CErrorMsg& error)
{
    SHostUpgradeFault fault;
    fault.kind = IsNoMemoryFailure(error) ? SHostUpgradeFault::EKind::NoMemory : kind;
    fault.host = error;
    return fault;
}

// Takes the file at `path` whole into `data` (a byte container: a string
// or a vector), as one snapshot, its size within `sizes` when given: none
// when it was read whole and unchanged, else why not (`data` then holds
// nothing of use). Throws std::bad_alloc when its size is more than memory
// holds.
template <class TBytes>
std::optional<SSendFileFault> TakeWhole(const std::string& path, std::optional<SFileSizeLimit> sizes, TBytes* data)
{
    CSendFile file;
    if (!file.Open(path, sizes))
        return file.Fault();
    data->resize(size_t(file.Size()));
    if (!file.ReadAll(data->data()))
        return file.Fault();
    return std::nullopt;
}

// Drops every line break of `text` in place: an LF, and a CR right before
// one; every other byte stays as it is.
void StripLineBreaks(std::string& text)
{
    size_t kept = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n' || (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
            continue;
        text[kept++] = c;
    }
    text.resize(kept);
}

// Takes every chosen file of `job` whole: the script into its request
// `script` and the files of the host's software into `files`, their sizes
// within the upgrade service's. None when every one was taken; else the
// first that could not be. Throws std::bad_alloc for a file, or the
// script's request, larger than memory holds.
std::optional<SHostUpgradeFault> TakeJobFiles(const SHostUpgrade& job, std::optional<CScriptRequest>* script,
                                              std::vector<SLoadedFile>* files)
{
    if (!job.sqlPath.empty()) {
        std::string text;
        SSendFileFault fault;
        if (!ReadSqlScript(job.sqlPath, &text, &fault))
            return FileFault(job.sqlPath, fault);
        script->emplace(std::move(text));
    }
    for (const SUploadItem& item : kUploadItems) {
        const std::string& path = job.*item.path;
        if (path.empty())
            continue;
        files->push_back({&item, {}});
        if (const auto fault = TakeWhole(path, kUpgradeFileSizes, &files->back().data))
            return FileFault(path, *fault);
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

// RunHostUpgrade without its guard against memory running out.
std::optional<SHostUpgradeFault> RunSteps(const SHostUpgrade& job, const THostUpgradeReport& report)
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
    std::optional<CScriptRequest> script;
    std::vector<SLoadedFile> files;
    if (auto fault = TakeJobFiles(job, &script, &files))
        return fault;

    if (script) {
        step(EHostUpgradeStep::Script);
        CIotClient client(host);
        client.SetUploadLimits(job.limits);
        if (client.ExecSql(&*script, &err) != 0)
            return HostFault(SHostUpgradeFault::EKind::Script, err);
        script.reset();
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

} // namespace

std::optional<SHostUpgradeFault> RunHostUpgrade(const SHostUpgrade& job, const THostUpgradeReport& report)
{
    try {
        return RunSteps(job, report);
    } catch (...) {
        if (CaughtFault().kind != SCaughtFault::EKind::NoMemory)
            throw;
    }
    SHostUpgradeFault fault;
    fault.kind = SHostUpgradeFault::EKind::NoMemory;
    return fault;
}

bool ReadSqlScript(const std::string& path, std::string* text, SSendFileFault* fault)
{
    std::string raw;
    if (const auto refused = TakeWhole(path, std::nullopt, &raw)) {
        if (fault)
            *fault = *refused;
        return false;
    }
    StripLineBreaks(raw);
    *text = std::move(raw);
    return true;
}

} // namespace Iot
