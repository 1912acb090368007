// Requests 202 (raw devices), 305 (application devices) and 310 (areas).
#include "FakeUiLists.h"

#include <cstdio>
#include <unordered_set>

#include "FakeHost.h"
#include "JsonIn.h"
#include "JsonOut.h"

namespace FakeHost {

// Writes every field but `used`, which stays inside the host and serves only the only_unused
// filter of request 202.
std::string RawDevRowJson(const SRawDevRow& row)
{
    return JsonObject()
        .Int("dev_id", row.dev_id)
        .Int("dev_type", row.dev_type)
        .Int("mf_id", row.mf_id)
        .Str("dev_name", row.dev_name)
        .Int("intf_id", row.intf_id)
        .Int("intf_sub", row.intf_sub)
        .Str("dev_addr", row.dev_addr)
        .Str("remark", row.remark)
        .Text();
}

// The coordinates go in through Raw because FloatJson already returns finished number text.
std::string AreaRowJson(const SAreaRow& row)
{
    return JsonObject()
        .Int("area_id", row.area_id)
        .Str("area_name", row.area_name)
        .Int("parent_area_id", row.parent_area_id)
        .Str("file_path", row.file_path)
        .Raw("area_x", FloatJson(row.area_x))
        .Raw("area_y", FloatJson(row.area_y))
        .Text();
}

std::string UiDevRowJson(const SUiDevRow& row)
{
    return JsonObject()
        .Int("ui_dev_id", row.ui_dev_id)
        .Int("ui_dev_type", row.ui_dev_type)
        .Str("ui_dev_name", row.ui_dev_name)
        .Int("area_id", row.area_id)
        .Raw("area_x", FloatJson(row.area_x))
        .Raw("area_y", FloatJson(row.area_y))
        .Int("place_type", row.place_type)
        .Str("place_begin_time", row.place_begin_time)
        .Str("place_end_time", row.place_end_time)
        .Str("place_week_day", row.place_week_day)
        .Int("dev_id", row.dev_id)
        .Int("in_map", row.in_map)
        .Int("offline_sms", row.offline_sms)
        .Str("remark", row.remark)
        .Text();
}

// Keeps the order of the rows, so a test controls the order of the answer through the vector.
std::string AreaListJson(const std::vector<SAreaRow>& rows)
{
    std::vector<std::string> texts;
    texts.reserve(rows.size());
    for (const SAreaRow& row : rows)
        texts.push_back(AreaRowJson(row));
    return JsonArray(texts);
}

std::string UiDevListJson(const std::vector<SUiDevRow>& rows)
{
    std::vector<std::string> texts;
    texts.reserve(rows.size());
    for (const SUiDevRow& row : rows)
        texts.push_back(UiDevRowJson(row));
    return JsonArray(texts);
}

// AddLiveViewDemo in FakeViews.cpp builds objects with the same five members by hand, so a change
// of this shape concerns both places.
std::string UiDevTypeRowJson(const SUiDevTypeRow& row)
{
    return JsonObject()
        .Int("ui_dev_type", row.ui_dev_type)
        .Str("ui_dev_type_name", row.ui_dev_type_name)
        .Int("system_class", row.system_class)
        .Int("dev_type", row.dev_type)
        .Str("file_path", row.file_path)
        .Text();
}

// The float is widened to double and printed with 17 significant digits, which shows its exact
// binary value closely: 23.5 gives "23.5", but 0.1f gives "0.10000000149011612". Such text needs
// at most 24 characters, so the buffer has room to spare.
std::string FloatJson(float value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17g", static_cast<double>(value));
    std::string text = buffer;
    // %g drops a fraction of zero, so 45 prints as "45" and becomes "45.0" here, which keeps it
    // recognisable as a real. Text with a point or an exponent is left alone, and the 'n' keeps
    // "nan" and "inf" from getting a suffix.
    if (text.find_first_of(".eEn") == std::string::npos)
        text += ".0";
    return text;
}

// prop_value travels as a JSON string even when it holds a number, while ui_base and ui_scale
// travel as numbers.
std::string UiPropRowJson(const SUiPropRow& row)
{
    return JsonObject()
        .Int("ui_dev_id", row.ui_dev_id)
        .Int("ui_prop_id", row.ui_prop_id)
        .Str("ui_prop_name", row.ui_prop_name)
        .Str("prop_type", row.prop_type)
        .Int("ui_flag", row.ui_flag)
        .Int("show_level", row.show_level)
        .Str("units", row.units)
        .Str("alarm_info", row.alarm_info)
        .Int("alarm_cond", row.alarm_cond)
        .Str("alarm_value", row.alarm_value)
        .Int("pre_time", row.pre_time)
        .Int("send_times", row.send_times)
        .Int("send_interval", row.send_interval)
        .Str("custom_alarm_info", row.custom_alarm_info)
        .Int("acq_cycle", row.acq_cycle)
        .Str("file_path", row.file_path)
        .Str("prop_value", row.prop_value)
        .Raw("ui_base", FloatJson(row.ui_base))
        .Raw("ui_scale", FloatJson(row.ui_scale))
        .Text();
}

namespace {

// Both filters must let a row pass. With intf_id 3 and only_unused 1, a device on interface 4 is
// dropped, one on interface 3 that an application device names is dropped, and one on interface 3
// that is neither named nor marked used is sent.
HandlerRegistrar r202(202, [](CFakeHost& h, const SRequest& q) {
    const Json::Value body = ParseBody(q.body);
    const int32_t intf = IntOf(body, "intf_id");
    const bool onlyUnused = IntOf(body, "only_unused") != 0;
    const SUiLists& lists = h.State<SUiLists>();
    // The raw devices that application devices name, looked up once: a
    // large site must not cost the host a pass over them per raw device.
    std::unordered_set<int32_t> named;
    if (onlyUnused) {
        for (const SUiDevRow& ui : lists.uiDevs)
            named.insert(ui.dev_id);
    }
    // `named` is filled only when onlyUnused is set, so this answer is complete only in that case;
    // the loop below tests onlyUnused first.
    auto used = [&named](const SRawDevRow& row) { return row.used || named.count(row.dev_id) > 0; };
    // Written straight into one text: at a large site the rows take tens
    // of megabytes.
    JsonArrayText rows;
    for (const SRawDevRow& row : lists.devs) {
        if (intf != 0 && row.intf_id != intf)
            continue;
        if (onlyUnused && used(row))
            continue;
        rows.Add(RawDevRowJson(row));
    }
    // The rows are moved from here, so nothing may be added to them afterwards.
    return SReply::Ok(std::move(rows).Text());
});

// The request body is ignored: the whole list is sent each time.
HandlerRegistrar r305(305, [](CFakeHost& h, const SRequest&) {
    return SReply::Ok(UiDevListJson(h.State<SUiLists>().uiDevs));
});

HandlerRegistrar r310(310, [](CFakeHost& h, const SRequest&) {
    return SReply::Ok(AreaListJson(h.State<SUiLists>().areas));
});

// A ui_dev_id without rows gets an empty list and a success reply, unlike 325, which refuses a
// property it cannot find.
HandlerRegistrar r306(306, [](CFakeHost& h, const SRequest& q) {
    const int32_t id = IntOf(ParseBody(q.body), "ui_dev_id");
    std::vector<std::string> rows;
    for (const SUiPropRow& row : h.State<SUiLists>().uiProps) {
        if (row.ui_dev_id == id)
            rows.push_back(UiPropRowJson(row));
    }
    return SReply::Ok(JsonArray(rows));
});

// Walks the same rows in the same order as 306, so the n-th element of both answers is the same
// property as long as the rows do not change in between.
HandlerRegistrar r314(314, [](CFakeHost& h, const SRequest& q) {
    const int32_t id = IntOf(ParseBody(q.body), "ui_dev_id");
    std::vector<std::string> rows;
    for (const SUiPropRow& row : h.State<SUiLists>().uiProps) {
        if (row.ui_dev_id == id) {
            rows.push_back(JsonObject()
                               .Int("ui_prop_id", row.ui_prop_id)
                               .Str("prop_value", row.prop_value)
                               .Str("alarm_info", row.alarm_info)
                               .Text());
        }
    }
    return SReply::Ok(JsonArray(rows));
});

} // namespace
} // namespace FakeHost
