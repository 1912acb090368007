// Requests of the modules on the host's buses: 102 (bus search), 105 (bus
// address), 106 (serial number), 109/110 (module clock), 111/112 (port bit
// rate) and 118 (normal/upgrade mode).
#include "FakeModules.h"

#include <cstdio>
#include <ctime>

#include "FakeHost.h"
#include "JsonIn.h"
#include "JsonOut.h"

namespace FakeHost {

// The bus starts with modules at addresses 1, 3 and 4, which leaves 2 free for an address change.
// The first two differ in address, serial number, random number and bit rates and share the rest;
// the third has another type and network.
SBusState::SBusState()
{
    SBusModule a;
    a.intf_type = 3;
    a.intf_addr = 1;
    a.intf_sn = 1001;
    a.net_id = 1;
    a.intf_rand = 0x1A2B3C4D;
    a.intf_type_name = Gbk("RS232/RS485模块");
    a.intf_ver = "2.1.0";
    SBusModule b = a;
    b.intf_addr = 3;
    b.intf_sn = 1003;
    b.intf_rand = 0x5E6F7081;
    // Four different rates, so a mixed-up port index shows: port 2 of this module answers 115200.
    b.bitRates = {{19200, 9600, 115200, 57600}};
    SBusModule c;
    c.intf_type = 4;
    c.intf_addr = 4;
    c.intf_sn = 1004;
    c.net_id = 2;
    c.intf_rand = -1;
    c.intf_type_name = Gbk("开关量模块");
    c.intf_ver = "1.0.3";
    modules = {a, b, c};
}

SBusState& Bus(CFakeHost& host)
{
    return host.State<SBusState>();
}

// The type goes through ReportedType, so a module of type 3 is listed as 65532 while upgradeMode
// is on. The stored intf_type does not change.
std::string BusModuleJson(const SBusModule& m)
{
    return JsonObject()
        .Int("intf_type", m.ReportedType())
        .Int("intf_addr", m.intf_addr)
        .Int("intf_sn", m.intf_sn)
        .Int("net_id", m.net_id)
        .Int("intf_rand", m.intf_rand)
        .Str("intf_type_name", m.intf_type_name)
        .Str("intf_ver", m.intf_ver)
        .Text();
}

namespace {

SReply NoModule()
{
    return SReply::Error(1, 1, Gbk("模块不存在"));
}

// The pointer leads into bus.modules and holds until that vector is changed. Null means no module
// has the address, and the callers check for it.
SBusModule* FindByAddr(SBusState& bus, int32_t addr)
{
    for (auto& m : bus.modules)
        if (m.intf_addr == addr)
            return &m;
    return nullptr;
}

// Seconds of a broken-down time taken as UTC (no time zone involved).
long long FieldSeconds(std::tm tm)
{
    // The parameter is a copy because timegm normalises the fields in place. A month of 13 counts
    // as January of the next year.
    return static_cast<long long>(timegm(&tm));
}

// Takes the local wall-clock fields and counts them as if they were UTC. At 08:00 local time the
// result stands for 08:00 in any zone, so it can be compared with a request's text, which names no
// zone.
long long LocalNowSeconds()
{
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return FieldSeconds(tm);
}

bool ParseClock(const std::string& text, std::tm& tm)
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    char tail = 0;
    // The extra %c detects trailing characters. A complete text converts exactly six fields, one
    // with a letter behind the seconds gives seven, and a date alone gives three; the last two are
    // refused.
    if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6)
        return false;
    tm = std::tm{};
    // A tm counts years from 1900 and months from 0. The other fields are taken as they are.
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    return true;
}

// The reverse of FieldSeconds: the sum already holds local wall-clock time, so gmtime_r must split
// it. localtime_r would add the zone a second time.
std::string ClockText(long long offset)
{
    std::time_t t = static_cast<std::time_t>(LocalNowSeconds() + offset);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

HandlerRegistrar r102(102, [](CFakeHost& h, const SRequest& q) {
    SBusState& bus = Bus(h);
    const int32_t type = IntOf(ParseBody(q.body), "type");
    // The type is recorded before the filter, so a test also sees searches that find nothing.
    bus.searchTypes.push_back(type);
    std::vector<std::string> rows;
    for (const auto& m : bus.modules) {
        // A module counts as known by its bus address alone. Moved by 105 to an address the table
        // lacks, it shows up as new again, with the same serial number.
        if (type == 0 && bus.type0NewOnly) {
            bool known = false;
            for (const auto& row : h.Tables().intfs)
                known = known || row.intf_addr == m.intf_addr;
            if (known)
                continue;
        }
        rows.push_back(BusModuleJson(m));
    }
    return SReply::Ok(JsonArray(rows));
});

// 105: the module is the one with this random number and serial number.
HandlerRegistrar r105(105, [](CFakeHost& h, const SRequest& q) {
    const Json::Value v = ParseBody(q.body);
    SBusState& bus = Bus(h);
    const int32_t addr = IntOf(v, "intf_addr");
    for (auto& m : bus.modules) {
        if (m.intf_rand != IntOf(v, "intf_rand") || m.intf_sn != IntOf(v, "intf_sn"))
            continue;
        // Keeps addresses unique, which FindByAddr relies on. Moving the module at 1 to 3 is
        // refused while another one has 3; sending a module its present address succeeds.
        const SBusModule* other = FindByAddr(bus, addr);
        if (other && other != &m)
            return SReply::Error(1, 2, Gbk("地址已被占用"));
        m.intf_addr = addr;
        return SReply::Ok();
    }
    return NoModule();
});

// 106: the module is the one with this random number and bus address.
HandlerRegistrar r106(106, [](CFakeHost& h, const SRequest& q) {
    const Json::Value v = ParseBody(q.body);
    for (auto& m : Bus(h).modules) {
        // The serial number is the value being written, so it cannot help to find the module; the
        // address does that here.
        if (m.intf_rand != IntOf(v, "intf_rand") || m.intf_addr != IntOf(v, "intf_addr"))
            continue;
        m.intf_sn = IntOf(v, "intf_sn");
        return SReply::Ok();
    }
    return NoModule();
});

// 118: the module must match in random number, address and serial number.
HandlerRegistrar r118(118, [](CFakeHost& h, const SRequest& q) {
    const Json::Value v = ParseBody(q.body);
    for (auto& m : Bus(h).modules) {
        if (m.intf_rand != IntOf(v, "intf_rand") || m.intf_addr != IntOf(v, "intf_addr") ||
            m.intf_sn != IntOf(v, "intf_sn"))
            continue;
        // The request names no target mode: each accepted 118 flips it. Sending the same one twice
        // takes a module of type 3 to 65532 and back to 3.
        m.upgradeMode = !m.upgradeMode;
        return SReply::Ok();
    }
    return NoModule();
});

HandlerRegistrar r109(109, [](CFakeHost& h, const SRequest& q) {
    const Json::Value v = ParseBody(q.body);
    SBusModule* m = FindByAddr(Bus(h), IntOf(v, "intf_addr"));
    // An unknown address is answered before the time text is looked at, so a request wrong in both
    // gets the module error.
    if (!m)
        return NoModule();
    std::tm tm{};
    if (!ParseClock(TextOf(v, "date_time"), tm))
        return SReply::Error(1, 3, Gbk("时间格式错误"));
    // Storing the difference keeps the clock running. Set to 10:00:00 when the PC shows 09:58:20,
    // the offset is 100, and a read five seconds later gives 10:00:05.
    m->clockOffset = FieldSeconds(tm) - LocalNowSeconds();
    return SReply::Ok();
});

HandlerRegistrar r110(110, [](CFakeHost& h, const SRequest& q) {
    const Json::Value v = ParseBody(q.body);
    SBusModule* m = FindByAddr(Bus(h), IntOf(v, "intf_addr"));
    if (!m)
        return NoModule();
    // intf_id is echoed from the request without a lookup; the address alone chooses the module.
    return SReply::Ok(JsonObject()
                          .Int("intf_id", IntOf(v, "intf_id"))
                          .Int("intf_addr", m->intf_addr)
                          .Str("date_time", ClockText(m->clockOffset))
                          .Text());
});

HandlerRegistrar r111(111, [](CFakeHost& h, const SRequest& q) {
    const Json::Value v = ParseBody(q.body);
    SBusModule* m = FindByAddr(Bus(h), IntOf(v, "intf_addr"));
    if (!m)
        return NoModule();
    const int32_t port = IntOf(v, "port");
    // Must come before the cast: bitRates has four entries, and -1 as size_t would be a huge
    // index.
    if (port < 0 || port > 3)
        return SReply::Error(1, 4, Gbk("端口号错误"));
    m->bitRates[static_cast<size_t>(port)] = IntOf(v, "bit_rate");
    return SReply::Ok();
});

HandlerRegistrar r112(112, [](CFakeHost& h, const SRequest& q) {
    const Json::Value v = ParseBody(q.body);
    SBusModule* m = FindByAddr(Bus(h), IntOf(v, "intf_addr"));
    if (!m)
        return NoModule();
    const int32_t port = IntOf(v, "port");
    // The same range as in 111, so a port that can be set can also be read.
    if (port < 0 || port > 3)
        return SReply::Error(1, 4, Gbk("端口号错误"));
    return SReply::Ok(JsonObject()
                          .Int("intf_id", IntOf(v, "intf_id"))
                          .Int("intf_addr", m->intf_addr)
                          .Int("port", port)
                          .Int("bit_rate", m->bitRates[static_cast<size_t>(port)])
                          .Text());
});

} // namespace
} // namespace FakeHost
