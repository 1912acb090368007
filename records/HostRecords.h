// Request and answer records of the host itself and of its modules.
#pragma once

#include <cstdint>
#include <string>

#include "GbkText.h"
#include "IotListObject.h"
#include "RecordFields.h"

// The field tables are laid out by hand.
// clang-format off
namespace Iot {

// The version is a text, as in SVerInfo, and has no numeric order of its own: compared character
// by character, "1.10" comes before "1.9".
#define TARN_FIELDS_SClientVer(F) \
    F(0, Tarn::GbkString, ver, Ver)
// Macros ignore namespaces, so the table carries the record's name to stay unique among the
// headers that are included together. A second table of the same name with other rows would clash
// with it.
TARN_REQUEST_RECORD(SClientVer, TARN_FIELDS_SClientVer)

#define TARN_FIELDS_SVerInfo(F) \
    F(0, Tarn::GbkString, ver, Ver) \
    F(0, Tarn::GbkString, compile_time, CompileTime) \
    F(0, int32_t, room_type, RoomType)
TARN_REQUEST_RECORD(SVerInfo, TARN_FIELDS_SVerInfo)

#define TARN_FIELDS_SIpInfo(F) \
    F(0, Tarn::GbkString, ip, Ip) \
    F(0, Tarn::GbkString, mask, Mask) \
    F(0, Tarn::GbkString, gateway, Gateway) \
    F(0, Tarn::GbkString, mac, Mac)
TARN_REQUEST_RECORD(SIpInfo, TARN_FIELDS_SIpInfo)

#define TARN_FIELDS_SDateTimeUi(F) \
    F(0, CDateTime, date_time, DateTime)
TARN_REQUEST_RECORD(SDateTimeUi, TARN_FIELDS_SDateTimeUi)

#define TARN_FIELDS_SLogLevel(F) \
    F(0, int32_t, log_level, LogLevel)
TARN_REQUEST_RECORD(SLogLevel, TARN_FIELDS_SLogLevel)

#define TARN_FIELDS_SEnable(F) \
    F(0, int32_t, enable, Enable)
TARN_REQUEST_RECORD(SEnable, TARN_FIELDS_SEnable)

#define TARN_FIELDS_SSql(F) \
    F(0, Tarn::GbkString, sqls, Sqls)
TARN_REQUEST_RECORD(SSql, TARN_FIELDS_SSql)

#define TARN_FIELDS_SType(F) \
    F(0, int32_t, type, Type)
TARN_REQUEST_RECORD(SType, TARN_FIELDS_SType)

#define TARN_FIELDS_SIntfSearch(F) \
    F(0, int32_t, intf_type, IntfType) \
    F(0, int32_t, intf_addr, IntfAddr) \
    F(0, int32_t, intf_sn, IntfSn) \
    F(0, int32_t, net_id, NetId) \
    F(0, int32_t, intf_rand, IntfRand) \
    F(0, Tarn::GbkString, intf_type_name, IntfTypeName) \
    F(0, Tarn::GbkString, intf_ver, IntfVer)
TARN_REQUEST_RECORD(SIntfSearch, TARN_FIELDS_SIntfSearch)
using ListIntfSearch = IotListObject<SIntfSearch>;

// The module is given by both intf_id and intf_addr, as in SIntfTimeUi. The table does not check
// that the two belong together, so whoever fills the record has to take them from the same module.
#define TARN_FIELDS_SBitRateUi(F) \
    F(0, int32_t, intf_id, IntfId) \
    F(0, int32_t, intf_addr, IntfAddr) \
    F(0, int32_t, port, Port) \
    F(0, int32_t, bit_rate, BitRate)
// All four fields share one type, so a port put in the place of a bit rate still compiles; fill
// them by name.
TARN_REQUEST_RECORD(SBitRateUi, TARN_FIELDS_SBitRateUi)

#define TARN_FIELDS_SIntfTimeUi(F) \
    F(0, int32_t, intf_id, IntfId) \
    F(0, int32_t, intf_addr, IntfAddr) \
    F(0, CDateTime, date_time, DateTime)
TARN_REQUEST_RECORD(SIntfTimeUi, TARN_FIELDS_SIntfTimeUi)

} // namespace Iot
// clang-format on
