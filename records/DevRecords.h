// Request and answer records of raw devices, properties, application
// devices, linkage rules, arming, alarm phones and alarms.
#pragma once

#include <cstdint>
#include <string>

#include "GbkText.h"
#include "IotListObject.h"
#include "RecordFields.h"
#include "ResRecords.h"

// The field tables are laid out by hand.
// clang-format off
namespace Iot {

// A field table is a macro that applies another macro, F, to each row, so the same rows can yield
// several pieces of code. A row passes F a number, the C++ type, the snake_case name and the same
// name in CamelCase. Each line but the last ends in a backslash: a row added at the end needs one
// on the line before it, and a // comment inside the table would swallow the rows after it.
#define TARN_FIELDS_SGetDevParam(F) \
    F(0, int32_t, intf_id, IntfId) \
    F(0, int32_t, only_unused, OnlyUnused)
// The table is passed by its bare name, so it is not expanded at the #define but only once the
// record macro applies it. The types in its rows must therefore be known here, inside namespace
// Iot.
TARN_REQUEST_RECORD(SGetDevParam, TARN_FIELDS_SGetDevParam)

#define TARN_FIELDS_SReadProp(F) \
    F(0, int32_t, dev_id, DevId) \
    F(0, int32_t, prop_id, PropId) \
    F(0, Tarn::GbkString, params, Params)
TARN_REQUEST_RECORD(SReadProp, TARN_FIELDS_SReadProp)

#define TARN_FIELDS_SWriteProp(F) \
    F(0, int32_t, dev_id, DevId) \
    F(0, int32_t, prop_id, PropId) \
    F(0, Tarn::GbkString, prop_value, PropValue)
TARN_REQUEST_RECORD(SWriteProp, TARN_FIELDS_SWriteProp)

#define TARN_FIELDS_SPropValue(F) \
    F(0, int32_t, prop_id, PropId) \
    F(0, Tarn::GbkString, prop_value, PropValue)
TARN_REQUEST_RECORD(SPropValue, TARN_FIELDS_SPropValue)

#define TARN_FIELDS_SAddUiDev(F) \
    F(0, int32_t, dev_id, DevId) \
    F(0, Tarn::GbkString, ui_dev_name, UiDevName) \
    F(0, int32_t, area_id, AreaId) \
    F(0, int32_t, ui_dev_type, UiDevType) \
    F(0, Tarn::GbkString, remark, Remark)
TARN_REQUEST_RECORD(SAddUiDev, TARN_FIELDS_SAddUiDev)

#define TARN_FIELDS_SUiProp(F) \
    F(0, int32_t, ui_dev_id, UiDevId) \
    F(0, int32_t, ui_prop_id, UiPropId) \
    F(0, Tarn::GbkString, ui_prop_name, UiPropName) \
    F(0, Tarn::GbkString, prop_type, PropType) \
    F(0, int32_t, ui_flag, UiFlag) \
    F(0, int32_t, show_level, ShowLevel) \
    F(0, Tarn::GbkString, units, Units) \
    F(0, Tarn::GbkString, alarm_info, AlarmInfo) \
    F(0, int32_t, alarm_cond, AlarmCond) \
    F(0, Tarn::GbkString, alarm_value, AlarmValue) \
    F(0, int32_t, pre_time, PreTime) \
    F(0, int32_t, send_times, SendTimes) \
    F(0, int32_t, send_interval, SendInterval) \
    F(0, Tarn::GbkString, custom_alarm_info, CustomAlarmInfo) \
    F(0, int32_t, acq_cycle, AcqCycle) \
    F(0, Tarn::GbkString, file_path, FilePath) \
    F(0, Tarn::GbkString, prop_value, PropValue) \
    F(0, float, ui_base, UiBase) \
    F(0, float, ui_scale, UiScale)
TARN_REQUEST_RECORD(SUiProp, TARN_FIELDS_SUiProp)
using ListUiProp = IotListObject<SUiProp>;

// These rows differ from those of SReadProp only in the two ids, where ui_dev_id and ui_prop_id
// replace dev_id and prop_id. The tables are independent, so a row added to one does not reach the
// other.
#define TARN_FIELDS_SReadUiProp(F) \
    F(0, int32_t, ui_dev_id, UiDevId) \
    F(0, int32_t, ui_prop_id, UiPropId) \
    F(0, Tarn::GbkString, params, Params)
TARN_REQUEST_RECORD(SReadUiProp, TARN_FIELDS_SReadUiProp)

#define TARN_FIELDS_SWriteUiProp(F) \
    F(0, int32_t, ui_dev_id, UiDevId) \
    F(0, int32_t, ui_prop_id, UiPropId) \
    F(0, Tarn::GbkString, prop_value, PropValue)
TARN_REQUEST_RECORD(SWriteUiProp, TARN_FIELDS_SWriteUiProp)

#define TARN_FIELDS_SUiPropValue(F) \
    F(0, int32_t, ui_prop_id, UiPropId) \
    F(0, Tarn::GbkString, prop_value, PropValue) \
    F(0, Tarn::GbkString, alarm_info, AlarmInfo)
TARN_REQUEST_RECORD(SUiPropValue, TARN_FIELDS_SUiPropValue)
using ListUiPropValue = IotListObject<SUiPropValue>;

// The type and the area each appear twice, as a number and as a text. Nothing in the table ties
// the two together, so code that changes area_id has to change area_name as well to keep the pair
// consistent.
#define TARN_FIELDS_SUiDevByDevRet(F) \
    F(0, int32_t, ui_dev_id, UiDevId) \
    F(0, Tarn::GbkString, ui_dev_name, UiDevName) \
    F(0, int32_t, ui_dev_type, UiDevType) \
    F(0, Tarn::GbkString, ui_dev_type_name, UiDevTypeName) \
    F(0, int32_t, area_id, AreaId) \
    F(0, Tarn::GbkString, area_name, AreaName)
// This has to come before the alias below, which names the class as the element of its list.
TARN_REQUEST_RECORD(SUiDevByDevRet, TARN_FIELDS_SUiDevByDevRet)
using ListUiDevByDevRet = IotListObject<SUiDevByDevRet>;

// The des_ rows repeat the device, property and value of the earlier rows for a second device, the
// target of the rule. The values are texts whatever the property holds, so a number is carried as
// its digits. prop_cond is a plain int32_t, and the table itself sets no limit on it.
#define TARN_FIELDS_SAddLinkUi(F) \
    F(0, int32_t, ui_dev_id, UiDevId) \
    F(0, int32_t, ui_prop_id, UiPropId) \
    F(0, int32_t, prop_cond, PropCond) \
    F(0, Tarn::GbkString, prop_value1, PropValue1) \
    F(0, Tarn::GbkString, prop_value2, PropValue2) \
    F(0, int32_t, des_ui_dev_id, DesUiDevId) \
    F(0, int32_t, des_ui_prop_id, DesUiPropId) \
    F(0, Tarn::GbkString, des_prop_value, DesPropValue) \
    F(0, int32_t, link_interval, LinkInterval)
// All rows become members of one class, so their names must differ: the des_ prefix is what lets
// ui_dev_id and des_ui_dev_id stand side by side.
TARN_REQUEST_RECORD(SAddLinkUi, TARN_FIELDS_SAddLinkUi)

#define TARN_FIELDS_SPlaceUi(F) \
    F(0, int32_t, ui_dev_id, UiDevId) \
    F(0, int32_t, place_type, PlaceType) \
    F(0, CTime, place_begin_time, PlaceBeginTime) \
    F(0, CTime, place_end_time, PlaceEndTime) \
    F(0, Tarn::GbkString, place_week_day, PlaceWeekDay)
TARN_REQUEST_RECORD(SPlaceUi, TARN_FIELDS_SPlaceUi)

#define TARN_FIELDS_SOpPhoneParam(F) \
    F(0, int32_t, op_type, OpType) \
    F(0, ListResPhoneDB, phones, Phones)
TARN_REQUEST_RECORD(SOpPhoneParam, TARN_FIELDS_SOpPhoneParam)

#define TARN_FIELDS_SCurrentAlarm(F) \
    F(0, int32_t, alarm_id, AlarmId) \
    F(0, int32_t, ui_dev_id, UiDevId) \
    F(0, Tarn::GbkString, ui_dev_name, UiDevName) \
    F(0, int32_t, ui_dev_type, UiDevType) \
    F(0, int32_t, ui_prop_id, UiPropId) \
    F(0, Tarn::GbkString, ui_prop_name, UiPropName) \
    F(0, int32_t, confirm_type, ConfirmType) \
    F(0, Tarn::GbkString, confirm_user, ConfirmUser) \
    F(0, Tarn::GbkString, alarm_time, AlarmTime) \
    F(0, int32_t, send_times, SendTimes) \
    F(0, int32_t, send_interval, SendInterval) \
    F(0, int32_t, had_send_times, HadSendTimes) \
    F(0, Tarn::GbkString, current_value, CurrentValue) \
    F(0, Tarn::GbkString, alarm_info, AlarmInfo) \
    F(0, int32_t, had_send_count, HadSendCount)
TARN_REQUEST_RECORD(SCurrentAlarm, TARN_FIELDS_SCurrentAlarm)
using ListCurrentAlarm = IotListObject<SCurrentAlarm>;

// alarm_id has the name and type it has in SCurrentAlarm. The user is a number here but a text in
// confirm_user there, so the one cannot simply be copied into the other.
#define TARN_FIELDS_SConfirmAlarmParam(F) \
    F(0, int32_t, alarm_id, AlarmId) \
    F(0, int32_t, user_id, UserId)
// Both fields are int32_t, so the compiler does not notice when the alarm and the user are
// swapped.
TARN_REQUEST_RECORD(SConfirmAlarmParam, TARN_FIELDS_SConfirmAlarmParam)

} // namespace Iot
// clang-format on
