// Rows of the host's definition tables: module types, raw-device types,
// manufacturer models, application-device types, properties and their
// parameters. The client only receives them, so they have no setters.
#pragma once

#include <cstdint>
#include <string>

#include "GbkText.h"
#include "IDBBase.h"
#include "IotListObject.h"
#include "RecordFields.h"

// A table row: table name set before the fields are registered.
// The field tables are laid out by hand.
// clang-format off
#define TARN_TABLE_RECORD_BEGIN(Name, Table, FIELDS)    \
    class Name : public ::Iot::IDBBase {                \
        TARN_RECORD_BODY(Name, ::Iot::IDBBase, FIELDS)  \
        Name() {                                        \
            tableName = Table;                          \
            RegisterFields();                           \
        }
#define TARN_TABLE_RECORD_END };

// The lookups take these getters by pointer to member, so their return
// types are exactly `const int` and `const std::string`.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wignored-qualifiers"
#define TARN_KEY_NAME_GETTERS(KeyGetter, key, NameGetter, name) \
    const int KeyGetter() const { return key; }                 \
    const std::string NameGetter() const { return name; }

namespace Iot {

#define TARN_FIELDS_SDefIntfTypeDB(F) \
    F(0, int32_t, intf_type, IntfType) \
    F(0, Tarn::GbkString, intf_type_name, IntfTypeName)
TARN_TABLE_RECORD_BEGIN(SDefIntfTypeDB, "def_intf_type", TARN_FIELDS_SDefIntfTypeDB)
    TARN_KEY_NAME_GETTERS(GetIntfType, intf_type, GetIntfTypeName, intf_type_name)
TARN_TABLE_RECORD_END
using ListDefIntfTypeDB = IotListObject<SDefIntfTypeDB>;

#define TARN_FIELDS_SDefDevTypeDB(F) \
    F(0, int32_t, dev_type, DevType) \
    F(0, Tarn::GbkString, dev_type_name, DevTypeName)
TARN_TABLE_RECORD_BEGIN(SDefDevTypeDB, "def_dev_type", TARN_FIELDS_SDefDevTypeDB)
    TARN_KEY_NAME_GETTERS(GetDevType, dev_type, GetDevTypeName, dev_type_name)
TARN_TABLE_RECORD_END
using ListDefDevTypeDB = IotListObject<SDefDevTypeDB>;

#define TARN_FIELDS_SDefDevTypeMfDB(F) \
    F(0, int32_t, dev_type, DevType) \
    F(0, int32_t, mf_id, MfId) \
    F(0, Tarn::GbkString, mf_name, MfName) \
    F(0, int32_t, ins_res_id, InsResId) \
    F(0, int32_t, main_res_id, MainResId)
TARN_TABLE_RECORD_BEGIN(SDefDevTypeMfDB, "def_dev_type_mf", TARN_FIELDS_SDefDevTypeMfDB)
    TARN_KEY_NAME_GETTERS(GetMfId, mf_id, GetMfName, mf_name)
TARN_TABLE_RECORD_END
using ListDefDevTypeMfDB = IotListObject<SDefDevTypeMfDB>;

#define TARN_FIELDS_SDefUiDevTypeDB(F) \
    F(0, int32_t, ui_dev_type, UiDevType) \
    F(0, Tarn::GbkString, ui_dev_type_name, UiDevTypeName) \
    F(0, int32_t, system_class, SystemClass) \
    F(0, int32_t, dev_type, DevType) \
    F(0, Tarn::GbkString, file_path, FilePath)
TARN_TABLE_RECORD_BEGIN(SDefUiDevTypeDB, "def_ui_dev_type", TARN_FIELDS_SDefUiDevTypeDB)
    TARN_KEY_NAME_GETTERS(GetUiDevType, ui_dev_type, GetUiDevTypeName, ui_dev_type_name)
TARN_TABLE_RECORD_END
using ListDefUiDevTypeDB = IotListObject<SDefUiDevTypeDB>;

#define TARN_FIELDS_SDefPropDB(F) \
    F(0, int32_t, dev_type, DevType) \
    F(0, int32_t, prop_id, PropId) \
    F(0, Tarn::GbkString, prop_name, PropName) \
    F(0, Tarn::GbkString, prop_type, PropType) \
    F(0, int32_t, ui_flag, UiFlag) \
    F(0, int32_t, show_level, ShowLevel)
TARN_TABLE_RECORD_BEGIN(SDefPropDB, "def_prop", TARN_FIELDS_SDefPropDB)
TARN_TABLE_RECORD_END
using ListDefPropDB = IotListObject<SDefPropDB>;

#define TARN_FIELDS_SDefPropParamDB(F) \
    F(0, int32_t, dev_type, DevType) \
    F(0, int32_t, prop_id, PropId) \
    F(0, int32_t, param_id, ParamId) \
    F(0, Tarn::GbkString, param_name, ParamName) \
    F(0, Tarn::GbkString, data_type, DataType) \
    F(0, Tarn::GbkString, max_value, MaxValue) \
    F(0, Tarn::GbkString, min_value, MinValue) \
    F(0, Tarn::GbkString, unit, Unit)
TARN_TABLE_RECORD_BEGIN(SDefPropParamDB, "def_prop_param", TARN_FIELDS_SDefPropParamDB)
TARN_TABLE_RECORD_END
using ListDefPropParamDB = IotListObject<SDefPropParamDB>;

} // namespace Iot

#pragma GCC diagnostic pop
// clang-format on
