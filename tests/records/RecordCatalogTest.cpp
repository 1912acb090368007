// Every record checked against its catalogue entry: table name, registry
// (name, code, key flag, position and bit), the JSON text of a fresh record,
// and that each setter marks its own field.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "Records.h"

// The field tables are laid out by hand.
// clang-format off
namespace {

// One expected registry entry. The entry's place in its row's list matters as much as its content,
// because the tests derive the modified bit from it: the first field must own bit 0, the third bit
// 2.
struct Field {
    // 1 marks a key column, which the expected insert text leaves out; 0 marks an ordinary one. A
    // row may have several keys, as SViewUiLinkDB has three, or none.
    int keyFlag;
    const char* name;
    // The type code as the registry reports it. The rows write it as a plain number, while the
    // insert test compares it with Iot::String and Iot::Time, so renumbering those constants means
    // changing the rows too.
    int type;
};

using Setter = std::function<void(Iot::IIotObject&)>;

// One row of the catalogue. The record class itself is known only to the two factory functions, so
// the tests can handle unrelated classes through Iot::IIotObject and still create, copy and
// measure the real type.
struct RecordCase {
    const char* name;
    const char* table; // nullptr for request and answer records
    // In registration order, which is also bit order. Inserting a field in the middle moves the
    // expected bit of those after it, and the setter list has to shift in the same way.
    std::vector<Field> fields;
    // The keys stand in alphabetical order here, not in registration order. SDefDevTypeMfDB
    // registers mf_id second, yet its text has ins_res_id and main_res_id before it.
    const char* freshJson;
    std::vector<Setter> setters; // in field order; empty for the definition rows
    // Gives a new record that the caller owns, so a test can change it without touching the record
    // of another test or of another turn of a loop.
    std::function<std::unique_ptr<Iot::IIotObject>()> make;
    // Runs the copy constructor of the concrete class. The argument must really be of this row's
    // class, since the cast behind it is not checked at run time; the tests pass only what make of
    // the same row returned.
    std::function<std::unique_ptr<Iot::IIotObject>(const Iot::IIotObject&)> copy;
    // The size of the concrete class, kept because sizeof on the base reference a test holds would
    // give the size of the base alone. It bounds the address checks.
    size_t size;
};

// Builds a row from a record class and its expected values. S is named once, so both factories and
// the size cannot end up describing different classes.
template <class S>
RecordCase Case(const char* name, const char* table, std::vector<Field> fields, const char* json,
                std::vector<Setter> setters) {
    // The lambdas capture nothing and depend on S alone. Each returns a unique_ptr to S, which
    // std::function converts to the base pointer its signature names. The vectors are taken by
    // value and moved, so a row's lists are not copied again at this step.
    return RecordCase{name, table, std::move(fields), json, std::move(setters),
                      [] { return std::make_unique<S>(); },
                      [](const Iot::IIotObject& o) { return std::make_unique<S>(static_cast<const S&>(o)); },
                      sizeof(S)};
}

// Calls a setter with the value-initialised argument of its own type.
template <class R, class A>
void CallWithDefault(R& record, void (R::*setter)(A)) {
    (record.*setter)(std::decay_t<A>{});
}

// Wraps one setter so that it can be called through the base reference. The setter's parameter
// type is deduced and stripped of const and reference before a value is made, so a number gets 0
// and a string gets empty text. The cast is unchecked: S has to be the class of the row the setter
// is listed in. S is given without its namespace, since the macro adds it.
#define SETTER(S, M) Setter([](Iot::IIotObject& o) { CallWithDefault(static_cast<Iot::S&>(o), &Iot::S::M); })

// The expected values for the whole suite. A row reads as class name, table name or nullptr,
// fields as key flag, name and type code, the fresh JSON text, then the setters. The class name is
// text apart from the template argument and has to be kept equal to it by hand, because the tests
// judge a record's kind by its ending and its beginning.
const std::vector<RecordCase>& Catalogue() {
    // Built on the first call and kept until the program ends, so references to a row stay valid
    // through a test and later calls cost nothing. Rows are reached by index, and a new one also
    // needs the two counts of 43 further down raised.
    static const std::vector<RecordCase> cases = {
    Case<Iot::SDefIntfTypeDB>("SDefIntfTypeDB", "def_intf_type",
        {{0, "intf_type", 1},
         {0, "intf_type_name", 8}},
        "{\"intf_type\":0,\"intf_type_name\":\"\"}",
        {}),
    Case<Iot::SDefDevTypeDB>("SDefDevTypeDB", "def_dev_type",
        {{0, "dev_type", 1},
         {0, "dev_type_name", 8}},
        "{\"dev_type\":0,\"dev_type_name\":\"\"}",
        {}),
    Case<Iot::SDefDevTypeMfDB>("SDefDevTypeMfDB", "def_dev_type_mf",
        {{0, "dev_type", 1},
         {0, "mf_id", 1},
         {0, "mf_name", 8},
         {0, "ins_res_id", 1},
         {0, "main_res_id", 1}},
        "{\"dev_type\":0,\"ins_res_id\":0,\"main_res_id\":0,\"mf_id\":0,\"mf_name\":\"\"}",
        {}),
    Case<Iot::SDefUiDevTypeDB>("SDefUiDevTypeDB", "def_ui_dev_type",
        {{0, "ui_dev_type", 1},
         {0, "ui_dev_type_name", 8},
         {0, "system_class", 1},
         {0, "dev_type", 1},
         {0, "file_path", 8}},
        "{\"dev_type\":0,\"file_path\":\"\",\"system_class\":0,\"ui_dev_type\":0,\"ui_dev_type_name\":\"\"}",
        {}),
    Case<Iot::SDefPropDB>("SDefPropDB", "def_prop",
        {{0, "dev_type", 1},
         {0, "prop_id", 1},
         {0, "prop_name", 8},
         {0, "prop_type", 8},
         {0, "ui_flag", 1},
         {0, "show_level", 1}},
        "{\"dev_type\":0,\"prop_id\":0,\"prop_name\":\"\",\"prop_type\":\"\",\"show_level\":0,\"ui_flag\":0}",
        {}),
    Case<Iot::SDefPropParamDB>("SDefPropParamDB", "def_prop_param",
        {{0, "dev_type", 1},
         {0, "prop_id", 1},
         {0, "param_id", 1},
         {0, "param_name", 8},
         {0, "data_type", 8},
         {0, "max_value", 8},
         {0, "min_value", 8},
         {0, "unit", 8}},
        "{\"data_type\":\"\",\"dev_type\":0,\"max_value\":\"\",\"min_value\":\"\",\"param_id\":0,\"param_name\":\"\",\"prop_id\":0,\"unit\":\"\"}",
        {}),
    Case<Iot::SResIntfDB>("SResIntfDB", "res_intf",
        {{1, "intf_id", 1},
         {0, "intf_type", 1},
         {0, "intf_addr", 1},
         {0, "intf_sn", 1},
         {0, "remark", 8}},
        "{\"intf_addr\":0,\"intf_id\":0,\"intf_sn\":0,\"intf_type\":0,\"remark\":\"\"}",
        {SETTER(SResIntfDB, SetIntfId), SETTER(SResIntfDB, SetIntfType), SETTER(SResIntfDB, SetIntfAddr), SETTER(SResIntfDB, SetIntfSn), SETTER(SResIntfDB, SetRemark)}),
    Case<Iot::SResDevDB>("SResDevDB", "res_dev",
        {{1, "dev_id", 1},
         {0, "dev_type", 1},
         {0, "mf_id", 1},
         {0, "dev_name", 8},
         {0, "intf_id", 1},
         {0, "intf_sub", 1},
         {0, "dev_addr", 8},
         {0, "remark", 8}},
        "{\"dev_addr\":\"\",\"dev_id\":0,\"dev_name\":\"\",\"dev_type\":0,\"intf_id\":0,\"intf_sub\":0,\"mf_id\":0,\"remark\":\"\"}",
        {SETTER(SResDevDB, SetDevId), SETTER(SResDevDB, SetDevType), SETTER(SResDevDB, SetMfId), SETTER(SResDevDB, SetDevName), SETTER(SResDevDB, SetIntfId), SETTER(SResDevDB, SetIntfSub), SETTER(SResDevDB, SetDevAddr), SETTER(SResDevDB, SetRemark)}),
    Case<Iot::SResAreaDB>("SResAreaDB", "res_area",
        {{1, "area_id", 1},
         {0, "area_name", 8},
         {0, "parent_area_id", 1},
         {0, "file_path", 8},
         {0, "area_x", 6},
         {0, "area_y", 6}},
        "{\"area_id\":0,\"area_name\":\"\",\"area_x\":0,\"area_y\":0,\"file_path\":\"\",\"parent_area_id\":0}",
        {SETTER(SResAreaDB, SetAreaId), SETTER(SResAreaDB, SetAreaName), SETTER(SResAreaDB, SetParentAreaId), SETTER(SResAreaDB, SetFilePath), SETTER(SResAreaDB, SetAreaX), SETTER(SResAreaDB, SetAreaY)}),
    Case<Iot::SResDevUiDB>("SResDevUiDB", "res_dev_ui",
        {{1, "ui_dev_id", 1},
         {0, "ui_dev_type", 1},
         {0, "ui_dev_name", 8},
         {0, "area_id", 1},
         {0, "area_x", 6},
         {0, "area_y", 6},
         {0, "place_type", 1},
         {0, "place_begin_time", 10},
         {0, "place_end_time", 10},
         {0, "place_week_day", 8},
         {0, "dev_id", 1},
         {0, "in_map", 1},
         {0, "offline_sms", 1},
         {0, "remark", 8}},
        "{\"area_id\":0,\"area_x\":0,\"area_y\":0,\"dev_id\":0,\"in_map\":0,\"offline_sms\":0,\"place_begin_time\":\"00:00:00\",\"place_end_time\":\"00:00:00\",\"place_type\":0,\"place_week_day\":\"\",\"remark\":\"\",\"ui_dev_id\":0,\"ui_dev_name\":\"\",\"ui_dev_type\":0}",
        {SETTER(SResDevUiDB, SetUiDevId), SETTER(SResDevUiDB, SetUiDevType), SETTER(SResDevUiDB, SetUiDevName), SETTER(SResDevUiDB, SetAreaId), SETTER(SResDevUiDB, SetAreaX), SETTER(SResDevUiDB, SetAreaY), SETTER(SResDevUiDB, SetPlaceType), SETTER(SResDevUiDB, SetPlaceBeginTime), SETTER(SResDevUiDB, SetPlaceEndTime), SETTER(SResDevUiDB, SetPlaceWeekDay), SETTER(SResDevUiDB, SetDevId), SETTER(SResDevUiDB, SetInMap), SETTER(SResDevUiDB, SetOfflineSms), SETTER(SResDevUiDB, SetRemark)}),
    Case<Iot::SResDevUiPropDB>("SResDevUiPropDB", "res_dev_ui_prop",
        {{0, "ui_dev_id", 1},
         {0, "ui_prop_id", 1},
         {0, "ui_prop_name", 8},
         {0, "prop_type", 8},
         {0, "show_level", 1},
         {0, "alarm_cond", 1},
         {0, "alarm_value", 8},
         {0, "pre_time", 1},
         {0, "send_times", 1},
         {0, "send_interval", 1},
         {0, "custom_alarm_info", 8},
         {0, "acq_cycle", 1},
         {0, "ui_base", 6},
         {0, "ui_scale", 6},
         {0, "units", 8}},
        "{\"acq_cycle\":0,\"alarm_cond\":0,\"alarm_value\":\"\",\"custom_alarm_info\":\"\",\"pre_time\":0,\"prop_type\":\"\",\"send_interval\":0,\"send_times\":0,\"show_level\":0,\"ui_base\":0,\"ui_dev_id\":0,\"ui_prop_id\":0,\"ui_prop_name\":\"\",\"ui_scale\":0,\"units\":\"\"}",
        {SETTER(SResDevUiPropDB, SetUiDevId), SETTER(SResDevUiPropDB, SetUiPropId), SETTER(SResDevUiPropDB, SetUiPropName), SETTER(SResDevUiPropDB, SetPropType), SETTER(SResDevUiPropDB, SetShowLevel), SETTER(SResDevUiPropDB, SetAlarmCond), SETTER(SResDevUiPropDB, SetAlarmValue), SETTER(SResDevUiPropDB, SetPreTime), SETTER(SResDevUiPropDB, SetSendTimes), SETTER(SResDevUiPropDB, SetSendInterval), SETTER(SResDevUiPropDB, SetCustomAlarmInfo), SETTER(SResDevUiPropDB, SetAcqCycle), SETTER(SResDevUiPropDB, SetUiBase), SETTER(SResDevUiPropDB, SetUiScale), SETTER(SResDevUiPropDB, SetUnits)}),
    Case<Iot::SResAiTransDB>("SResAiTransDB", "res_ai_trans",
        {{0, "ui_dev_id", 1},
         {0, "input_min", 1},
         {0, "input_max", 1},
         {0, "m_min", 1},
         {0, "m_max", 1},
         {0, "unit", 8}},
        "{\"input_max\":0,\"input_min\":0,\"m_max\":0,\"m_min\":0,\"ui_dev_id\":0,\"unit\":\"\"}",
        {SETTER(SResAiTransDB, SetUiDevId), SETTER(SResAiTransDB, SetInputMin), SETTER(SResAiTransDB, SetInputMax), SETTER(SResAiTransDB, SetMMin), SETTER(SResAiTransDB, SetMMax), SETTER(SResAiTransDB, SetUnit)}),
    Case<Iot::SResDiTransDB>("SResDiTransDB", "res_di_trans",
        {{0, "ui_dev_id", 1},
         {0, "zero_value", 8},
         {0, "one_value", 8}},
        "{\"one_value\":\"\",\"ui_dev_id\":0,\"zero_value\":\"\"}",
        {SETTER(SResDiTransDB, SetUiDevId), SETTER(SResDiTransDB, SetZeroValue), SETTER(SResDiTransDB, SetOneValue)}),
    Case<Iot::SResLinkDB>("SResLinkDB", "res_link",
        {{1, "link_id", 1},
         {0, "dev_id", 1},
         {0, "prop_id", 1},
         {0, "prop_cond", 1},
         {0, "prop_value1", 8},
         {0, "prop_value2", 8},
         {0, "des_dev_id", 1},
         {0, "des_prop_id", 1},
         {0, "des_prop_value", 8},
         {0, "link_interval", 1},
         {0, "is_alarm", 1}},
        "{\"des_dev_id\":0,\"des_prop_id\":0,\"des_prop_value\":\"\",\"dev_id\":0,\"is_alarm\":0,\"link_id\":0,\"link_interval\":0,\"prop_cond\":0,\"prop_id\":0,\"prop_value1\":\"\",\"prop_value2\":\"\"}",
        {SETTER(SResLinkDB, SetLinkId), SETTER(SResLinkDB, SetDevId), SETTER(SResLinkDB, SetPropId), SETTER(SResLinkDB, SetPropCond), SETTER(SResLinkDB, SetPropValue1), SETTER(SResLinkDB, SetPropValue2), SETTER(SResLinkDB, SetDesDevId), SETTER(SResLinkDB, SetDesPropId), SETTER(SResLinkDB, SetDesPropValue), SETTER(SResLinkDB, SetLinkInterval), SETTER(SResLinkDB, SetIsAlarm)}),
    Case<Iot::SViewUiLinkDB>("SViewUiLinkDB", "view_ui_link",
        {{1, "link_id", 1},
         {1, "ui_dev_id", 1},
         {0, "ui_dev_name", 8},
         {0, "ui_prop_id", 1},
         {0, "ui_prop_name", 8},
         {0, "prop_cond", 1},
         {0, "prop_value1", 8},
         {0, "prop_value2", 8},
         {1, "des_ui_dev_id", 1},
         {0, "des_ui_dev_name", 8},
         {0, "des_ui_prop_id", 1},
         {0, "des_ui_prop_name", 8},
         {0, "des_prop_value", 8}},
        "{\"des_prop_value\":\"\",\"des_ui_dev_id\":0,\"des_ui_dev_name\":\"\",\"des_ui_prop_id\":0,\"des_ui_prop_name\":\"\",\"link_id\":0,\"prop_cond\":0,\"prop_value1\":\"\",\"prop_value2\":\"\",\"ui_dev_id\":0,\"ui_dev_name\":\"\",\"ui_prop_id\":0,\"ui_prop_name\":\"\"}",
        {SETTER(SViewUiLinkDB, SetLinkId), SETTER(SViewUiLinkDB, SetUiDevId), SETTER(SViewUiLinkDB, SetUiDevName), SETTER(SViewUiLinkDB, SetUiPropId), SETTER(SViewUiLinkDB, SetUiPropName), SETTER(SViewUiLinkDB, SetPropCond), SETTER(SViewUiLinkDB, SetPropValue1), SETTER(SViewUiLinkDB, SetPropValue2), SETTER(SViewUiLinkDB, SetDesUiDevId), SETTER(SViewUiLinkDB, SetDesUiDevName), SETTER(SViewUiLinkDB, SetDesUiPropId), SETTER(SViewUiLinkDB, SetDesUiPropName), SETTER(SViewUiLinkDB, SetDesPropValue)}),
    Case<Iot::SResPhoneDB>("SResPhoneDB", "res_phone",
        {{0, "phone", 8}},
        "{\"phone\":\"\"}",
        {SETTER(SResPhoneDB, SetPhone)}),
    Case<Iot::SSysParamDB>("SSysParamDB", "sys_param",
        {{0, "param_key", 8},
         {0, "param_value", 8},
         {0, "remark", 8}},
        "{\"param_key\":\"\",\"param_value\":\"\",\"remark\":\"\"}",
        {SETTER(SSysParamDB, SetParamKey), SETTER(SSysParamDB, SetParamValue), SETTER(SSysParamDB, SetRemark)}),
    Case<Iot::SClientVer>("SClientVer", nullptr,
        {{0, "ver", 8}},
        "{\"ver\":\"\"}",
        {SETTER(SClientVer, SetVer)}),
    Case<Iot::SVerInfo>("SVerInfo", nullptr,
        {{0, "ver", 8},
         {0, "compile_time", 8},
         {0, "room_type", 1}},
        "{\"compile_time\":\"\",\"room_type\":0,\"ver\":\"\"}",
        {SETTER(SVerInfo, SetVer), SETTER(SVerInfo, SetCompileTime), SETTER(SVerInfo, SetRoomType)}),
    Case<Iot::SIpInfo>("SIpInfo", nullptr,
        {{0, "ip", 8},
         {0, "mask", 8},
         {0, "gateway", 8},
         {0, "mac", 8}},
        "{\"gateway\":\"\",\"ip\":\"\",\"mac\":\"\",\"mask\":\"\"}",
        {SETTER(SIpInfo, SetIp), SETTER(SIpInfo, SetMask), SETTER(SIpInfo, SetGateway), SETTER(SIpInfo, SetMac)}),
    Case<Iot::SDateTimeUi>("SDateTimeUi", nullptr,
        {{0, "date_time", 11}},
        "{\"date_time\":\"0000-00-00 00:00:00\"}",
        {SETTER(SDateTimeUi, SetDateTime)}),
    Case<Iot::SLogLevel>("SLogLevel", nullptr,
        {{0, "log_level", 1}},
        "{\"log_level\":0}",
        {SETTER(SLogLevel, SetLogLevel)}),
    Case<Iot::SEnable>("SEnable", nullptr,
        {{0, "enable", 1}},
        "{\"enable\":0}",
        {SETTER(SEnable, SetEnable)}),
    Case<Iot::SSql>("SSql", nullptr,
        {{0, "sqls", 8}},
        "{\"sqls\":\"\"}",
        {SETTER(SSql, SetSqls)}),
    Case<Iot::SType>("SType", nullptr,
        {{0, "type", 1}},
        "{\"type\":0}",
        {SETTER(SType, SetType)}),
    Case<Iot::SIntfSearch>("SIntfSearch", nullptr,
        {{0, "intf_type", 1},
         {0, "intf_addr", 1},
         {0, "intf_sn", 1},
         {0, "net_id", 1},
         {0, "intf_rand", 1},
         {0, "intf_type_name", 8},
         {0, "intf_ver", 8}},
        "{\"intf_addr\":0,\"intf_rand\":0,\"intf_sn\":0,\"intf_type\":0,\"intf_type_name\":\"\",\"intf_ver\":\"\",\"net_id\":0}",
        {SETTER(SIntfSearch, SetIntfType), SETTER(SIntfSearch, SetIntfAddr), SETTER(SIntfSearch, SetIntfSn), SETTER(SIntfSearch, SetNetId), SETTER(SIntfSearch, SetIntfRand), SETTER(SIntfSearch, SetIntfTypeName), SETTER(SIntfSearch, SetIntfVer)}),
    Case<Iot::SBitRateUi>("SBitRateUi", nullptr,
        {{0, "intf_id", 1},
         {0, "intf_addr", 1},
         {0, "port", 1},
         {0, "bit_rate", 1}},
        "{\"bit_rate\":0,\"intf_addr\":0,\"intf_id\":0,\"port\":0}",
        {SETTER(SBitRateUi, SetIntfId), SETTER(SBitRateUi, SetIntfAddr), SETTER(SBitRateUi, SetPort), SETTER(SBitRateUi, SetBitRate)}),
    Case<Iot::SIntfTimeUi>("SIntfTimeUi", nullptr,
        {{0, "intf_id", 1},
         {0, "intf_addr", 1},
         {0, "date_time", 11}},
        "{\"date_time\":\"0000-00-00 00:00:00\",\"intf_addr\":0,\"intf_id\":0}",
        {SETTER(SIntfTimeUi, SetIntfId), SETTER(SIntfTimeUi, SetIntfAddr), SETTER(SIntfTimeUi, SetDateTime)}),
    Case<Iot::SGetDevParam>("SGetDevParam", nullptr,
        {{0, "intf_id", 1},
         {0, "only_unused", 1}},
        "{\"intf_id\":0,\"only_unused\":0}",
        {SETTER(SGetDevParam, SetIntfId), SETTER(SGetDevParam, SetOnlyUnused)}),
    Case<Iot::SReadProp>("SReadProp", nullptr,
        {{0, "dev_id", 1},
         {0, "prop_id", 1},
         {0, "params", 8}},
        "{\"dev_id\":0,\"params\":\"\",\"prop_id\":0}",
        {SETTER(SReadProp, SetDevId), SETTER(SReadProp, SetPropId), SETTER(SReadProp, SetParams)}),
    Case<Iot::SWriteProp>("SWriteProp", nullptr,
        {{0, "dev_id", 1},
         {0, "prop_id", 1},
         {0, "prop_value", 8}},
        "{\"dev_id\":0,\"prop_id\":0,\"prop_value\":\"\"}",
        {SETTER(SWriteProp, SetDevId), SETTER(SWriteProp, SetPropId), SETTER(SWriteProp, SetPropValue)}),
    Case<Iot::SPropValue>("SPropValue", nullptr,
        {{0, "prop_id", 1},
         {0, "prop_value", 8}},
        "{\"prop_id\":0,\"prop_value\":\"\"}",
        {SETTER(SPropValue, SetPropId), SETTER(SPropValue, SetPropValue)}),
    Case<Iot::SAddUiDev>("SAddUiDev", nullptr,
        {{0, "dev_id", 1},
         {0, "ui_dev_name", 8},
         {0, "area_id", 1},
         {0, "ui_dev_type", 1},
         {0, "remark", 8}},
        "{\"area_id\":0,\"dev_id\":0,\"remark\":\"\",\"ui_dev_name\":\"\",\"ui_dev_type\":0}",
        {SETTER(SAddUiDev, SetDevId), SETTER(SAddUiDev, SetUiDevName), SETTER(SAddUiDev, SetAreaId), SETTER(SAddUiDev, SetUiDevType), SETTER(SAddUiDev, SetRemark)}),
    Case<Iot::SUiProp>("SUiProp", nullptr,
        {{0, "ui_dev_id", 1},
         {0, "ui_prop_id", 1},
         {0, "ui_prop_name", 8},
         {0, "prop_type", 8},
         {0, "ui_flag", 1},
         {0, "show_level", 1},
         {0, "units", 8},
         {0, "alarm_info", 8},
         {0, "alarm_cond", 1},
         {0, "alarm_value", 8},
         {0, "pre_time", 1},
         {0, "send_times", 1},
         {0, "send_interval", 1},
         {0, "custom_alarm_info", 8},
         {0, "acq_cycle", 1},
         {0, "file_path", 8},
         {0, "prop_value", 8},
         {0, "ui_base", 6},
         {0, "ui_scale", 6}},
        "{\"acq_cycle\":0,\"alarm_cond\":0,\"alarm_info\":\"\",\"alarm_value\":\"\",\"custom_alarm_info\":\"\",\"file_path\":\"\",\"pre_time\":0,\"prop_type\":\"\",\"prop_value\":\"\",\"send_interval\":0,\"send_times\":0,\"show_level\":0,\"ui_base\":0,\"ui_dev_id\":0,\"ui_flag\":0,\"ui_prop_id\":0,\"ui_prop_name\":\"\",\"ui_scale\":0,\"units\":\"\"}",
        {SETTER(SUiProp, SetUiDevId), SETTER(SUiProp, SetUiPropId), SETTER(SUiProp, SetUiPropName), SETTER(SUiProp, SetPropType), SETTER(SUiProp, SetUiFlag), SETTER(SUiProp, SetShowLevel), SETTER(SUiProp, SetUnits), SETTER(SUiProp, SetAlarmInfo), SETTER(SUiProp, SetAlarmCond), SETTER(SUiProp, SetAlarmValue), SETTER(SUiProp, SetPreTime), SETTER(SUiProp, SetSendTimes), SETTER(SUiProp, SetSendInterval), SETTER(SUiProp, SetCustomAlarmInfo), SETTER(SUiProp, SetAcqCycle), SETTER(SUiProp, SetFilePath), SETTER(SUiProp, SetPropValue), SETTER(SUiProp, SetUiBase), SETTER(SUiProp, SetUiScale)}),
    Case<Iot::SReadUiProp>("SReadUiProp", nullptr,
        {{0, "ui_dev_id", 1},
         {0, "ui_prop_id", 1},
         {0, "params", 8}},
        "{\"params\":\"\",\"ui_dev_id\":0,\"ui_prop_id\":0}",
        {SETTER(SReadUiProp, SetUiDevId), SETTER(SReadUiProp, SetUiPropId), SETTER(SReadUiProp, SetParams)}),
    Case<Iot::SWriteUiProp>("SWriteUiProp", nullptr,
        {{0, "ui_dev_id", 1},
         {0, "ui_prop_id", 1},
         {0, "prop_value", 8}},
        "{\"prop_value\":\"\",\"ui_dev_id\":0,\"ui_prop_id\":0}",
        {SETTER(SWriteUiProp, SetUiDevId), SETTER(SWriteUiProp, SetUiPropId), SETTER(SWriteUiProp, SetPropValue)}),
    Case<Iot::SUiPropValue>("SUiPropValue", nullptr,
        {{0, "ui_prop_id", 1},
         {0, "prop_value", 8},
         {0, "alarm_info", 8}},
        "{\"alarm_info\":\"\",\"prop_value\":\"\",\"ui_prop_id\":0}",
        {SETTER(SUiPropValue, SetUiPropId), SETTER(SUiPropValue, SetPropValue), SETTER(SUiPropValue, SetAlarmInfo)}),
    Case<Iot::SUiDevByDevRet>("SUiDevByDevRet", nullptr,
        {{0, "ui_dev_id", 1},
         {0, "ui_dev_name", 8},
         {0, "ui_dev_type", 1},
         {0, "ui_dev_type_name", 8},
         {0, "area_id", 1},
         {0, "area_name", 8}},
        "{\"area_id\":0,\"area_name\":\"\",\"ui_dev_id\":0,\"ui_dev_name\":\"\",\"ui_dev_type\":0,\"ui_dev_type_name\":\"\"}",
        {SETTER(SUiDevByDevRet, SetUiDevId), SETTER(SUiDevByDevRet, SetUiDevName), SETTER(SUiDevByDevRet, SetUiDevType), SETTER(SUiDevByDevRet, SetUiDevTypeName), SETTER(SUiDevByDevRet, SetAreaId), SETTER(SUiDevByDevRet, SetAreaName)}),
    Case<Iot::SAddLinkUi>("SAddLinkUi", nullptr,
        {{0, "ui_dev_id", 1},
         {0, "ui_prop_id", 1},
         {0, "prop_cond", 1},
         {0, "prop_value1", 8},
         {0, "prop_value2", 8},
         {0, "des_ui_dev_id", 1},
         {0, "des_ui_prop_id", 1},
         {0, "des_prop_value", 8},
         {0, "link_interval", 1}},
        "{\"des_prop_value\":\"\",\"des_ui_dev_id\":0,\"des_ui_prop_id\":0,\"link_interval\":0,\"prop_cond\":0,\"prop_value1\":\"\",\"prop_value2\":\"\",\"ui_dev_id\":0,\"ui_prop_id\":0}",
        {SETTER(SAddLinkUi, SetUiDevId), SETTER(SAddLinkUi, SetUiPropId), SETTER(SAddLinkUi, SetPropCond), SETTER(SAddLinkUi, SetPropValue1), SETTER(SAddLinkUi, SetPropValue2), SETTER(SAddLinkUi, SetDesUiDevId), SETTER(SAddLinkUi, SetDesUiPropId), SETTER(SAddLinkUi, SetDesPropValue), SETTER(SAddLinkUi, SetLinkInterval)}),
    Case<Iot::SPlaceUi>("SPlaceUi", nullptr,
        {{0, "ui_dev_id", 1},
         {0, "place_type", 1},
         {0, "place_begin_time", 10},
         {0, "place_end_time", 10},
         {0, "place_week_day", 8}},
        "{\"place_begin_time\":\"00:00:00\",\"place_end_time\":\"00:00:00\",\"place_type\":0,\"place_week_day\":\"\",\"ui_dev_id\":0}",
        {SETTER(SPlaceUi, SetUiDevId), SETTER(SPlaceUi, SetPlaceType), SETTER(SPlaceUi, SetPlaceBeginTime), SETTER(SPlaceUi, SetPlaceEndTime), SETTER(SPlaceUi, SetPlaceWeekDay)}),
    Case<Iot::SOpPhoneParam>("SOpPhoneParam", nullptr,
        {{0, "op_type", 1},
         {0, "phones", 13}},
        "{\"op_type\":0,\"phones\":null}",
        {SETTER(SOpPhoneParam, SetOpType), SETTER(SOpPhoneParam, SetPhones)}),
    Case<Iot::SCurrentAlarm>("SCurrentAlarm", nullptr,
        {{0, "alarm_id", 1},
         {0, "ui_dev_id", 1},
         {0, "ui_dev_name", 8},
         {0, "ui_dev_type", 1},
         {0, "ui_prop_id", 1},
         {0, "ui_prop_name", 8},
         {0, "confirm_type", 1},
         {0, "confirm_user", 8},
         {0, "alarm_time", 8},
         {0, "send_times", 1},
         {0, "send_interval", 1},
         {0, "had_send_times", 1},
         {0, "current_value", 8},
         {0, "alarm_info", 8},
         {0, "had_send_count", 1}},
        "{\"alarm_id\":0,\"alarm_info\":\"\",\"alarm_time\":\"\",\"confirm_type\":0,\"confirm_user\":\"\",\"current_value\":\"\",\"had_send_count\":0,\"had_send_times\":0,\"send_interval\":0,\"send_times\":0,\"ui_dev_id\":0,\"ui_dev_name\":\"\",\"ui_dev_type\":0,\"ui_prop_id\":0,\"ui_prop_name\":\"\"}",
        {SETTER(SCurrentAlarm, SetAlarmId), SETTER(SCurrentAlarm, SetUiDevId), SETTER(SCurrentAlarm, SetUiDevName), SETTER(SCurrentAlarm, SetUiDevType), SETTER(SCurrentAlarm, SetUiPropId), SETTER(SCurrentAlarm, SetUiPropName), SETTER(SCurrentAlarm, SetConfirmType), SETTER(SCurrentAlarm, SetConfirmUser), SETTER(SCurrentAlarm, SetAlarmTime), SETTER(SCurrentAlarm, SetSendTimes), SETTER(SCurrentAlarm, SetSendInterval), SETTER(SCurrentAlarm, SetHadSendTimes), SETTER(SCurrentAlarm, SetCurrentValue), SETTER(SCurrentAlarm, SetAlarmInfo), SETTER(SCurrentAlarm, SetHadSendCount)}),
    Case<Iot::SConfirmAlarmParam>("SConfirmAlarmParam", nullptr,
        {{0, "alarm_id", 1},
         {0, "user_id", 1}},
        "{\"alarm_id\":0,\"user_id\":0}",
        {SETTER(SConfirmAlarmParam, SetAlarmId), SETTER(SConfirmAlarmParam, SetUserId)}),
    };
    return cases;
}

// The parameter is an index into the catalogue, not a row, which keeps it cheap to copy and print.
// Each of the six parameterised tests runs once per index, so 43 rows give 258 runs, and a failure
// in one record does not hide the results of the others.
class RecordCatalog : public ::testing::TestWithParam<size_t> {
protected:
    // Returns a reference into the static catalogue, so calling it repeatedly within a test gives
    // the same row without copying its vectors and functions. The index is used unchecked and must
    // be below the catalogue's size.
    const RecordCase& rc() const { return Catalogue()[GetParam()]; }
};

// Tells whether an address lies within the size bytes that begin at object. The upper end is
// excluded: for an object at 1000 with size 40, 1000 and 1039 are inside and 1040 is not. It looks
// at where a field begins, not at where it ends.
bool AddressInside(const void* address, const void* object, size_t size) {
    // Compared as integers, because ordering pointers with < when they may belong to different
    // objects has no specified result in C++, and a pointer into another object is just what the
    // callers want to detect.
    auto a = reinterpret_cast<uintptr_t>(address);
    auto o = reinterpret_cast<uintptr_t>(object);
    return a >= o && a < o + size;
}

// Walks the registry of a fresh record next to the catalogue row. Both are compared position by
// position, so two fields registered in swapped order fail even when both are present.
TEST_P(RecordCatalog, RegistryMatchesCatalogue) {
    auto record = rc().make();
    auto& vars = record->GetVars();
    // This has to stop the test, not just record a failure, because the loop runs over vars and
    // uses the same index on the catalogue's fields; a longer registry would read past their end.
    ASSERT_EQ(vars.size(), rc().fields.size()) << rc().name;
    for (size_t i = 0; i < vars.size(); ++i) {
        // Adds the record and field name, such as SResIntfDB.intf_sn, to the failures in this turn
        // of the loop, which would otherwise show just the two values.
        SCOPED_TRACE(std::string(rc().name) + "." + rc().fields[i].name);
        EXPECT_EQ(vars[i].name, rc().fields[i].name);
        EXPECT_EQ(vars[i].type, rc().fields[i].type);
        EXPECT_EQ(vars[i].keyFlag, rc().fields[i].keyFlag);
        // The bit follows from the position alone: index 0 gives 1, index 4 gives 16. The one is
        // widened to 64 bits before the shift, so a record can have up to 64 fields; the longest
        // here, SUiProp, has 19 and ends at bit 18.
        EXPECT_EQ(vars[i].bit, uint64_t{1} << i);
        // The registered address must point into this very record. A pointer to a temporary, a
        // static or another instance would make reads and writes by field name miss the object.
        EXPECT_TRUE(AddressInside(vars[i].address, record.get(), rc().size));
    }
    // Registering a field and giving it its starting value must not count as a change, or a fresh
    // record would look as if all its fields had been set.
    EXPECT_EQ(record->GetModifiedMask(), 0u);
    EXPECT_FALSE(record->GetOnlyModified());
}

// Checks that three signs of a table row agree: the record derives from Iot::IDBBase, its class
// name ends in DB, and its catalogue row has a table name.
TEST_P(RecordCatalog, TableNameOnlyForTableRows) {
    auto record = rc().make();
    // The pointer form of the cast gives null for a record that is not a table row, which is an
    // expected outcome here and not a failure.
    auto* row = dynamic_cast<Iot::IDBBase*>(record.get());
    const std::string name = rc().name;
    // The length test comes first because size() - 2 is unsigned and would wrap round for a
    // shorter name. SResIntfDB has 10 characters, so the compare starts at 8 and finds DB;
    // SClientVer ends in er and is taken as a plain record.
    const bool endsInDB = name.size() > 2 && name.compare(name.size() - 2, 2, "DB") == 0;
    ASSERT_EQ(row != nullptr, endsInDB) << name;
    // Stopping here matters for the comparison below: once this holds, a record that is a table
    // row has a table name that is not null.
    ASSERT_EQ(row != nullptr, rc().table != nullptr) << name;
    if (row) {
        EXPECT_EQ(row->GetTableName(), rc().table);
    }
}

// Pins the two forms of the text for an untouched record. With false the fields are written
// although none is marked; with true, and nothing marked, the result is an empty string and not an
// empty pair of braces.
TEST_P(RecordCatalog, FreshRecordJson) {
    auto record = rc().make();
    EXPECT_EQ(record->ToJsonString(false), rc().freshJson);
    EXPECT_EQ(record->ToJsonString(true), "");
}

// Runs the setters one at a time and expects exactly the bit of the same index. This ties together
// three orders: registration, the field list and the setter list.
TEST_P(RecordCatalog, EachSetterMarksItsOwnBit) {
    // Starting rfind at 0 lets it match at the beginning only, so this is a prefix test.
    // SDefPropDB passes it, while SDateTimeUi, which begins with SDat, does not.
    const bool definitionRow = std::string(rc().name).rfind("SDef", 0) == 0;
    if (definitionRow) {
        // For definition rows the empty list is itself the expectation, so the test ends here;
        // going on would compare zero setters with a field count that is not zero.
        EXPECT_TRUE(rc().setters.empty());
        return;
    }
    // Ensures one setter for each field before the loop uses one index for both lists. A field
    // added to a row without its setter stops here.
    ASSERT_EQ(rc().setters.size(), rc().fields.size());
    for (size_t i = 0; i < rc().setters.size(); ++i) {
        // A new record for each setter, because marks add up. On a shared record the third setter
        // would leave 7 in the mask instead of the expected 4.
        auto record = rc().make();
        // The value passed equals what the fresh record already holds for numbers and strings, so
        // the mark must come from the call itself and not from a change of value.
        rc().setters[i](*record);
        // In SResDiTransDB, SetZeroValue is at index 1, so the mask must be 2. Comparing the whole
        // mask, not testing one bit, also catches a setter that marks a second field.
        EXPECT_EQ(record->GetModifiedMask(), uint64_t{1} << i) << rc().name << "." << rc().fields[i].name;
    }
}

// Guards against a copy constructor that copies the registry along with the fields: the copied
// entries would still point into the source. Each class therefore has to register its own members
// again when it is copied.
TEST_P(RecordCatalog, CopyRegistersAtItsOwnAddresses) {
    auto source = rc().make();
    source->SetAllModified(false);
    // Gives the source a state that differs from a fresh record's before it is copied. The last
    // field is used, so in records with several fields a registry cut short would not hold it.
    // This needs at least one field per row, which holds throughout the catalogue.
    source->SetModified(rc().fields.back().name);
    // Switched on in the source only so that the check after the copy can tell a flag that is left
    // behind from one that was off all along.
    source->SetOnlyModified(true);
    auto copy = rc().copy(*source);
    auto& vars = copy->GetVars();
    ASSERT_EQ(vars.size(), rc().fields.size());
    for (size_t i = 0; i < vars.size(); ++i) {
        EXPECT_EQ(vars[i].name, rc().fields[i].name);
        EXPECT_EQ(vars[i].bit, uint64_t{1} << i);
        // Source and copy are both alive at this point and so occupy separate memory. An address
        // still belonging to the source falls outside the copy's range and fails.
        EXPECT_TRUE(AddressInside(vars[i].address, copy.get(), rc().size)) << vars[i].name;
    }
    // The marks travel with the values, but the setting that limits output to marked fields does
    // not: the copy starts with it off although the source has it on.
    EXPECT_EQ(copy->GetModifiedMask(), source->GetModifiedMask());
    EXPECT_FALSE(copy->GetOnlyModified());
    if (rc().table) {
        // The reference form of the cast throws if the record is not a table row, which the check
        // of the table name just before rules out for a catalogue that agrees with its classes.
        EXPECT_EQ(dynamic_cast<Iot::IDBBase&>(*copy).GetTableName(), rc().table);
    }
    // Reading into the copy leaves the source alone.
    source.reset();
    // The source has been destroyed by now, so this text has to come from the copy's own fields.
    // It is the full fresh text, whatever the copied marks are, because false asks for the
    // unmarked fields as well.
    EXPECT_EQ(copy->ToJsonString(false), rc().freshJson);
}

// Builds the expected statement from the field list and compares it with what the record produces.
// The record has no marks, so an insert must not depend on them. For SResDiTransDB the result is
// insert into res_di_trans(ui_dev_id, zero_value, one_value) values (0, '', '').
TEST_P(RecordCatalog, FreshInsertTextCarriesEveryNonKeyField) {
    // Request and answer records have no table to insert into, so for them the test passes without
    // checking anything. It also keeps the null table name out of the string built at the end.
    if (!rc().table) return;
    auto record = rc().make();
    std::string columns, values;
    for (const Field& f : rc().fields) {
        // Key columns are left out of both lists. SResIntfDB starts with its key intf_id, so its
        // column list begins at intf_type.
        if (f.keyFlag == 1) continue;
        // Asks whether a column was already written, not whether the index is 0, since a skipped
        // key may come first and would otherwise leave a leading comma. The values grow in step
        // with the columns, so one test serves both.
        if (!columns.empty()) {
            columns += ", ";
            values += ", ";
        }
        columns += f.name;
        // Text and times are quoted, the rest is a bare 0. That is enough because the date-time
        // and phone list fields, codes 11 and 13, occur only in records without a table.
        values += f.type == Iot::String ? "''" : f.type == Iot::Time ? "'00:00:00'" : "0";
    }
    EXPECT_EQ(dynamic_cast<Iot::IDBBase&>(*record).GetInsertSql(),
              std::string("insert into ") + rc().table + "(" + columns + ") values (" + values + ")");
}

// The upper end is excluded, so indices 0 to 42 run. The count is written out and does not follow
// the catalogue: a row added without raising it would not be tested.
INSTANTIATE_TEST_SUITE_P(AllRecords, RecordCatalog, ::testing::Range<size_t>(0, 43),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             // Uses the class name as the suffix of the test name, so one record
                             // can be picked with a filter. The names must be unique and hold only
                             // letters, digits and underscores, which is why they carry no
                             // namespace.
                             return std::string(Catalogue()[info.param].name);
                         });

// Fails when a row is added or removed while the range above still ends at 43, so a new row cannot
// stay untested unnoticed.
TEST(RecordCatalogSize, FortyThreeRecords) { EXPECT_EQ(Catalogue().size(), 43u); }

// Checks that the getters of the definition records return what the fields hold, whether that came
// from JSON or from direct assignment, and that a returned name is separate from the record.
TEST(DefinitionGetters, ReturnKeyAndCopyOfName) {
    Iot::SDefIntfTypeDB intf;
    intf.FromJsonString(R"({"intf_type":3,"intf_type_name":"RS485"})");
    EXPECT_EQ(intf.GetIntfType(), 3);
    EXPECT_EQ(intf.GetIntfTypeName(), "RS485");
    // Both keys were in the text, so bits 1 and 2 are set, which makes 3. Reading from JSON marks
    // fields just as a setter does.
    EXPECT_EQ(intf.GetModifiedMask(), 3u);

    Iot::SDefDevTypeDB dev;
    // The fields are public and are filled directly here, as these records have no setters to go
    // through.
    dev.dev_type = 29;
    dev.dev_type_name = "AI";
    EXPECT_EQ(dev.GetDevType(), 29);
    EXPECT_EQ(dev.GetDevTypeName(), "AI");

    Iot::SDefDevTypeMfDB mf;
    mf.mf_id = 4;
    mf.mf_name = "M4";
    EXPECT_EQ(mf.GetMfId(), 4);
    EXPECT_EQ(mf.GetMfName(), "M4");

    Iot::SDefUiDevTypeDB ui;
    ui.ui_dev_type = 7;
    ui.ui_dev_type_name = "Door";
    // Takes the name into a string of its own and changes that. The field must still read Door
    // afterwards, so the getter does not hand out access to the record's own text.
    std::string name = ui.GetUiDevTypeName();
    name += "X";
    EXPECT_EQ(ui.GetUiDevType(), 7);
    EXPECT_EQ(ui.ui_dev_type_name, "Door");

    // The lookups take the getters by pointer to member with these exact types.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wignored-qualifiers"
    static_assert(std::is_same_v<decltype(&Iot::SDefIntfTypeDB::GetIntfType),
                                 const int (Iot::SDefIntfTypeDB::*)() const>);
    // The const on the returned string is part of the function's type. Dropping it, or returning a
    // reference, would look harmless to ordinary callers but would make this comparison fail to
    // compile.
    static_assert(std::is_same_v<decltype(&Iot::SDefUiDevTypeDB::GetUiDevTypeName),
                                 const std::string (Iot::SDefUiDevTypeDB::*)() const>);
#pragma GCC diagnostic pop
}

// Definition rows are only received: they have no setters at all.
#define TARN_SETTER_CONCEPT(Setter, Arg) \
    template <class R>                   \
    concept Has##Setter = requires(R r) { r.Setter(Arg); };
// Each line defines a concept, here HasSetIntfType, that is true when the call would compile for a
// given class; nothing is run. The second argument is a sample value and has to be one the setter
// accepts, or an existing setter would count as absent.
TARN_SETTER_CONCEPT(SetIntfType, 1)
TARN_SETTER_CONCEPT(SetIntfTypeName, std::string())
TARN_SETTER_CONCEPT(SetDevType, 1)
TARN_SETTER_CONCEPT(SetMfName, std::string())
TARN_SETTER_CONCEPT(SetUiDevTypeName, std::string())
TARN_SETTER_CONCEPT(SetPropType, std::string())
TARN_SETTER_CONCEPT(SetParamName, std::string())
TARN_SETTER_CONCEPT(SetPhone, std::string())
#undef TARN_SETTER_CONCEPT

TEST(DefinitionRows, HaveNoSetters) {
    static_assert(!HasSetIntfType<Iot::SDefIntfTypeDB>);
    static_assert(!HasSetIntfTypeName<Iot::SDefIntfTypeDB>);
    static_assert(!HasSetDevType<Iot::SDefDevTypeDB>);
    static_assert(!HasSetMfName<Iot::SDefDevTypeMfDB>);
    static_assert(!HasSetUiDevTypeName<Iot::SDefUiDevTypeDB>);
    static_assert(!HasSetPropType<Iot::SDefPropDB>);
    static_assert(!HasSetParamName<Iot::SDefPropParamDB>);
    // The same checks do see setters where they exist.
    static_assert(HasSetPhone<Iot::SResPhoneDB>);
    // This concept is the one that must be false for SDefIntfTypeDB above. Seeing it true here
    // shows that the earlier result comes from the class and not from a misspelt name or an
    // unsuitable argument.
    static_assert(HasSetIntfType<Iot::SResIntfDB>);
    static_assert(HasSetPropType<Iot::SResDevUiPropDB>);
}

// A partial text must leave the missing fields as they were and unmarked, so the mask tells
// afterwards which keys were received.
TEST(DefinitionRead, OnlyPresentKeysAreTakenAndMarked) {
    Iot::SDefIntfTypeDB intf;
    intf.FromJsonString(R"({"intf_type":3})");
    EXPECT_EQ(intf.intf_type, 3);
    EXPECT_EQ(intf.intf_type_name, "");
    // Only bit 0, for intf_type. The same record read with both keys gives 3 in the getter test
    // above.
    EXPECT_EQ(intf.GetModifiedMask(), 1u);
}

} // namespace
// clang-format on
