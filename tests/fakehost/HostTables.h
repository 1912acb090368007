// The fake host's in-memory tables behind its built-in handlers. Every text
// is GBK, as a host holds it. A test changes them under CFakeHost::Lock().
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace FakeHost {

// One row of the host table "res_intf" (the host's modules).
struct SIntfRow {
    int32_t intf_id = 0;
    int32_t intf_type = 0;
    int32_t intf_addr = 0;
    int32_t intf_sn = 0;
    std::string remark;
};

// The JSON object of one module row, as the host writes it.
std::string IntfRowJson(const SIntfRow& row);

struct SHostTables {
    SHostTables();

    // Answer texts of the definition requests of the login, sent as they are.
    std::string intfTypes; // 101
    std::string devTypes; // 201
    std::string devTypeMfs; // 212
    std::string uiDevTypes; // 300
    std::string clientVer; // "ver" of the last request 101

    std::vector<SIntfRow> intfs; // 103, 104, 107, 108
    int32_t nextIntfId = 100;

    // Request 1; an empty ip answers the host's own address.
    std::string ip;
    std::string mask = "255.0.0.0";
    std::string gateway = "127.0.0.1";
    std::string mac = "46:E4:88:E4:6F:DE";

    // Requests 5 and 8.
    std::string ver = "3.4.18.0";
    std::string compileTime = "2014-02-14 14:48:40";
    int32_t roomType = 0;

    // Requests 3, 4, 7; an empty text answers the PC's present local time.
    std::string dateTime;
    int hwClockEnabled = 0;

    int32_t logLevel = 0; // 11
    int32_t polling = 1; // 213
    int reboots = 0; // 10
    int driverResets = 0; // 903
    std::vector<std::string> sqls; // 904, the "sqls" texts in order
    std::string dbVersion = "1.0.7"; // 522, param_value of "DB_VER"
};

} // namespace FakeHost
