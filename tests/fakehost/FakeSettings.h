// The fake host's settings of application devices and their properties:
// request 325 applied to the property rows of SUiLists (FakeUiLists.h) by
// the form in which it arrives, the analog-input scaling (328/329), the
// digital-input meanings (330/331) and the arming schedule (502/501), each
// kept per ui_dev_id. Texts are GBK. A test fills them under
// CFakeHost::Lock() through host.State<FakeHost::SSettings>().
//
// Request 325 comes in three forms, told apart by its members:
//  - exactly ui_dev_id, ui_prop_id, ui_prop_name, ui_base, ui_scale, units:
//    the display settings; those four are stored;
//  - all fifteen members with alarm_cond -1: the display level; only
//    show_level is stored;
//  - all fifteen members otherwise: the alarm condition; only alarm_cond,
//    alarm_value, pre_time, send_times, send_interval and
//    custom_alarm_info are stored.
// Any other member set, or a property that has no row, is refused.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace FakeHost {

struct SAiTransRow {
    int32_t input_min = 0;
    int32_t input_max = 0;
    int32_t m_min = 0;
    int32_t m_max = 0;
    std::string unit;
};

struct SDiTransRow {
    std::string zero_value;
    std::string one_value;
};

// The times are kept as the texts that travel, so a test can hand out a
// stored time that is no time of day ("25:00:00").
struct SPlaceRow {
    int32_t place_type = 0;
    std::string place_begin_time = "00:00:00";
    std::string place_end_time = "00:00:00";
    std::string place_week_day;
};

struct SSettings {
    // A device without an entry reads as a new one (zeros, empty texts)
    // when SUiLists::uiDevs names it; any other ui_dev_id is refused.
    std::map<int32_t, SAiTransRow> aiTrans; // 328, 329
    std::map<int32_t, SDiTransRow> diTrans; // 330, 331
    std::map<int32_t, SPlaceRow> places; // 502, 501
};

} // namespace FakeHost
