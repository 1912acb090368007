// Request bodies exactly as the host receives them.
#include <gtest/gtest.h>

#include <string>

#include "Records.h"

namespace {

TEST(RequestBody, HostRequests)
{
    Iot::SVerInfo model; // change the host model
    model.SetRoomType(1);
    EXPECT_EQ(model.ToJsonString(false), R"({"compile_time":"","room_type":1,"ver":""})");

    Iot::SLogLevel level;
    level.SetLogLevel(3);
    EXPECT_EQ(level.ToJsonString(false), R"({"log_level":3})");

    Iot::SType search; // module search from the add-module dialog
    EXPECT_EQ(search.ToJsonString(false), R"({"type":0})");
}

TEST(RequestBody, DeviceAndAlarmRequests)
{
    Iot::SReadProp read;
    read.SetDevId(5);
    read.SetPropId(3);
    EXPECT_EQ(read.ToJsonString(false), R"({"dev_id":5,"params":"","prop_id":3})");

    Iot::ListResPhoneDB phones;
    phones.emplace_back();
    phones.back().SetPhone("13912345678");
    Iot::SOpPhoneParam remove;
    remove.SetPhones(phones);
    remove.SetOpType(1);
    EXPECT_EQ(remove.ToJsonString(false), R"({"op_type":1,"phones":[{"phone":"13912345678"}]})");

    // A phone row written with only its marked fields.
    Iot::SResPhoneDB row;
    row.SetPhone("139");
    EXPECT_EQ(row.GetModifiedMask(), 1u);
    row.SetOnlyModified(true);
    EXPECT_EQ(row.ToJsonString(false), R"({"phone":"139"})");

    Iot::SOpPhoneParam empty;
    EXPECT_EQ(empty.ToJsonString(false), R"({"op_type":0,"phones":null})");

    Iot::SConfirmAlarmParam confirm;
    confirm.SetAlarmId(17);
    confirm.SetUserId(1);
    EXPECT_EQ(confirm.ToJsonString(false), R"({"alarm_id":17,"user_id":1})");
}

TEST(AnswerReading, OnlyPresentKeysAreTaken)
{
    Iot::SDateTimeUi clock;
    clock.FromJsonString(R"({"date_time":"2014-02-14 08:05:00"})");
    EXPECT_EQ(clock.date_time.date.year, 2014);
    EXPECT_EQ(clock.date_time.date.month, 2);
    EXPECT_EQ(clock.date_time.date.day, 14);
    EXPECT_EQ(clock.date_time.time.hour, 8);
    EXPECT_EQ(clock.date_time.time.minute, 5);
    EXPECT_EQ(clock.date_time.time.second, 0);
    EXPECT_EQ(clock.GetModifiedMask(), 1u);

    // The answer is read into the request record: what it lacks keeps the
    // value that was sent, unmarked.
    Iot::SBitRateUi rate;
    rate.intf_addr = 3;
    rate.port = 2;
    rate.FromJsonString(R"({"intf_addr":3,"port":2})");
    EXPECT_EQ(rate.bit_rate, 0);
    EXPECT_EQ(rate.GetModifiedMask() & (1u << 3), 0u);

    Iot::SResAreaDB area;
    area.FromJsonString(R"({"area_id":4,"area_name":"Hall"})");
    EXPECT_EQ(area.parent_area_id, 0);
    EXPECT_EQ(area.GetModifiedMask(), 0b11u);
}

} // namespace
