// The fake host's current alarms (requests 519, 520) and the phone numbers
// that receive alarm text messages (517, 518). Texts are GBK. A test fills
// them under CFakeHost::Lock() through host.State<FakeHost::SAlarmTables>().
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace FakeHost {

struct SAlarmRow {
    int32_t alarm_id = 0;
    int32_t ui_dev_id = 0;
    std::string ui_dev_name;
    int32_t ui_dev_type = 0;
    int32_t ui_prop_id = 0;
    std::string ui_prop_name;
    int32_t confirm_type = 0; // 0 open, 1 by a text-message reply, 2 from a client
    std::string confirm_user;
    std::string alarm_time;
    int32_t send_times = 0;
    int32_t send_interval = 0;
    int32_t had_send_times = 0;
    std::string current_value;
    std::string alarm_info;
    int32_t had_send_count = 0;
};

struct SAlarmTables {
    std::vector<SAlarmRow> alarms; // 519, in this order
    // 520 marks the alarm confirmed from a client (confirm_type 2) by the
    // user of the id it names; an unknown alarm or user is an error.
    std::map<int32_t, std::string> users{{1, "admin"}};
    // 517, in this order; 518 appends (op_type 0) or removes every equal
    // number (op_type 1).
    std::vector<std::string> phones;
};

std::string AlarmRowJson(const SAlarmRow& row);

// Two current alarms of application device 1 and one phone number, for a
// person trying the client by hand.
void FillSampleAlarms(SAlarmTables& tables);

} // namespace FakeHost
