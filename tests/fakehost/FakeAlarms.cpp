// Requests 517 (phone numbers), 518 (add or delete phone numbers), 519
// (current alarms) and 520 (confirm an alarm).
#include "FakeAlarms.h"

#include <algorithm>

#include "FakeHost.h"
#include "JsonIn.h"
#include "JsonOut.h"

namespace FakeHost {

// Answers the alarm and phone-number requests from one shared SAlarmTables, which each handler
// reaches through the host's State. The registrar objects at the end bind a request number to a
// lambda when they are constructed. The two list requests turn the table rows into JSON texts and
// join them into an array, while the two changing requests check their input first and edit the
// tables in place, so the next list shows the result. A confirmed alarm therefore stays in the
// list with its new state.
std::string AlarmRowJson(const SAlarmRow& row)
{
    return JsonObject()
        .Int("alarm_id", row.alarm_id)
        .Int("ui_dev_id", row.ui_dev_id)
        .Str("ui_dev_name", row.ui_dev_name)
        .Int("ui_dev_type", row.ui_dev_type)
        .Int("ui_prop_id", row.ui_prop_id)
        .Str("ui_prop_name", row.ui_prop_name)
        .Int("confirm_type", row.confirm_type)
        .Str("confirm_user", row.confirm_user)
        .Str("alarm_time", row.alarm_time)
        .Int("send_times", row.send_times)
        .Int("send_interval", row.send_interval)
        .Int("had_send_times", row.had_send_times)
        .Str("current_value", row.current_value)
        .Str("alarm_info", row.alarm_info)
        .Int("had_send_count", row.had_send_count)
        .Text();
}

// Replaces the alarms and phones already in the tables but leaves users alone, so the default user
// 1 can still confirm the samples.
void FillSampleAlarms(SAlarmTables& tables)
{
    SAlarmRow high;
    high.alarm_id = 1;
    high.ui_dev_id = 1;
    high.ui_dev_name = Gbk("一号机房温湿度");
    high.ui_dev_type = 1;
    high.ui_prop_id = 1;
    high.ui_prop_name = Gbk("温度");
    high.alarm_time = "2024-05-06 07:08:09";
    high.send_times = 3;
    high.send_interval = 5;
    high.had_send_times = 1;
    high.current_value = "38.5";
    high.alarm_info = Gbk("温度过高");
    high.had_send_count = 1;
    // The copy keeps the device, its name and type, and the send counters; only what differs is
    // set below.
    SAlarmRow low = high;
    low.alarm_id = 2;
    low.ui_prop_id = 2;
    low.ui_prop_name = Gbk("湿度");
    low.confirm_type = 1;
    low.confirm_user = "13800000000";
    low.alarm_time = "2024-05-06 06:00:00";
    low.current_value = "12";
    low.alarm_info = Gbk("湿度过低");
    tables.alarms = {high, low};
    tables.phones = {"13800000000"};
}

namespace {

HandlerRegistrar r517(517, [](CFakeHost& h, const SRequest&) {
    std::vector<std::string> rows;
    for (const std::string& phone : h.State<SAlarmTables>().phones)
        rows.push_back(JsonObject().Str("phone", phone).Text());
    return SReply::Ok(JsonArray(rows));
});

HandlerRegistrar r518(518, [](CFakeHost& h, const SRequest& q) {
    const Json::Value body = ParseBody(q.body);
    int32_t opType = -1;
    if (!ReadInt(body, "op_type", &opType) || (opType != 0 && opType != 1))
        return SReply::Error(1, 1, "bad op_type");
    const Json::Value& list = body["phones"];
    if (!list.isArray())
        return SReply::Error(1, 1, "phones missing");
    // Numbers are gathered before the table is touched, so one bad entry rejects the whole request
    // and leaves the phones unchanged.
    std::vector<std::string> numbers;
    for (const Json::Value& item : list) {
        // Indexing by key needs an object, so other items become null here and fail the same
        // string check as a missing phone.
        const Json::Value& phone = item.isObject() ? item["phone"] : Json::Value::nullSingleton();
        if (!phone.isString())
            return SReply::Error(1, 1, "phone missing");
        numbers.push_back(phone.asString());
    }
    std::vector<std::string>& phones = h.State<SAlarmTables>().phones;
    // With A, B, A stored, deleting A leaves B, and adding B then gives B, B. Deleting an absent
    // number changes nothing and still succeeds.
    for (const std::string& number : numbers) {
        if (opType == 0)
            phones.push_back(number);
        else
            phones.erase(std::remove(phones.begin(), phones.end(), number), phones.end());
    }
    return SReply::Ok();
});

HandlerRegistrar r519(519, [](CFakeHost& h, const SRequest&) {
    std::vector<std::string> rows;
    for (const SAlarmRow& row : h.State<SAlarmTables>().alarms)
        rows.push_back(AlarmRowJson(row));
    return SReply::Ok(JsonArray(rows));
});

HandlerRegistrar r520(520, [](CFakeHost& h, const SRequest& q) {
    const Json::Value body = ParseBody(q.body);
    int32_t alarmId = 0;
    int32_t userId = 0;
    if (!ReadInt(body, "alarm_id", &alarmId) || !ReadInt(body, "user_id", &userId))
        return SReply::Error(1, 1, "alarm_id and user_id wanted");
    SAlarmTables& tables = h.State<SAlarmTables>();
    // The user is looked up first, so when both ids are unknown the answer is the user error.
    const auto user = tables.users.find(userId);
    if (user == tables.users.end())
        return SReply::Error(1, 2, Gbk("用户不存在: ") + std::to_string(userId));
    // The previous state is not checked: sample alarm 2, already at confirm_type 1, goes to 2 and
    // its confirm_user is overwritten with admin for user 1.
    for (SAlarmRow& row : tables.alarms) {
        if (row.alarm_id == alarmId) {
            row.confirm_type = 2;
            row.confirm_user = user->second;
            return SReply::Ok();
        }
    }
    return SReply::Error(1, 3, Gbk("告警不存在: ") + std::to_string(alarmId));
});

} // namespace
} // namespace FakeHost
