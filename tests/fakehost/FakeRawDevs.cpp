// Requests on raw devices (203 add, 204 change, 205 delete, against
// SUiLists::devs), their properties (206, 207, 208, 209) and the application
// devices built on one of them (327).
#include "FakeRawDevs.h"

#include <algorithm>
#include <unordered_set>

#include "FakeHost.h"
#include "FakeUiLists.h"
#include "JsonIn.h"
#include "JsonOut.h"

namespace FakeHost {

SRawDevProps::SRawDevProps()
{
    // The built-in raw-device types: 1 the temperature and humidity sensor,
    // 2 the UPS.
    props = {
        {1, 1, Gbk("温度"), "r", 0, 0}, {1, 2, Gbk("湿度"), "r", 0, 0},     {1, 3, Gbk("温度上下限"), "rw", 0, 0},
        {1, 4, Gbk("复位"), "w", 0, 0}, {2, 1, Gbk("输入电压"), "r", 0, 0}, {2, 2, Gbk("关机延时"), "rw", 0, 0},
    };
    // The largest value stands before the smallest, in the order of SPropParamRow: "100", then
    // "-40". Limits are texts, whatever data_type says.
    params = {
        {1, 3, 1, Gbk("上限"), "float", "100", "-40", Gbk("℃")},
        {1, 3, 2, Gbk("下限"), "float", "100", "-40", Gbk("℃")},
        {2, 2, 1, Gbk("延时"), "int", "3600", "0", Gbk("秒")},
    };
    // Values belong to a device, while the definitions above belong to a type. The first number
    // here is therefore a dev_id: devices 1 and 2 have temperature and humidity values, device 3
    // has UPS ones. A device must also be in SUiLists::devs before 208 answers its value.
    values = {
        {1, 1, "23.5"}, {1, 2, "45"}, {1, 3, "35"}, {2, 1, "23"}, {2, 2, "18"}, {3, 1, "220"}, {3, 2, "60"},
    };
}

// 311 passes its derived rows through here too, so a field added to this object appears in both
// answers.
std::string PropParamRowJson(const SPropParamRow& row)
{
    return JsonObject()
        .Int("dev_type", row.dev_type)
        .Int("prop_id", row.prop_id)
        .Int("param_id", row.param_id)
        .Str("param_name", row.param_name)
        .Str("data_type", row.data_type)
        .Str("max_value", row.max_value)
        .Str("min_value", row.min_value)
        .Str("unit", row.unit)
        .Text();
}

namespace {

// Reads a whole row from an add or a change request. The used flag is not taken from the request
// and keeps its default, which 204 has to allow for.
SRawDevRow RowOf(const Json::Value& object)
{
    SRawDevRow row;
    row.dev_id = IntOf(object, "dev_id");
    row.dev_type = IntOf(object, "dev_type");
    row.mf_id = IntOf(object, "mf_id");
    row.dev_name = TextOf(object, "dev_name");
    row.intf_id = IntOf(object, "intf_id");
    row.intf_sub = IntOf(object, "intf_sub");
    row.dev_addr = TextOf(object, "dev_addr");
    row.remark = TextOf(object, "remark");
    return row;
}

// The id in the text is the one asked for, so a test can tell which request was refused.
SReply NoDevice(int32_t id)
{
    return SReply::Error(1, 1, Gbk("设备不存在: ") + std::to_string(id));
}

// The pointer leads into lists.devs, so it must not be kept over an add or a delete, which can
// move the rows. Null means the id is unknown.
SRawDevRow* FindDev(SUiLists& lists, int32_t id)
{
    for (SRawDevRow& row : lists.devs) {
        if (row.dev_id == id)
            return &row;
    }
    return nullptr;
}

// The name of an application-device type from the login table (300).
std::string UiDevTypeName(CFakeHost& host, int32_t uiDevType)
{
    // The table is held as JSON text and parsed at each call, so a change a test makes to it shows
    // in the next answer. Text that is not an array, or a type without an entry, gives an empty
    // name.
    const Json::Value types = ParseJson(host.Tables().uiDevTypes);
    if (!types.isArray())
        return std::string();
    for (const Json::Value& type : types) {
        if (IntOf(type, "ui_dev_type") == uiDevType)
            return TextOf(type, "ui_dev_type_name");
    }
    return std::string();
}

HandlerRegistrar r203(203, [](CFakeHost& h, const SRequest& q) {
    SUiLists& lists = h.State<SUiLists>();
    // Rows live in SUiLists, but the id counter is in SRawDevProps, so an add needs both states.
    SRawDevProps& state = h.State<SRawDevProps>();
    SRawDevRow row = RowOf(ParseBody(q.body));
    // The first free id from nextDevId on, with one pass over the table.
    std::unordered_set<int32_t> taken;
    taken.reserve(lists.devs.size());
    for (const SRawDevRow& dev : lists.devs)
        taken.insert(dev.dev_id);
    // A test can fill rows with ids of its own, so the counter may point at one in use. With
    // nextDevId 1000 and rows 1000 and 1001 present, the new device gets 1002 and the counter ends
    // at 1003.
    while (taken.count(state.nextDevId) != 0)
        ++state.nextDevId;
    // Replaces any dev_id in the request. The answer carries the whole row, which is how the
    // client learns the id.
    row.dev_id = state.nextDevId++;
    lists.devs.push_back(row);
    return SReply::Ok(RawDevRowJson(row));
});

HandlerRegistrar r204(204, [](CFakeHost& h, const SRequest& q) {
    const SRawDevRow row = RowOf(ParseBody(q.body));
    SRawDevRow* stored = FindDev(h.State<SUiLists>(), row.dev_id);
    if (stored == nullptr)
        return NoDevice(row.dev_id);
    // The row from the request has the default used flag. Saving the stored one and putting it
    // back keeps a change of name or address from resetting it.
    const bool used = stored->used;
    *stored = row;
    stored->used = used;
    // Answers the stored row, so the reply shows what was kept, the same form as after an add.
    return SReply::Ok(RawDevRowJson(*stored));
});

HandlerRegistrar r205(205, [](CFakeHost& h, const SRequest& q) {
    const int32_t id = IntOf(ParseBody(q.body), "dev_id");
    auto& devs = h.State<SUiLists>().devs;
    auto it = std::find_if(devs.begin(), devs.end(), [id](const SRawDevRow& row) { return row.dev_id == id; });
    if (it == devs.end())
        return NoDevice(id);
    // Deletes the row in devs alone. Property values of this dev_id and the application devices
    // built on it stay in their own tables.
    devs.erase(it);
    return SReply::Ok();
});

HandlerRegistrar r206(206, [](CFakeHost& h, const SRequest& q) {
    const int32_t id = IntOf(ParseBody(q.body), "dev_id");
    const SRawDevRow* dev = FindDev(h.State<SUiLists>(), id);
    if (dev == nullptr)
        return NoDevice(id);
    std::vector<std::string> rows;
    for (const SPropDefRow& prop : h.State<SRawDevProps>().props) {
        // The device leads to its type, and the type to the properties, so all devices of one type
        // get the same list. A type without definitions gives an empty list, not an error.
        if (prop.dev_type != dev->dev_type)
            continue;
        rows.push_back(JsonObject()
                           .Int("dev_type", prop.dev_type)
                           .Int("prop_id", prop.prop_id)
                           .Str("prop_name", prop.prop_name)
                           .Str("prop_type", prop.prop_type)
                           .Int("ui_flag", prop.ui_flag)
                           .Int("show_level", prop.show_level)
                           .Text());
    }
    return SReply::Ok(JsonArray(rows));
});

HandlerRegistrar r207(207, [](CFakeHost& h, const SRequest& q) {
    const Json::Value request = ParseBody(q.body);
    const int32_t id = IntOf(request, "dev_id");
    const int32_t propId = IntOf(request, "prop_id");
    const SRawDevRow* dev = FindDev(h.State<SUiLists>(), id);
    // The device is checked, the property is not: an unknown prop_id gives an empty list.
    if (dev == nullptr)
        return NoDevice(id);
    std::vector<std::string> rows;
    for (const SPropParamRow& param : h.State<SRawDevProps>().params) {
        if (param.dev_type != dev->dev_type || param.prop_id != propId)
            continue;
        rows.push_back(PropParamRowJson(param));
    }
    return SReply::Ok(JsonArray(rows));
});

HandlerRegistrar r208(208, [](CFakeHost& h, const SRequest& q) {
    const Json::Value request = ParseBody(q.body);
    SRawDevProps& state = h.State<SRawDevProps>();
    const SPropValueRow asked{IntOf(request, "dev_id"), IntOf(request, "prop_id"), TextOf(request, "params")};
    // Recorded before the device check, so a read of an unknown device counts as well. The
    // prop_value field holds the request's "params" text here, not a value.
    state.reads.push_back(asked);
    if (FindDev(h.State<SUiLists>(), asked.dev_id) == nullptr)
        return NoDevice(asked.dev_id);
    std::string value;
    for (const SPropValueRow& row : state.values) {
        if (row.dev_id == asked.dev_id && row.prop_id == asked.prop_id)
            value = row.prop_value;
    }
    return SReply::Ok(JsonObject().Int("prop_id", asked.prop_id).Str("prop_value", value).Text());
});

HandlerRegistrar r209(209, [](CFakeHost& h, const SRequest& q) {
    const Json::Value request = ParseBody(q.body);
    SRawDevProps& state = h.State<SRawDevProps>();
    const SPropValueRow written{IntOf(request, "dev_id"), IntOf(request, "prop_id"), TextOf(request, "prop_value")};
    // Unlike a read, a write to an unknown device is refused before it is recorded, so writes
    // holds accepted requests alone.
    if (FindDev(h.State<SUiLists>(), written.dev_id) == nullptr)
        return NoDevice(written.dev_id);
    state.writes.push_back(written);
    // An existing value is replaced in place and the handler ends there. Writing "50" to device 1,
    // property 2 changes "45" to "50" and adds no row.
    for (SPropValueRow& row : state.values) {
        if (row.dev_id == written.dev_id && row.prop_id == written.prop_id) {
            row.prop_value = written.prop_value;
            return SReply::Ok();
        }
    }
    // The first write to a pair that had no value adds its row, and a later 208 finds it.
    state.values.push_back(written);
    return SReply::Ok();
});

HandlerRegistrar r327(327, [](CFakeHost& h, const SRequest& q) {
    const int32_t id = IntOf(ParseBody(q.body), "dev_id");
    const SUiLists& lists = h.State<SUiLists>();
    std::vector<std::string> rows;
    // The raw device itself is not looked up, so an unknown dev_id gives an empty list here, where
    // 206 to 209 answer an error.
    for (const SUiDevRow& uiDev : lists.uiDevs) {
        if (uiDev.dev_id != id)
            continue;
        // Stays empty when the area id has no row; the device is listed all the same.
        std::string areaName;
        for (const SAreaRow& area : lists.areas) {
            if (area.area_id == uiDev.area_id) {
                areaName = area.area_name;
                break;
            }
        }
        rows.push_back(JsonObject()
                           .Int("ui_dev_id", uiDev.ui_dev_id)
                           .Str("ui_dev_name", uiDev.ui_dev_name)
                           .Int("ui_dev_type", uiDev.ui_dev_type)
                           .Str("ui_dev_type_name", UiDevTypeName(h, uiDev.ui_dev_type))
                           .Int("area_id", uiDev.area_id)
                           .Str("area_name", areaName)
                           .Text());
    }
    return SReply::Ok(JsonArray(rows));
});

} // namespace
} // namespace FakeHost
