// The request bodies that the windows fill from their dialogs, exactly as
// the host receives them.
#include <gtest/gtest.h>

#include <string>

#include "RequestForms.h"

namespace {

TEST(RequestBody, PropertySettingsForms)
{
    // One record passes through all three forms on purpose, so that a value left over from an
    // earlier form would show up in the next JSON text.
    Iot::SResDevUiPropDB record;
    // Only the six fields this form sets are written. ui_base appears although it is 0, so a field
    // counts by having been set and not by its value.
    Rules::FillPropConfigForm(record, 5, 2, "Temp", 0.0f, 0.1f, "C");
    EXPECT_EQ(record.ToJsonString(false),
              R"({"ui_base":0,"ui_dev_id":5,"ui_prop_id":2,"ui_prop_name":"Temp","ui_scale":0.1,"units":"C"})");

    // The scale 0.1 and the units "C" of the previous form must be gone: this form starts again
    // from default values and then sets its own.
    Rules::FillDisplayLevelForm(record, 5, 2, "Temp", 1);
    // With the only-modified mode off, the whole record is sent, defaults such as alarm_cond -1
    // included.
    EXPECT_FALSE(record.GetOnlyModified());
    EXPECT_EQ(record.ToJsonString(false),
              R"({"acq_cycle":0,"alarm_cond":-1,"alarm_value":"","custom_alarm_info":"","pre_time":0,)"
              R"("prop_type":"","send_interval":0,"send_times":0,"show_level":1,"ui_base":0,"ui_dev_id":5,)"
              R"("ui_prop_id":2,"ui_prop_name":"Temp","ui_scale":0,"units":""})");

    // The three numbers after the alarm value are pre_time, send_times and send_interval in that
    // order. Distinct values 10, 3 and 5 would expose a swap. show_level is back to 0 from the 1
    // set above.
    Rules::FillAlarmConditionForm(record, 5, 2, "Temp", 1, "30", 10, 3, 5, "hot");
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
    // The array index is the day number that gets sent, so the flags at 1, 3 and 5 become "1,3,5".
    const Rules::WeekDays monWedFri{false, true, false, true, false, true, false};
    Iot::SPlaceUi place;
    ASSERT_TRUE(Rules::FillPlaceForm(place, 7, 1, monWedFri, At(8, 0, 0), At(18, 0, 0)));
    EXPECT_EQ(place.ToJsonString(false),
              R"({"place_begin_time":"08:00:00","place_end_time":"18:00:00","place_type":1,)"
              R"("place_week_day":"1,3,5","ui_dev_id":7})");
    EXPECT_EQ(place.place_begin_time.reserved, 0);

    // Only type 1 carries a schedule. The same place still holds the times and days from the call
    // above, and type 0 must wipe them even though valid ones are passed in again.
    ASSERT_TRUE(Rules::FillPlaceForm(place, 7, 0, monWedFri, At(8, 0, 0), At(18, 0, 0)));
    EXPECT_EQ(place.ToJsonString(false),
              R"({"place_begin_time":"00:00:00","place_end_time":"00:00:00","place_type":0,)"
              R"("place_week_day":"","ui_dev_id":7})");

    ASSERT_TRUE(Rules::FillPlaceForm(place, 7, 2, monWedFri, At(8, 0, 0), At(18, 0, 0)));
    EXPECT_EQ(place.ToJsonString(false),
              R"({"place_begin_time":"00:00:00","place_end_time":"00:00:00","place_type":2,)"
              R"("place_week_day":"","ui_dev_id":7})");

    // A type 1 schedule without a single day is refused.
    EXPECT_FALSE(Rules::FillPlaceForm(place, 7, 1, Rules::WeekDays{}, At(8, 0, 0), At(18, 0, 0)));
}

TEST(RequestBody, WeekDayTexts)
{
    struct Row {
        const char* text;
        Rules::WeekDays days;
    };
    const Rules::WeekDays none{};
    const Rules::WeekDays monWedFri{false, true, false, true, false, true, false};
    // Parsing accepts the days in any order and tolerates a trailing comma. "12" is one entry
    // outside 0 to 6, not days 1 and 2, so it sets nothing, as does "7".
    const Row rows[] = {
        {"1,3,5", monWedFri},  {"5,1,3", monWedFri},
        {"1,3,5,", monWedFri}, {"6,0", {true, false, false, false, false, false, true}},
        {"12", none},          {"", none},
        {"7", none},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Rules::ParseWeekDays(row.text), row.days) << row.text;
    EXPECT_EQ(Rules::JoinWeekDays(monWedFri), "1,3,5");
    // Joining goes by index, so days parsed from "6,0" are written back as "0,6".
    EXPECT_EQ(Rules::JoinWeekDays({true, false, false, false, false, false, true}), "0,6");
    EXPECT_EQ(Rules::JoinWeekDays(none), "");
}

TEST(RequestBody, ParameterTexts)
{
    EXPECT_EQ(Rules::JoinParamTexts({"10"}), "10");
    EXPECT_EQ(Rules::JoinParamTexts({"10", "20"}), "10,20");
    EXPECT_EQ(Rules::JoinParamTexts({"1", "2", "3"}), "1,2,3");
    EXPECT_EQ(Rules::JoinParamTexts({}), "");

    Iot::SWriteProp write;
    write.SetDevId(5);
    write.SetPropId(1);
    // Several parameters travel as one comma-joined string, not as a JSON array.
    write.SetPropValue(Rules::JoinParamTexts({"10", "20"}));
    EXPECT_EQ(write.ToJsonString(false), R"({"dev_id":5,"prop_id":1,"prop_value":"10,20"})");
}

TEST(RequestBody, LinkRule)
{
    Iot::SAddLinkUi link;
    // The source device and property are set by the caller beforehand. FillLinkRule must keep them
    // while it fills the condition, the target and the interval; in the bare link below, where
    // nobody sets them, they stay 0.
    link.SetUiDevId(11);
    link.SetUiPropId(2);
    Rules::FillLinkRule(link, 7, "1", "9", 12, 3, {"10", "20"}, 5);
    EXPECT_EQ(link.ToJsonString(false),
              R"({"des_prop_value":"10,20","des_ui_dev_id":12,"des_ui_prop_id":3,"link_interval":5,)"
              R"("prop_cond":7,"prop_value1":"1","prop_value2":"9","ui_dev_id":11,"ui_prop_id":2})");

    Iot::SAddLinkUi bare; // a target without parameters, no second value
    Rules::FillLinkRule(bare, 1, "30", "", 4, 6, {}, 0);
    EXPECT_EQ(bare.ToJsonString(false),
              R"({"des_prop_value":"","des_ui_dev_id":4,"des_ui_prop_id":6,"link_interval":0,)"
              R"("prop_cond":1,"prop_value1":"30","prop_value2":"","ui_dev_id":0,"ui_prop_id":0})");
}

} // namespace
