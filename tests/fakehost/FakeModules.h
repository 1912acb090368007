// The modules on the fake host's buses, as the bus search (102) finds them,
// with their bus addresses (105), serial numbers (106), clocks (109, 110),
// port bit rates (111, 112) and normal/upgrade mode (118).
//
// A test changes them under CFakeHost::Lock() through FakeHost::Bus(host).
// Texts are GBK, as a host holds them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace FakeHost {

class CFakeHost;

struct SBusModule {
    int32_t intf_type = 3; // the type in normal mode
    int32_t intf_addr = 0;
    int32_t intf_sn = 0;
    int32_t net_id = 1;
    int32_t intf_rand = 0; // the module's own random number: tells modules apart
    std::string intf_type_name; // GBK
    std::string intf_ver;
    bool upgradeMode = false;
    int32_t upgradeType = 65532; // the type it reports in upgrade mode (65532 or above)
    std::array<int32_t, 4> bitRates{{9600, 9600, 9600, 9600}};
    // The module clock runs with the PC's: its time is the PC's local time
    // plus this many seconds.
    long long clockOffset = 0;

    // The type the search reports now.
    int32_t ReportedType() const { return upgradeMode ? upgradeType : intf_type; }
};

struct SBusState {
    SBusState();

    std::vector<SBusModule> modules;
    // How the two search types differ: with this on, type 0 (the search for
    // new modules) leaves out the modules whose address the host's module
    // table already holds, and type 1 (the module list) lists every module.
    // Off: both list every module.
    bool type0NewOnly = true;
    // The "type" of every search, in order.
    std::vector<int32_t> searchTypes;
};

// The bus of one fake host (made on first use). Take host.Lock() around use.
SBusState& Bus(CFakeHost& host);

// The JSON object of one module as the search answers it.
std::string BusModuleJson(const SBusModule& module);

} // namespace FakeHost
