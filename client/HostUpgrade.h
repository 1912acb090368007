// The host upgrade: the host's software files and an SQL script sent to
// one host, over the request service (the script, request 904) and the
// upgrade service (mode switches and uploads, port 5555).
//
// Every chosen file is taken whole first (CSendFile), and the script's
// request made, so a file that cannot be taken, or held, leaves the host as
// it was (no script run, no mode switched).
// Then, in this order: the script, the switch to upgrade mode and a pause
// of 1 s, the uploads of the database file, the main program and the web
// package (each under its stored name, with its command), the switch back
// to normal mode and a pause of 2 s. Each step is reported before its
// request; the first failure ends the upgrade.
//
//   const auto fault = Iot::RunHostUpgrade(job, [](Iot::EHostUpgradeStep step) { ... });
//   if (fault) { ... fault->kind ... }
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "ErrorMsg.h"
#include "SendFile.h"
#include "ServiceLimits.h"

namespace Iot {

// Largest file the host's upgrade service is given (8 MiB less 10,240
// bytes): head and data together stay below the service's 8 MiB limit.
inline constexpr int64_t kMaxUpgradeFileSize = 8378368;
// The sizes a file of the host's software may have: 1 byte up to the
// largest.
inline constexpr SFileSizeLimit kUpgradeFileSizes{1, kMaxUpgradeFileSize};

// What one upgrade does: the host address (dotted text) and the four paths
// (UTF-8, the native form; empty = item not upgraded).
struct SHostUpgrade {
    std::string host{};
    std::string sqlPath{};
    std::string dbPath{};
    std::string mainPath{};
    std::string webPath{};
    // The limits that every exchange of the upgrade keeps (the product's
    // unless a test hands in its own).
    SUploadLimits limits{};
};

// The steps, in the order they come; each is reported before its request.
enum class EHostUpgradeStep {
    Script, // the SQL script, request 904
    UpgradeMode, // the switch to upgrade mode
    Database, // the upload of the database file
    MainProgram, // the upload of the main program
    WebPackage, // the upload of the web package
    NormalMode, // the switch back to normal mode
};

// Why an upgrade failed.
struct SHostUpgradeFault {
    enum class EKind {
        File, // a chosen file could not be taken: `path`, `file`
        NoMemory, // no memory for a step: a chosen file, the script's request, an exchange's answer
        Script, // the host refused or failed the script: `host`
        Host, // a mode switch or an upload failed: `host`
    };
    EKind kind = EKind::File;
    std::string path;
    SSendFileFault file;
    CErrorMsg host;
};

using THostUpgradeReport = std::function<void(EHostUpgradeStep)>;

// Runs the upgrade `job` on the calling thread, reporting each step to
// `report` (when given) before its request. None when every step went
// through, else why not: every fault of a step, memory running out
// included (a std::bad_alloc or std::length_error on any route, the
// exchanges' own included), comes back as a value. Each exchange keeps its own bound (an
// upload's grows with what it sends). The script's text is moved into
// its request, whose body is made before the first request; from then on
// the body alone holds it.
std::optional<SHostUpgradeFault> RunHostUpgrade(const SHostUpgrade& job, const THostUpgradeReport& report);

// Reads an SQL script as the host expects it: every line without its line
// break (LF, or a CR LF pair), the lines run together with nothing between
// them. Every other byte is kept as it is, however long the line, also on a
// last line without a line break. The file is taken whole as one snapshot
// (CSendFile, of any size); false with the reason in `fault` (when given),
// `text` untouched. Throws std::bad_alloc, `text` untouched, for a script
// larger than memory holds.
bool ReadSqlScript(const std::string& path, std::string* text, SSendFileFault* fault = nullptr);

} // namespace Iot
