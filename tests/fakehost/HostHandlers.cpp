// Built-in handlers of the request service: the login set (101, 201, 212,
// 103, 300), the host requests (1, 3, 4, 5, 7, 8, 10, 11, 213, 522, 903, 904)
// and the module table (104, 107, 108).
#include <ctime>
#include <sstream>

#include "FakeHost.h"
#include "JsonIn.h"
#include "JsonOut.h"

namespace FakeHost {

// Both the list of request 103 and the answer of request 104 take their rows from here, so the two
// keep the same members in the same order. The remark goes out in the bytes it is held in, escaped
// but not converted.
std::string IntfRowJson(const SIntfRow& row)
{
    return JsonObject()
        .Int("intf_id", row.intf_id)
        .Int("intf_type", row.intf_type)
        .Int("intf_addr", row.intf_addr)
        .Int("intf_sn", row.intf_sn)
        .Str("remark", row.remark)
        .Text();
}

// Prepares the answer texts once, so that the definition handlers only have to send a finished
// string. Literals with Chinese characters pass through Gbk first because JsonObject copies high
// bytes unchanged; plain ASCII such as "UPS" has the same bytes in GBK and needs no conversion.
SHostTables::SHostTables()
{
    intfTypes = JsonArray({
        JsonObject().Int("intf_type", 1).Str("intf_type_name", Gbk("RS232/RS485模块")).Text(),
        JsonObject().Int("intf_type", 2).Str("intf_type_name", Gbk("IP模块")).Text(),
    });
    devTypes = JsonArray({
        JsonObject().Int("dev_type", 1).Str("dev_type_name", Gbk("温湿度传感器")).Text(),
        JsonObject().Int("dev_type", 2).Str("dev_type_name", "UPS").Text(),
    });
    // The dev_type of each row points into the list above: mf_id 11 and 12 belong to type 1, 21 to
    // type 2.
    devTypeMfs = JsonArray({
        JsonObject()
            .Int("dev_type", 1)
            .Int("mf_id", 11)
            .Str("mf_name", "TH-100")
            .Int("ins_res_id", 0)
            .Int("main_res_id", 0)
            .Text(),
        JsonObject()
            .Int("dev_type", 1)
            .Int("mf_id", 12)
            .Str("mf_name", "TH-200")
            .Int("ins_res_id", 0)
            .Int("main_res_id", 0)
            .Text(),
        JsonObject()
            .Int("dev_type", 2)
            .Int("mf_id", 21)
            .Str("mf_name", "UPS-3K")
            .Int("ins_res_id", 0)
            .Int("main_res_id", 0)
            .Text(),
    });
    uiDevTypes = JsonArray({
        JsonObject()
            .Int("ui_dev_type", 1)
            .Str("ui_dev_type_name", Gbk("温湿度"))
            .Int("system_class", 1)
            .Int("dev_type", 32)
            .Str("file_path", "")
            .Text(),
        JsonObject()
            .Int("ui_dev_type", 2)
            .Str("ui_dev_type_name", "UPS")
            .Int("system_class", 2)
            .Int("dev_type", 34)
            .Str("file_path", "")
            .Text(),
    });
    // These ids lie below the initial nextIntfId of 100, so rows added by request 104 do not
    // collide with them.
    intfs = {
        SIntfRow{1, 1, 1, 1001, Gbk("一号机房")},
        SIntfRow{2, 2, 2, 1002, ""},
    };
}

namespace {

// Gives local time in 19 characters, the form of "2014-02-14 14:48:40", which fits the buffer with
// its terminator. localtime_r fills the caller's own tm, so concurrent calls share no static
// buffer.
std::string NowText()
{
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

// The common error answer of requests 107 and 108 when no row has the id. Only the prefix needs
// converting to GBK, as the digits are ASCII.
SReply NoModule(int32_t id)
{
    return SReply::Error(1, 1, Gbk("模块不存在: ") + std::to_string(id));
}

// A member that the body lacks becomes 0 or the empty text, so the result is always a complete row
// and does not show which members were sent.
SIntfRow RowOf(const Json::Value& v)
{
    SIntfRow row;
    row.intf_id = IntOf(v, "intf_id");
    row.intf_type = IntOf(v, "intf_type");
    row.intf_addr = IntOf(v, "intf_addr");
    row.intf_sn = IntOf(v, "intf_sn");
    row.remark = TextOf(v, "remark");
    return row;
}

// This and the objects below pair a request number with its handler during static initialization.
// The lambdas capture nothing; what they remember between requests lives in the host's tables. A
// body without "ver" sets clientVer to the empty text.
HandlerRegistrar r101(101, [](CFakeHost& h, const SRequest& q) {
    h.Tables().clientVer = TextOf(ParseBody(q.body), "ver");
    return SReply::Ok(h.Tables().intfTypes);
});
HandlerRegistrar r201(201, [](CFakeHost& h, const SRequest&) { return SReply::Ok(h.Tables().devTypes); });
HandlerRegistrar r212(212, [](CFakeHost& h, const SRequest&) { return SReply::Ok(h.Tables().devTypeMfs); });
HandlerRegistrar r300(300, [](CFakeHost& h, const SRequest&) { return SReply::Ok(h.Tables().uiDevTypes); });
// Built from the current rows on each request, so changes by 104, 107 and 108 show in the next
// answer. With no rows the answer is "[]".
HandlerRegistrar r103(103, [](CFakeHost& h, const SRequest&) {
    std::vector<std::string> rows;
    for (const auto& row : h.Tables().intfs)
        rows.push_back(IntfRowJson(row));
    return SReply::Ok(JsonArray(rows));
});

HandlerRegistrar r1(1, [](CFakeHost& h, const SRequest&) {
    const SHostTables& t = h.Tables();
    return SReply::Ok(JsonObject()
                          .Str("ip", t.ip.empty() ? h.Address() : t.ip)
                          .Str("mask", t.mask)
                          .Str("gateway", t.gateway)
                          .Str("mac", t.mac)
                          .Text());
});
// While dateTime is empty the answer follows the clock; once request 4 or 7 has stored a text,
// that same text is returned each time and does not advance.
HandlerRegistrar r3(3, [](CFakeHost& h, const SRequest&) {
    const SHostTables& t = h.Tables();
    return SReply::Ok(JsonObject().Str("date_time", t.dateTime.empty() ? NowText() : t.dateTime).Text());
});
// The text is stored without a format check. A body lacking "date_time" stores the empty text,
// which puts request 3 back on the present time.
HandlerRegistrar r4(4, [](CFakeHost& h, const SRequest& q) {
    h.Tables().dateTime = TextOf(ParseBody(q.body), "date_time");
    return SReply::Ok();
});
HandlerRegistrar r5(5, [](CFakeHost& h, const SRequest&) {
    const SHostTables& t = h.Tables();
    return SReply::Ok(
        JsonObject().Str("ver", t.ver).Str("compile_time", t.compileTime).Int("room_type", t.roomType).Text());
});
// Stores the time as request 4 does and also counts the call: hwClockEnabled is a counter, not a
// flag.
HandlerRegistrar r7(7, [](CFakeHost& h, const SRequest& q) {
    h.Tables().dateTime = TextOf(ParseBody(q.body), "date_time");
    h.Tables().hwClockEnabled++;
    return SReply::Ok();
});
HandlerRegistrar r8(8, [](CFakeHost& h, const SRequest& q) {
    h.Tables().roomType = IntOf(ParseBody(q.body), "room_type");
    return SReply::Ok();
});
// Only counts the request; the tables keep their contents.
HandlerRegistrar r10(10, [](CFakeHost& h, const SRequest&) {
    h.Tables().reboots++;
    return SReply::Ok();
});
HandlerRegistrar r11(11, [](CFakeHost& h, const SRequest& q) {
    h.Tables().logLevel = IntOf(ParseBody(q.body), "log_level");
    return SReply::Ok();
});
// A missing or non-numeric "enable" reads as 0 and replaces the initial 1.
HandlerRegistrar r213(213, [](CFakeHost& h, const SRequest& q) {
    h.Tables().polling = IntOf(ParseBody(q.body), "enable");
    return SReply::Ok();
});
// Answers one key only. A missing "param_key" reads as the empty text and so ends in the error
// reply too.
HandlerRegistrar r522(522, [](CFakeHost& h, const SRequest& q) {
    const std::string key = TextOf(ParseBody(q.body), "param_key");
    if (key != "DB_VER")
        return SReply::Error(1, 1, "unknown parameter " + key);
    return SReply::Ok(
        JsonObject().Str("param_key", "DB_VER").Str("param_value", h.Tables().dbVersion).Str("remark", "").Text());
});
HandlerRegistrar r903(903, [](CFakeHost& h, const SRequest&) {
    h.Tables().driverResets++;
    return SReply::Ok();
});
// The text is recorded, not executed. A body without "sqls" still appends an empty entry, so the
// vector's size equals the number of these requests handled.
HandlerRegistrar r904(904, [](CFakeHost& h, const SRequest& q) {
    h.Tables().sqls.push_back(TextOf(ParseBody(q.body), "sqls"));
    return SReply::Ok();
});

HandlerRegistrar r104(104, [](CFakeHost& h, const SRequest& q) {
    SIntfRow row = RowOf(ParseBody(q.body));
    // The host assigns the id and overrides whatever the body carried: the first added row gets
    // 100, the next 101. The answer is built after this so that the client learns the id.
    row.intf_id = h.Tables().nextIntfId++;
    h.Tables().intfs.push_back(row);
    return SReply::Ok(IntfRowJson(row));
});
HandlerRegistrar r107(107, [](CFakeHost& h, const SRequest& q) {
    SIntfRow row = RowOf(ParseBody(q.body));
    for (auto& stored : h.Tables().intfs) {
        if (stored.intf_id == row.intf_id) {
            // Replaces the whole row in place, keeping its position in the list. Members left out
            // of the body are not preserved: a request without "remark" clears the stored one.
            stored = row;
            return SReply::Ok();
        }
    }
    return NoModule(row.intf_id);
});
HandlerRegistrar r108(108, [](CFakeHost& h, const SRequest& q) {
    const int32_t id = IntOf(ParseBody(q.body), "intf_id");
    auto& rows = h.Tables().intfs;
    for (auto it = rows.begin(); it != rows.end(); ++it) {
        if (it->intf_id == id) {
            // erase invalidates the iterator, so the handler must return before the loop
            // increments it. The id is not handed out again, since nextIntfId only grows.
            rows.erase(it);
            return SReply::Ok();
        }
    }
    return NoModule(id);
});

} // namespace
} // namespace FakeHost
