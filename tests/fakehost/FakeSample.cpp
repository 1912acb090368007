/*
 * Fills a fake host with one small, connected installation: login tables, raw and application
 * devices, live values, property definitions, one linkage rule and the alarms. The tables refer to
 * each other by number, so an application device leads to a raw device, whose type leads to its
 * properties and its kind of view. The work runs under the host's lock in two parts, with the lock
 * released between them while the live values are set. Property names come after the values,
 * because naming only changes rows that already exist.
 */
#include "FakeSample.h"

#include <string>
#include <vector>

#include "FakeAlarms.h"
#include "FakeHost.h"
#include "FakeLinks.h"
#include "FakeRawDevs.h"
#include "FakeUiLists.h"
#include "FakeViews.h"
#include "JsonOut.h"

namespace FakeHost {

namespace {

struct SNamedType {
    int32_t id;
    const char* name;
};

// Serves the module types and the raw-device types, which differ in their two key names alone.
// Names are converted to GBK here, so callers pass plain literals.
std::string TypeList(const char* key, const char* nameKey, const std::vector<SNamedType>& types)
{
    std::vector<std::string> rows;
    for (const SNamedType& type : types)
        rows.push_back(JsonObject().Int(key, type.id).Str(nameKey, Gbk(type.name)).Text());
    return JsonArray(rows);
}

// One application-device type per kind of live view: ui_dev_type, name,
// and the raw-device type (and view) it stands on.
struct SUiType {
    int32_t uiDevType;
    const char* name;
    int32_t devType;
};

// Each raw-device type occurs once. The map filled from this table is keyed by it, so a second
// entry with the same type would replace the first.
const SUiType kUiTypes[] = {
    {1, "温湿度", 32}, {2, "UPS", 34},        {3, "电量仪", 35},     {4, "蓄电池", 36},
    {5, "短信猫", 28}, {6, "模拟量输入", 29}, {7, "开关量输入", 30}, {8, "开关量输出", 31},
};

// Changes the rows of one device's property and adds none; without a matching row the call has no
// effect. Access is "r" unless a caller says otherwise.
void Name(SUiLists& lists, int32_t uiDevId, int32_t propId, const char* name, const char* units,
          const char* access = "r")
{
    for (SUiPropRow& row : lists.uiProps) {
        if (row.ui_dev_id == uiDevId && row.ui_prop_id == propId) {
            row.ui_prop_name = Gbk(name);
            row.units = Gbk(units);
            row.prop_type = access;
        }
    }
}

} // namespace

void FillSampleHost(CFakeHost& host)
{
    auto lock = host.Lock();
    SHostTables& tables = host.Tables();
    // Module types: 1 the built-in IP module, 3 the RS232/RS485 module with
    // four serial ports, 4 a module whose devices have no port; 5 an I/O
    // module with analog and digital channels.
    tables.intfTypes = TypeList("intf_type", "intf_type_name",
                                {{1, "内置IP模块"}, {3, "RS232/RS485模块"}, {4, "网络接入模块"}, {5, "IO采集模块"}});
    // Raw-device types: 32 .. 255 go on serial ports, 256 .. 287 on the IP
    // module; 28 .. 31 are channels and modems.
    tables.devTypes = TypeList("dev_type", "dev_type_name",
                               {{28, "短信猫"},
                                {29, "模拟量输入"},
                                {30, "开关量输入"},
                                {31, "开关量输出"},
                                {32, "温湿度传感器"},
                                {34, "UPS"},
                                {35, "电量仪"},
                                {36, "蓄电池巡检仪"},
                                {256, "网络摄像机"}});
    std::vector<std::string> makers;
    // Type 32 has two makers, so a choice between them can be tested. Types 29 to 31 have none,
    // and the devices of those types below carry 0 in that place.
    const struct {
        int32_t devType;
        int32_t mfId;
        const char* name;
    } mfs[] = {{32, 11, "TH-100"}, {32, 12, "TH-200"}, {34, 21, "UPS-3K"}, {35, 31, "PM-800"},
               {36, 41, "BM-50"},  {28, 51, "GSM-1"},  {256, 61, "IPC-2M"}};
    for (const auto& mf : mfs) {
        makers.push_back(JsonObject()
                             .Int("dev_type", mf.devType)
                             .Int("mf_id", mf.mfId)
                             .Str("mf_name", mf.name)
                             .Int("ins_res_id", 0)
                             .Int("main_res_id", 0)
                             .Text());
    }
    tables.devTypeMfs = JsonArray(makers);
    std::vector<std::string> uiTypes;
    for (const SUiType& type : kUiTypes) {
        uiTypes.push_back(JsonObject()
                              .Int("ui_dev_type", type.uiDevType)
                              .Str("ui_dev_type_name", Gbk(type.name))
                              .Int("system_class", 1)
                              .Int("dev_type", type.devType)
                              .Str("file_path", "")
                              .Text());
    }
    tables.uiDevTypes = JsonArray(uiTypes);
    tables.intfs = {
        SIntfRow{1, 1, 1, 1001, Gbk("内置IP模块")},
        SIntfRow{2, 3, 2, 1002, Gbk("一号机房串口")},
        SIntfRow{3, 5, 3, 1003, Gbk("配电室IO")},
    };
    tables.nextIntfId = 100;

    SUiLists& lists = host.State<SUiLists>();
    // Starts from empty lists, so filling the same host again does not double the devices appended
    // below. The assignment is in place, so the reference stays usable.
    lists = SUiLists{};
    // Devices 9 and 10 have no entry in the application devices below, so there are raw devices
    // with nothing built on them.
    lists.devs = {
        {1, 32, 11, Gbk("机房温湿度"), 2, 0, "1", "", false},
        {2, 34, 21, Gbk("UPS主机"), 2, 1, "2", "", false},
        {3, 35, 31, Gbk("配电柜电量仪"), 2, 2, "3", "", false},
        {4, 36, 41, Gbk("蓄电池组"), 2, 3, "4", "", false},
        {5, 28, 51, Gbk("短信猫"), 2, 0, "9", "", false},
        {6, 29, 0, Gbk("进风温度"), 3, 0, "", "", false},
        {7, 30, 0, Gbk("门磁"), 3, 0, "", "", false},
        {8, 31, 0, Gbk("声光告警"), 3, 1, "", "", false},
        {9, 32, 12, Gbk("配电室温湿度"), 2, 0, "5", "", false},
        {10, 256, 61, Gbk("机房摄像机"), 1, 0, "127.0.0.3", "", false},
    };
    lists.areas = {
        {1, Gbk("总部"), -1},
        {2, Gbk("一号机房"), 1},
        {3, Gbk("配电室"), 1},
    };
    // The type is a ui_dev_type of kUiTypes and must fit the raw device in the last column. The
    // UPS has type 2, which stands on raw type 34, and raw device 2 is of type 34.
    const struct {
        int32_t id;
        int32_t type;
        const char* name;
        int32_t area;
        int32_t dev;
    } devices[] = {
        {1, 1, "一号机房温湿度", 2, 1}, {2, 2, "UPS", 3, 2},      {3, 3, "配电柜电量", 3, 3}, {4, 4, "蓄电池组", 3, 4},
        {5, 5, "告警短信猫", 2, 5},     {6, 6, "进风温度", 2, 6}, {7, 7, "机房门磁", 2, 7},   {8, 8, "声光告警", 2, 8},
    };
    for (const auto& device : devices) {
        SUiDevRow row;
        row.ui_dev_id = device.id;
        row.ui_dev_type = device.type;
        row.ui_dev_name = Gbk(device.name);
        row.area_id = device.area;
        row.dev_id = device.dev;
        lists.uiDevs.push_back(row);
    }
    // Gives each raw type a list with its one application type: 32 leads to type 1. Type 256 gets
    // no entry.
    for (const SUiType& type : kUiTypes)
        lists.uiDevTypesByDevType[type.devType] = {{type.uiDevType, Gbk(type.name), 1, type.devType, ""}};
    // The SetLiveValues calls run with the lock released and belong between this line and
    // lock.lock(). Code that touches the tables directly must stay outside that stretch.
    lock.unlock();

    // Live values (request 314) and the properties behind them (306).
    SetLiveValues(host, 1, {"23.5", "45"});
    // The order of the values matters, as they carry no ids. There are seventeen, and the last
    // four are words, converted to GBK like other texts.
    SetLiveValues(host, 2,
                  {"220.1", "219.8", "220.4", "12.0", "11.6", "12.3", "2.6", "2.5", "2.7", "218.0", "3.2", "25.5", "45",
                   Gbk("正常"), Gbk("正常"), Gbk("闭合"), Gbk("运行")});
    SetLiveValues(host, 3,
                  {"220.2", "380.1", "10.2", "2.2", "219.9", "379.6", "10.4", "2.3", "220.5", "380.8", "10.1", "2.2",
                   "50.0", "0.98", "6.7"});
    std::vector<std::string> battery;
    // Fifty values from "2.20" to "2.29", repeating every ten: i = 13 gives "2.23". Counting from
    // 20 keeps two digits behind the point. With the six totals below, the device has 56 values.
    for (int i = 0; i < 50; ++i)
        battery.push_back(std::string("2.").append(std::to_string(20 + i % 10)));
    for (const char* total : {"110.5", "110.7", "3.2", "3.1", "25", "26"})
        battery.push_back(total);
    SetLiveValues(host, 4, battery);
    // The two empty texts keep the places of properties 0 and 1, which are named below as
    // write-only actions, so that "18" lands on property 2, the signal strength.
    SetLiveValues(host, 5, {"", "", "18"});
    SetLiveValues(host, 6, {"23.5"});
    SetLiveValues(host, 7, {"1"});
    SetLiveValues(host, 8, {"0"});

    // The lock is taken again because the lines from here on change shared state directly.
    lock.lock();
    // Property ids count from 0 in the order of the values above: "23.5" is property 0, the
    // temperature, and "45" is property 1, the humidity.
    Name(lists, 1, 0, "温度", "℃");
    Name(lists, 1, 1, "湿度", "%");
    Name(lists, 5, 0, "发送短信", "", "w");
    Name(lists, 5, 1, "拨打电话", "", "w");
    Name(lists, 5, 2, "信号强度", "");
    Name(lists, 6, 0, "温度", "℃");
    Name(lists, 7, 0, "门状态", "");
    Name(lists, 8, 0, "输出", "", "rw");
    // Gives the temperature of device 1 an alarm with the same condition 1 and value "35" as the
    // linkage rule below, so both concern the same reading.
    for (SUiPropRow& row : lists.uiProps) {
        if (row.ui_dev_id == 1 && row.ui_prop_id == 0) {
            row.alarm_cond = 1;
            row.alarm_value = "35";
            row.pre_time = 10;
            row.send_times = 3;
            row.send_interval = 5;
        }
    }

    // Properties of the raw devices (206 .. 209) by raw-device type.
    SRawDevProps& raw = host.State<SRawDevProps>();
    // Replaces the built-in definitions, whose types 1 and 2 no raw device here has. Devices 1 and
    // 9 are both of type 32 and share its four properties.
    raw.props = {
        {32, 1, Gbk("温度"), "r", 0, 0}, {32, 2, Gbk("湿度"), "r", 0, 0},     {32, 3, Gbk("温度上下限"), "rw", 0, 0},
        {32, 4, Gbk("复位"), "w", 0, 0}, {34, 1, Gbk("输入电压"), "r", 0, 0}, {34, 2, Gbk("关机延时"), "rw", 0, 0},
    };
    raw.params = {
        {32, 3, 1, Gbk("上限"), "float", "100", "-40", Gbk("℃")},
        {32, 3, 2, Gbk("下限"), "float", "100", "-40", Gbk("℃")},
        {34, 2, 1, Gbk("延时"), "int", "3600", "0", Gbk("秒")},
    };
    // Property 3 has two parameters, the upper and the lower limit, and one text holds both:
    // "35,5". Devices without a row here, such as 3, answer an empty value.
    raw.values = {{1, 1, "23.5"}, {1, 2, "45"}, {1, 3, "35,5"}, {2, 1, "220"}, {2, 2, "60"}};

    // A linkage rule: above 35 ℃ in the machine room the alarm light goes on.
    SLinkTables& links = host.State<SLinkTables>();
    links = SLinkTables{};
    // The one definition 311 can answer: the output of device 8 takes 0 or 1. The raw dev_type and
    // prop_id stay 0, as 311 selects by the ui ids.
    SUiPropParamRow state;
    state.ui_dev_id = 8;
    state.ui_prop_id = 0;
    state.param_id = 1;
    state.param_name = Gbk("状态");
    state.data_type = "int";
    state.min_value = "0";
    state.max_value = "1";
    links.params = {state};
    // prop_value2 stays empty, as the rule has a single threshold. Source and target are devices 1
    // and 8 from the list above, so 320 finds names for both.
    SLinkRow rule;
    rule.link_id = 1;
    rule.ui_dev_id = 1;
    rule.ui_prop_id = 0;
    rule.prop_cond = 1;
    rule.prop_value1 = "35";
    rule.des_ui_dev_id = 8;
    rule.des_ui_prop_id = 0;
    rule.des_prop_value = "1";
    rule.link_interval = 60;
    links.links = {rule};
    // Must be past the id used above. Left at 1, the next 321 would give out 1 again, and a 323
    // for 1 would then delete both rules.
    links.nextLinkId = 2;

    // Takes the alarm state itself rather than the host and runs while the lock is still held.
    FillSampleAlarms(host.State<SAlarmTables>());
}

} // namespace FakeHost
