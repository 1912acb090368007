// Rows of the host's resource tables, of its system-parameter table and of
// its linkage-rule view.
#pragma once

#include <cstdint>
#include <string>

#include "GbkText.h"
#include "DefRecords.h"

// A table row with one setter per field.
// The field tables are laid out by hand.
// clang-format off
#define TARN_TABLE_RECORD(Name, Table, FIELDS)          \
    TARN_TABLE_RECORD_BEGIN(Name, Table, FIELDS)        \
        FIELDS(TARN_FIELD_SETTER)                       \
    TARN_TABLE_RECORD_END

namespace Iot {

// The F flag decides which SQL text a column enters: intf_id (1) stays out of the insert and
// update texts and appears in the condition once it is marked. The member name is also the
// registered field name, so renaming a member renames the column in the SQL.
#define TARN_FIELDS_SResIntfDB(F) \
    F(1, int32_t, intf_id, IntfId) \
    F(0, int32_t, intf_type, IntfType) \
    F(0, int32_t, intf_addr, IntfAddr) \
    F(0, int32_t, intf_sn, IntfSn) \
    F(0, Tarn::GbkString, remark, Remark)
// Assigning a member directly does not mark it; the setter does. After SetIntfId(7) and
// SetIntfType(3) the update text is "update res_intf set intf_type=3" and the condition is
// "intf_id=7 and intf_type=3", so take the condition from a second row that has only the id set.
TARN_TABLE_RECORD(SResIntfDB, "res_intf", TARN_FIELDS_SResIntfDB)
using ListResIntfDB = IotListObject<SResIntfDB>;

// intf_id is the key of res_intf but a plain column here, so an insert writes it and a marked one
// is changed by an update.
#define TARN_FIELDS_SResDevDB(F) \
    F(1, int32_t, dev_id, DevId) \
    F(0, int32_t, dev_type, DevType) \
    F(0, int32_t, mf_id, MfId) \
    F(0, Tarn::GbkString, dev_name, DevName) \
    F(0, int32_t, intf_id, IntfId) \
    F(0, int32_t, intf_sub, IntfSub) \
    F(0, Tarn::GbkString, dev_addr, DevAddr) \
    F(0, Tarn::GbkString, remark, Remark)
TARN_TABLE_RECORD(SResDevDB, "res_dev", TARN_FIELDS_SResDevDB)
using ListResDevDB = IotListObject<SResDevDB>;

// SQL text gives a float 6 significant digits: an area_x of 1234.567 is written as 1234.57. A
// non-finite coordinate becomes NULL.
#define TARN_FIELDS_SResAreaDB(F) \
    F(1, int32_t, area_id, AreaId) \
    F(0, Tarn::GbkString, area_name, AreaName) \
    F(0, int32_t, parent_area_id, ParentAreaId) \
    F(0, Tarn::GbkString, file_path, FilePath) \
    F(0, float, area_x, AreaX) \
    F(0, float, area_y, AreaY)
TARN_TABLE_RECORD(SResAreaDB, "res_area", TARN_FIELDS_SResAreaDB)
using ListResAreaDB = IotListObject<SResAreaDB>;

// An insert lists the non-key columns whether set or not, and members start value-initialized, so
// an in_map or offline_sms left alone is stored as 0. ui_dev_id is left out even if it was set.
#define TARN_FIELDS_SResDevUiDB(F) \
    F(1, int32_t, ui_dev_id, UiDevId) \
    F(0, int32_t, ui_dev_type, UiDevType) \
    F(0, Tarn::GbkString, ui_dev_name, UiDevName) \
    F(0, int32_t, area_id, AreaId) \
    F(0, float, area_x, AreaX) \
    F(0, float, area_y, AreaY) \
    F(0, int32_t, place_type, PlaceType) \
    F(0, CTime, place_begin_time, PlaceBeginTime) \
    F(0, CTime, place_end_time, PlaceEndTime) \
    F(0, Tarn::GbkString, place_week_day, PlaceWeekDay) \
    F(0, int32_t, dev_id, DevId) \
    F(0, int32_t, in_map, InMap) \
    F(0, int32_t, offline_sms, OfflineSms) \
    F(0, Tarn::GbkString, remark, Remark)
TARN_TABLE_RECORD(SResDevUiDB, "res_dev_ui", TARN_FIELDS_SResDevUiDB)
using ListResDevUiDB = IotListObject<SResDevUiDB>;

// No column is flagged as key, so ui_dev_id and ui_prop_id are part of the insert. Once marked
// they also join the set list of an update: SetUiDevId(5) and SetShowLevel(1) give "set
// ui_dev_id=5, show_level=1".
#define TARN_FIELDS_SResDevUiPropDB(F) \
    F(0, int32_t, ui_dev_id, UiDevId) \
    F(0, int32_t, ui_prop_id, UiPropId) \
    F(0, Tarn::GbkString, ui_prop_name, UiPropName) \
    F(0, Tarn::GbkString, prop_type, PropType) \
    F(0, int32_t, show_level, ShowLevel) \
    F(0, int32_t, alarm_cond, AlarmCond) \
    F(0, Tarn::GbkString, alarm_value, AlarmValue) \
    F(0, int32_t, pre_time, PreTime) \
    F(0, int32_t, send_times, SendTimes) \
    F(0, int32_t, send_interval, SendInterval) \
    F(0, Tarn::GbkString, custom_alarm_info, CustomAlarmInfo) \
    F(0, int32_t, acq_cycle, AcqCycle) \
    F(0, float, ui_base, UiBase) \
    F(0, float, ui_scale, UiScale) \
    F(0, Tarn::GbkString, units, Units)
TARN_TABLE_RECORD(SResDevUiPropDB, "res_dev_ui_prop", TARN_FIELDS_SResDevUiPropDB)

#define TARN_FIELDS_SResAiTransDB(F) \
    F(0, int32_t, ui_dev_id, UiDevId) \
    F(0, int32_t, input_min, InputMin) \
    F(0, int32_t, input_max, InputMax) \
    F(0, int32_t, m_min, MMin) \
    F(0, int32_t, m_max, MMax) \
    F(0, Tarn::GbkString, unit, Unit)
TARN_TABLE_RECORD(SResAiTransDB, "res_ai_trans", TARN_FIELDS_SResAiTransDB)

#define TARN_FIELDS_SResDiTransDB(F) \
    F(0, int32_t, ui_dev_id, UiDevId) \
    F(0, Tarn::GbkString, zero_value, ZeroValue) \
    F(0, Tarn::GbkString, one_value, OneValue)
TARN_TABLE_RECORD(SResDiTransDB, "res_di_trans", TARN_FIELDS_SResDiTransDB)

#define TARN_FIELDS_SResLinkDB(F) \
    F(1, int32_t, link_id, LinkId) \
    F(0, int32_t, dev_id, DevId) \
    F(0, int32_t, prop_id, PropId) \
    F(0, int32_t, prop_cond, PropCond) \
    F(0, Tarn::GbkString, prop_value1, PropValue1) \
    F(0, Tarn::GbkString, prop_value2, PropValue2) \
    F(0, int32_t, des_dev_id, DesDevId) \
    F(0, int32_t, des_prop_id, DesPropId) \
    F(0, Tarn::GbkString, des_prop_value, DesPropValue) \
    F(0, int32_t, link_interval, LinkInterval) \
    F(0, int32_t, is_alarm, IsAlarm)
TARN_TABLE_RECORD(SResLinkDB, "res_link", TARN_FIELDS_SResLinkDB)

#define TARN_FIELDS_SViewUiLinkDB(F) \
    F(1, int32_t, link_id, LinkId) \
    F(1, int32_t, ui_dev_id, UiDevId) \
    F(0, Tarn::GbkString, ui_dev_name, UiDevName) \
    F(0, int32_t, ui_prop_id, UiPropId) \
    F(0, Tarn::GbkString, ui_prop_name, UiPropName) \
    F(0, int32_t, prop_cond, PropCond) \
    F(0, Tarn::GbkString, prop_value1, PropValue1) \
    F(0, Tarn::GbkString, prop_value2, PropValue2) \
    F(1, int32_t, des_ui_dev_id, DesUiDevId) \
    F(0, Tarn::GbkString, des_ui_dev_name, DesUiDevName) \
    F(0, int32_t, des_ui_prop_id, DesUiPropId) \
    F(0, Tarn::GbkString, des_ui_prop_name, DesUiPropName) \
    F(0, Tarn::GbkString, des_prop_value, DesPropValue)
TARN_TABLE_RECORD(SViewUiLinkDB, "view_ui_link", TARN_FIELDS_SViewUiLinkDB)
using ListViewUiLinkDB = IotListObject<SViewUiLinkDB>;

// With flag 0 the only column reaches the insert; flagged as key it would leave the insert without
// columns.
#define TARN_FIELDS_SResPhoneDB(F) \
    F(0, Tarn::GbkString, phone, Phone)
// One row cannot hold both the old and the new number, since condition and update read the same
// member: replacing a number takes one row for each text.
TARN_TABLE_RECORD(SResPhoneDB, "res_phone", TARN_FIELDS_SResPhoneDB)
using ListResPhoneDB = IotListObject<SResPhoneDB>;

// param_key has flag 0 so that an insert stores it along with its value.
#define TARN_FIELDS_SSysParamDB(F) \
    F(0, Tarn::GbkString, param_key, ParamKey) \
    F(0, Tarn::GbkString, param_value, ParamValue) \
    F(0, Tarn::GbkString, remark, Remark)
// A row with both param_key and param_value marked gives a condition on both, which matches only
// where the new value is already stored. To change a value, build the condition from a row with
// param_key alone marked and the update from one with param_value marked.
TARN_TABLE_RECORD(SSysParamDB, "sys_param", TARN_FIELDS_SSysParamDB)

} // namespace Iot
// clang-format on
