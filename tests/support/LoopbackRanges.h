// The loopback addresses of the test programs and benchmarks. Each suite
// starts its fake hosts (and its own listeners) on 127.0.0.first ..
// 127.0.0.last of its own range, taking the first free address, so suites
// that CTest runs side by side never meet on an address and a range is
// large enough for the cases of one suite that run at the same time.
// A new suite takes a free range here; the check below refuses overlaps.
#pragma once

#include <cstddef>
#include <iterator>
#include <string>

struct SLoopbackRange {
    int first;
    int last;

    // "127.0.0.<first>", the suite's first address.
    std::string First() const { return "127.0.0." + std::to_string(first); }
};

namespace Loopback {

inline constexpr SLoopbackRange kClient{10, 29}; // client_tests: exchanges, methods, upgrade
inline constexpr SLoopbackRange kUiCommon{30, 49}; // ui_common_tests
inline constexpr SLoopbackRange kLan{50, 57}; // client_lan_tests
inline constexpr SLoopbackRange kUiMain{58, 69}; // ui_main_tests
inline constexpr SLoopbackRange kUiHost{70, 89}; // ui_host_tests
inline constexpr SLoopbackRange kUiModList{90, 109}; // ui_host_modlist_tests
inline constexpr SLoopbackRange kUiAppDev{110, 129}; // ui_appdev_tests
inline constexpr SLoopbackRange kUiSettings{130, 149}; // ui_appdev_settings_tests
inline constexpr SLoopbackRange kUiViews{150, 169}; // ui_monitor_views_tests
inline constexpr SLoopbackRange kUiLinkage{170, 189}; // ui_linkage_tests
inline constexpr SLoopbackRange kClientLimits{190, 209}; // client_tests: deadlines and limits
inline constexpr SLoopbackRange kUiMainCommands{210, 229}; // ui_main_commands_tests
inline constexpr SLoopbackRange kUiAlarm{230, 239}; // ui_monitor_alarm_tests
// The benchmark programs run one at a time and share one range.
inline constexpr SLoopbackRange kBench{240, 247};
inline constexpr SLoopbackRange kUiLook{248, 254}; // ui_look_tests

// An address of no suite and no fake host: the LAN destination of every GUI
// test program until a test points it at its own fake host, so that no
// search or broadcast of a test can leave the loopback network.
inline constexpr const char* kNoHost = "127.0.0.9";

inline constexpr SLoopbackRange kAll[] = {
    kClient,  kUiCommon,  kLan,          kUiMain,         kUiHost,  kUiModList, kUiAppDev, kUiSettings,
    kUiViews, kUiLinkage, kClientLimits, kUiMainCommands, kUiAlarm, kBench,     kUiLook,
};

constexpr bool RangesApart()
{
    for (size_t i = 0; i < std::size(kAll); ++i) {
        // 127.0.0.2 .. 127.0.0.9 stay free: the fake host of manual runs and kNoHost.
        if (kAll[i].first < 10 || kAll[i].first > kAll[i].last || kAll[i].last > 254)
            return false;
        for (size_t j = i + 1; j < std::size(kAll); ++j) {
            if (kAll[i].first <= kAll[j].last && kAll[j].first <= kAll[i].last)
                return false;
        }
    }
    return true;
}
static_assert(RangesApart(), "two loopback ranges overlap or one leaves 127.0.0.2..254");

} // namespace Loopback
