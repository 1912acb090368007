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

TEST(RequestBody, PropertySettingsForms)
{
    Iot::SResDevUiPropDB record;
    Iot::FillPropConfigForm(record, 5, 2, "Temp", 0.0f, 0.1f, "C");
    EXPECT_EQ(record.ToJsonString(false),
              R"({"ui_base":0,"ui_dev_id":5,"ui_prop_id":2,"ui_prop_name":"Temp","ui_scale":0.1,"units":"C"})");

    Iot::FillDisplayLevelForm(record, 5, 2, "Temp", 1);
    EXPECT_FALSE(record.GetOnlyModified());
    EXPECT_EQ(record.ToJsonString(false),
              R"({"acq_cycle":0,"alarm_cond":-1,"alarm_value":"","custom_alarm_info":"","pre_time":0,)"
              R"("prop_type":"","send_interval":0,"send_times":0,"show_level":1,"ui_base":0,"ui_dev_id":5,)"
              R"("ui_prop_id":2,"ui_prop_name":"Temp","ui_scale":0,"units":""})");

    Iot::FillAlarmConditionForm(record, 5, 2, "Temp", 1, "30", 10, 3, 5, "hot");
    EXPECT_EQ(record.ToJsonString(false),
              R"({"acq_cycle":0,"alarm_cond":1,"alarm_value":"30","custom_alarm_info":"hot","pre_time":10,)"
              R"("prop_type":"","send_interval":5,"send_times":3,"show_level":0,"ui_base":0,"ui_dev_id":5,)"
              R"("ui_prop_id":2,"ui_prop_name":"Temp","ui_scale":0,"units":""})");
}

Iot::CTime At(int h, int m, int s)
{
    Iot::CTime t;
    t.hour = h;
    t.minute = m;
    t.second = s;
    t.reserved = 99; // milliseconds of the time field: never sent
    return t;
}

TEST(RequestBody, ArmingSchedule)
{
    const Iot::WeekDays monWedFri{false, true, false, true, false, true, false};
    Iot::SPlaceUi place;
    ASSERT_TRUE(Iot::FillPlaceForm(place, 7, 1, monWedFri, At(8, 0, 0), At(18, 0, 0)));
    EXPECT_EQ(place.ToJsonString(false),
              R"({"place_begin_time":"08:00:00","place_end_time":"18:00:00","place_type":1,)"
              R"("place_week_day":"1,3,5","ui_dev_id":7})");
    EXPECT_EQ(place.place_begin_time.reserved, 0);

    ASSERT_TRUE(Iot::FillPlaceForm(place, 7, 0, monWedFri, At(8, 0, 0), At(18, 0, 0)));
    EXPECT_EQ(place.ToJsonString(false),
              R"({"place_begin_time":"00:00:00","place_end_time":"00:00:00","place_type":0,)"
              R"("place_week_day":"","ui_dev_id":7})");

    ASSERT_TRUE(Iot::FillPlaceForm(place, 7, 2, monWedFri, At(8, 0, 0), At(18, 0, 0)));
    EXPECT_EQ(place.ToJsonString(false),
              R"({"place_begin_time":"00:00:00","place_end_time":"00:00:00","place_type":2,)"
              R"("place_week_day":"","ui_dev_id":7})");

    EXPECT_FALSE(Iot::FillPlaceForm(place, 7, 1, Iot::WeekDays{}, At(8, 0, 0), At(18, 0, 0)));
}

TEST(RequestBody, WeekDayTexts)
{
    struct Row {
        const char* text;
        Iot::WeekDays days;
    };
    const Iot::WeekDays none{};
    const Iot::WeekDays monWedFri{false, true, false, true, false, true, false};
    const Row rows[] = {
        {"1,3,5", monWedFri},  {"5,1,3", monWedFri},
        {"1,3,5,", monWedFri}, {"6,0", {true, false, false, false, false, false, true}},
        {"12", none},          {"", none},
        {"7", none},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Iot::ParseWeekDays(row.text), row.days) << row.text;
    EXPECT_EQ(Iot::JoinWeekDays(monWedFri), "1,3,5");
    EXPECT_EQ(Iot::JoinWeekDays({true, false, false, false, false, false, true}), "0,6");
    EXPECT_EQ(Iot::JoinWeekDays(none), "");
}

TEST(RequestBody, ParameterTexts)
{
    EXPECT_EQ(Iot::JoinParamTexts({"10"}), "10");
    EXPECT_EQ(Iot::JoinParamTexts({"10", "20"}), "10,20");
    EXPECT_EQ(Iot::JoinParamTexts({"1", "2", "3"}), "1,2,3");
    EXPECT_EQ(Iot::JoinParamTexts({}), "");

    Iot::SWriteProp write;
    write.SetDevId(5);
    write.SetPropId(1);
    write.SetPropValue(Iot::JoinParamTexts({"10", "20"}));
    EXPECT_EQ(write.ToJsonString(false), R"({"dev_id":5,"prop_id":1,"prop_value":"10,20"})");
}

TEST(RequestBody, LinkRule)
{
    Iot::SAddLinkUi link;
    link.SetUiDevId(11);
    link.SetUiPropId(2);
    Iot::FillLinkRule(link, 7, "1", "9", 12, 3, {"10", "20"}, 5);
    EXPECT_EQ(link.ToJsonString(false),
              R"({"des_prop_value":"10,20","des_ui_dev_id":12,"des_ui_prop_id":3,"link_interval":5,)"
              R"("prop_cond":7,"prop_value1":"1","prop_value2":"9","ui_dev_id":11,"ui_prop_id":2})");

    Iot::SAddLinkUi bare; // a target without parameters, no second value
    Iot::FillLinkRule(bare, 1, "30", "", 4, 6, {}, 0);
    EXPECT_EQ(bare.ToJsonString(false),
              R"({"des_prop_value":"","des_ui_dev_id":4,"des_ui_prop_id":6,"link_interval":0,)"
              R"("prop_cond":1,"prop_value1":"30","prop_value2":"","ui_dev_id":0,"ui_prop_id":0})");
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
