// The fake host's raw devices (request 202), application devices (305, and
// 301, 303, 304 in FakeAppDev.cpp), areas (310, and 307, 308, 309) and the
// application-device types that each raw-device type can carry (302). Texts
// are GBK. A test fills them under CFakeHost::Lock() through
// host.State<FakeHost::SUiLists>(); the tarn-fakehost program starts with
// the sample of FakeSample.h.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace FakeHost {

struct SRawDevRow {
    int32_t dev_id = 0;
    int32_t dev_type = 0;
    int32_t mf_id = 0;
    std::string dev_name;
    int32_t intf_id = 0;
    int32_t intf_sub = 0;
    std::string dev_addr;
    std::string remark;
    bool used = false; // bound to an application device
};

struct SAreaRow {
    int32_t area_id = 0;
    std::string area_name;
    int32_t parent_area_id = -1;
    std::string file_path{};
    float area_x = 0;
    float area_y = 0;
};

struct SUiDevRow {
    int32_t ui_dev_id = 0;
    int32_t ui_dev_type = 0;
    std::string ui_dev_name;
    int32_t area_id = 0;
    int32_t dev_id = 0;
    float area_x = 0;
    float area_y = 0;
    int32_t place_type = 0;
    std::string place_begin_time = "00:00:00";
    std::string place_end_time = "00:00:00";
    std::string place_week_day{};
    int32_t in_map = 0;
    int32_t offline_sms = 0;
    std::string remark{};
};

// One application-device type as request 302 answers it.
struct SUiDevTypeRow {
    int32_t ui_dev_type = 0;
    std::string ui_dev_type_name;
    int32_t system_class = 0;
    int32_t dev_type = 0; // the kind of live view (28 .. 36)
    std::string file_path;
};

// One property of an application device (306), with its live value and
// alarm state (314). Reals are written with 17 digits.
struct SUiPropRow {
    int32_t ui_dev_id = 0;
    int32_t ui_prop_id = 0;
    std::string ui_prop_name;
    std::string prop_type = "r";
    int32_t ui_flag = 0;
    int32_t show_level = 0;
    std::string units;
    std::string alarm_info;
    int32_t alarm_cond = 0;
    std::string alarm_value;
    int32_t pre_time = 0;
    int32_t send_times = 0;
    int32_t send_interval = 0;
    std::string custom_alarm_info;
    int32_t acq_cycle = 0;
    std::string file_path;
    std::string prop_value;
    float ui_base = 0;
    float ui_scale = 1;
};

struct SUiLists {
    // 202: filtered by intf_id (0 = all) and only_unused (a device counts
    // as used when `used` is set or an application device names it).
    std::vector<SRawDevRow> devs;
    std::vector<SAreaRow> areas; // 310, in this order
    std::vector<SUiDevRow> uiDevs; // 305, in this order
    // 306 (the rows of one ui_dev_id, in this order) and 314 (their
    // ui_prop_id, prop_value and alarm_info).
    std::vector<SUiPropRow> uiProps;
    // 302: the types a raw device of dev_type (the key) can carry; an
    // unknown dev_type answers an empty list.
    std::map<int32_t, std::vector<SUiDevTypeRow>> uiDevTypesByDevType;
};

std::string RawDevRowJson(const SRawDevRow& row);
std::string AreaRowJson(const SAreaRow& row);
std::string UiDevRowJson(const SUiDevRow& row);
// The answers to 310 and 305 of a host that holds these rows.
std::string AreaListJson(const std::vector<SAreaRow>& rows);
std::string UiDevListJson(const std::vector<SUiDevRow>& rows);
std::string UiPropRowJson(const SUiPropRow& row);
std::string UiDevTypeRowJson(const SUiDevTypeRow& row);
// The JSON text of a float as a host writes it (17 significant digits).
std::string FloatJson(float value);

} // namespace FakeHost
