// Requests 325 (property settings), 328/329 (analog-input scaling),
// 330/331 (digital-input meanings) and 502/501 (arming schedule).
#include "FakeSettings.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "FakeHost.h"
#include "FakeUiLists.h"
#include "JsonIn.h"
#include "JsonOut.h"

namespace FakeHost {
namespace {

// Turns the member names into a set so that r325 can compare a request with a whole form at once,
// whatever order the members came in. A body that is not an object gives an empty set, which
// equals neither form and so is refused.
std::set<std::string> Keys(const Json::Value& v)
{
    std::set<std::string> keys;
    // JsonCpp defines getMemberNames() for objects and null only, so an array, number or text must
    // not reach it.
    if (v.isObject()) {
        for (const std::string& name : v.getMemberNames())
            keys.insert(name);
    }
    return keys;
}

// Every display key is also in kAllKeys, so the forms can be told apart only by comparing whole
// sets: six members against fifteen. A test for mere presence would take the long form for the
// short one.
const std::set<std::string> kDisplayKeys = {"ui_dev_id", "ui_prop_id", "ui_prop_name", "ui_base", "ui_scale", "units"};
const std::set<std::string> kAllKeys = {
    "ui_dev_id",         "ui_prop_id",  "ui_prop_name", "prop_type",  "show_level",
    "alarm_cond",        "alarm_value", "pre_time",     "send_times", "send_interval",
    "custom_alarm_info", "acq_cycle",   "ui_base",      "ui_scale",   "units"};

SReply NoDevice(int32_t id)
{
    return SReply::Error(1, 1, Gbk("应用设备不存在: ") + std::to_string(id));
}

// Scans the same rows that request 305 lists, so a device that a test adds there can have its
// settings read and written at once.
bool KnownDevice(CFakeHost& h, int32_t id)
{
    const auto& devs = h.State<SUiLists>().uiDevs;
    return std::any_of(devs.begin(), devs.end(), [id](const SUiDevRow& row) { return row.ui_dev_id == id; });
}

// A device may be read and written when it has an entry in `rows` or when
// the host knows it; any other ui_dev_id is refused.
template <class Row>
bool HasSettings(CFakeHost& h, const std::map<int32_t, Row>& rows, int32_t id)
{
    // Each settings map is asked on its own. If a test fills only aiTrans[7] and no application
    // device 7 exists, 328 answers for 7 while 330 and 502 refuse it.
    return rows.count(id) != 0 || KnownDevice(h, id);
}

// The device's entry; a new one (zeros, empty texts) when it has none.
template <class Row>
Row EntryOf(const std::map<int32_t, Row>& rows, int32_t id)
{
    // Uses find() and returns a copy, so reading never creates an entry. A stored entry would make
    // HasSettings accept the device even after it had left uiDevs.
    const auto found = rows.find(id);
    return found == rows.end() ? Row{} : found->second;
}

// The member set picks the form, the two ids pick the row, and the row is changed in place in
// SUiLists::uiProps. Requests 306 and 314 read those same rows, so a new name, unit or alarm
// condition shows in the next 306 answer.
HandlerRegistrar r325(325, [](CFakeHost& h, const SRequest& q) {
    const Json::Value v = ParseBody(q.body);
    const std::set<std::string> keys = Keys(v);
    const bool display = keys == kDisplayKeys;
    // Checked before any row is touched: one member too few or too many refuses the request and
    // changes nothing.
    if (!display && keys != kAllKeys)
        return SReply::Error(1, 1, Gbk("请求字段不正确"));
    const int32_t devId = IntOf(v, "ui_dev_id");
    const int32_t propId = IntOf(v, "ui_prop_id");
    for (SUiPropRow& row : h.State<SUiLists>().uiProps) {
        if (row.ui_dev_id != devId || row.ui_prop_id != propId)
            continue;
        if (display) {
            row.ui_prop_name = TextOf(v, "ui_prop_name");
            row.ui_base = FloatOf(v, "ui_base");
            row.ui_scale = FloatOf(v, "ui_scale");
            row.units = TextOf(v, "units");
        } else if (IntOf(v, "alarm_cond") == -1) {
            // The -1 only marks the form and is not stored. A row with alarm_cond 2 and show_level
            // 0 that receives alarm_cond -1 and show_level 3 ends with 2 and 3.
            row.show_level = IntOf(v, "show_level");
        } else {
            row.alarm_cond = IntOf(v, "alarm_cond");
            row.alarm_value = TextOf(v, "alarm_value");
            row.pre_time = IntOf(v, "pre_time");
            row.send_times = IntOf(v, "send_times");
            row.send_interval = IntOf(v, "send_interval");
            row.custom_alarm_info = TextOf(v, "custom_alarm_info");
        }
        // Stops at the first matching row; a later row with the same two ids would stay as it was.
        return SReply::Ok();
    }
    return SReply::Error(1, 1, Gbk("属性不存在: ") + std::to_string(devId) + "/" + std::to_string(propId));
});

HandlerRegistrar r328(328, [](CFakeHost& h, const SRequest& q) {
    const int32_t id = IntOf(ParseBody(q.body), "ui_dev_id");
    const auto& rows = h.State<SSettings>().aiTrans;
    if (!HasSettings(h, rows, id))
        return NoDevice(id);
    const SAiTransRow row = EntryOf(rows, id);
    // The id is echoed from the request because the row does not hold it; it is only the map key.
    return SReply::Ok(JsonObject()
                          .Int("ui_dev_id", id)
                          .Int("input_min", row.input_min)
                          .Int("input_max", row.input_max)
                          .Int("m_min", row.m_min)
                          .Int("m_max", row.m_max)
                          .Str("unit", row.unit)
                          .Text());
});

HandlerRegistrar r329(329, [](CFakeHost& h, const SRequest& q) {
    const Json::Value v = ParseBody(q.body);
    const int32_t id = IntOf(v, "ui_dev_id");
    auto& rows = h.State<SSettings>().aiTrans;
    if (!HasSettings(h, rows, id))
        return NoDevice(id);
    // The values are matched to SAiTransRow by position, and four of them are int32_t, so
    // reordering the struct's fields would swap limits without a compile error. The assignment
    // creates the entry or replaces it whole.
    rows[id] = SAiTransRow{IntOf(v, "input_min"), IntOf(v, "input_max"), IntOf(v, "m_min"), IntOf(v, "m_max"),
                           TextOf(v, "unit")};
    return SReply::Ok();
});

HandlerRegistrar r330(330, [](CFakeHost& h, const SRequest& q) {
    const int32_t id = IntOf(ParseBody(q.body), "ui_dev_id");
    const auto& rows = h.State<SSettings>().diTrans;
    if (!HasSettings(h, rows, id))
        return NoDevice(id);
    // A device known only from uiDevs gets two empty texts here, not a refusal.
    const SDiTransRow row = EntryOf(rows, id);
    return SReply::Ok(
        JsonObject().Int("ui_dev_id", id).Str("zero_value", row.zero_value).Str("one_value", row.one_value).Text());
});

HandlerRegistrar r331(331, [](CFakeHost& h, const SRequest& q) {
    const Json::Value v = ParseBody(q.body);
    const int32_t id = IntOf(v, "ui_dev_id");
    auto& rows = h.State<SSettings>().diTrans;
    if (!HasSettings(h, rows, id))
        return NoDevice(id);
    // Both fields are strings filled by position: the meaning of zero first, then that of one.
    rows[id] = SDiTransRow{TextOf(v, "zero_value"), TextOf(v, "one_value")};
    return SReply::Ok();
});

HandlerRegistrar r502(502, [](CFakeHost& h, const SRequest& q) {
    const int32_t id = IntOf(ParseBody(q.body), "ui_dev_id");
    const auto& rows = h.State<SSettings>().places;
    if (!HasSettings(h, rows, id))
        return NoDevice(id);
    // Without an entry the SPlaceRow defaults apply: place_type 0, both times "00:00:00" and an
    // empty place_week_day.
    const SPlaceRow row = EntryOf(rows, id);
    return SReply::Ok(JsonObject()
                          .Int("ui_dev_id", id)
                          .Int("place_type", row.place_type)
                          .Str("place_begin_time", row.place_begin_time)
                          .Str("place_end_time", row.place_end_time)
                          .Str("place_week_day", row.place_week_day)
                          .Text());
});

HandlerRegistrar r501(501, [](CFakeHost& h, const SRequest& q) {
    const Json::Value v = ParseBody(q.body);
    const int32_t id = IntOf(v, "ui_dev_id");
    auto& rows = h.State<SSettings>().places;
    if (!HasSettings(h, rows, id))
        return NoDevice(id);
    // Goes to SSettings::places only. The place_ fields of SUiDevRow, which 305 sends, are
    // separate and are not changed here.
    rows[id] = SPlaceRow{IntOf(v, "place_type"), TextOf(v, "place_begin_time"), TextOf(v, "place_end_time"),
                         TextOf(v, "place_week_day")};
    return SReply::Ok();
});

} // namespace
} // namespace FakeHost
