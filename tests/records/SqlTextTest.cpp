// SQL text of table rows.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "Records.h"

namespace {

// Fills the fields directly instead of through setters, so the row has values but no marks. That
// lets the caller show which texts depend on the mask and which do not.
Iot::SResAreaDB Lobby()
{
    Iot::SResAreaDB area;
    area.area_id = 7;
    area.area_name = "Lobby";
    area.parent_area_id = -1;
    area.file_path = "lobby.jpg";
    area.area_x = 12.5f;
    area.area_y = 40.0f;
    return area;
}

// Select and delete name only the table and carry no where clause; the condition is a separate
// text. The insert lists every field that is not a key, marked or not, which is why area_id 7 is
// missing from it.
TEST(SqlText, WorkedExample)
{
    const Iot::SResAreaDB area = Lobby();
    EXPECT_EQ(area.GetTableName(), "res_area");
    EXPECT_EQ(area.GetSelectSql(), "select * from res_area");
    EXPECT_EQ(area.GetDeleteSql(), "delete from res_area");
    EXPECT_EQ(area.GetInsertSql(),
              "insert into res_area(area_name, parent_area_id, file_path, area_x, area_y) "
              "values ('Lobby', -1, 'lobby.jpg', 12.5, 40)");
    // Nothing marked: neither an update nor a condition.
    EXPECT_EQ(area.GetUpdateSql(), "");
    EXPECT_EQ(area.GetConditionSql(), "");
}

// Update and condition both list the marked fields in registration order, whatever the order of
// the setter calls. They differ in the keys: the update leaves them out, the condition includes
// them.
TEST(SqlText, UpdateAndConditionFollowTheMask)
{
    Iot::SResAreaDB area;
    area.SetAreaX(12.5f);
    area.SetAreaName("Lobby");
    EXPECT_EQ(area.GetUpdateSql(), "update res_area set area_name='Lobby', area_x=12.5");
    EXPECT_EQ(area.GetConditionSql(), "area_name='Lobby' and area_x=12.5");
    // Building text changes nothing.
    EXPECT_EQ(area.GetModifiedMask(), (1u << 1) | (1u << 4));
    EXPECT_EQ(area.GetUpdateSql(), "update res_area set area_name='Lobby', area_x=12.5");

    // Only key fields marked: no update, a condition on the key.
    Iot::SResAreaDB keyOnly;
    keyOnly.SetAreaId(9);
    // With no column left to set, the update is empty text rather than a statement without
    // assignments, so a caller has to expect an empty result.
    EXPECT_EQ(keyOnly.GetUpdateSql(), "");
    EXPECT_EQ(keyOnly.GetConditionSql(), "area_id=9");

    Iot::SResDevDB dev;
    dev.SetDevName("Pump");
    dev.SetDevId(3);
    EXPECT_EQ(dev.GetUpdateSql(), "update res_dev set dev_name='Pump'");
    EXPECT_EQ(dev.GetConditionSql(), "dev_id=3 and dev_name='Pump'");
}

// Three of the thirteen fields are keys, and des_ui_dev_id is registered among the ordinary ones.
// Insert and update skip it there and list the other ten, while the condition shows it in its
// registered place.
TEST(SqlText, SeveralKeyColumns)
{
    Iot::SViewUiLinkDB link;
    link.link_id = 1;
    link.ui_dev_id = 2;
    link.des_ui_dev_id = 3;
    link.prop_cond = 7;
    EXPECT_EQ(link.GetInsertSql(),
              "insert into view_ui_link(ui_dev_name, ui_prop_id, ui_prop_name, prop_cond, prop_value1, "
              "prop_value2, des_ui_dev_name, des_ui_prop_id, des_ui_prop_name, des_prop_value) "
              "values ('', 0, '', 7, '', '', '', 0, '', '')");
    // The insert above needed no marks, but update and condition would be empty without this call.
    link.SetAllModified(true);
    EXPECT_EQ(link.GetUpdateSql(),
              "update view_ui_link set ui_dev_name='', ui_prop_id=0, ui_prop_name='', prop_cond=7, "
              "prop_value1='', prop_value2='', des_ui_dev_name='', des_ui_prop_id=0, "
              "des_ui_prop_name='', des_prop_value=''");
    EXPECT_EQ(link.GetConditionSql(),
              "link_id=1 and ui_dev_id=2 and ui_dev_name='' and ui_prop_id=0 and ui_prop_name='' and "
              "prop_cond=7 and prop_value1='' and prop_value2='' and des_ui_dev_id=3 and "
              "des_ui_dev_name='' and des_ui_prop_id=0 and des_ui_prop_name='' and des_prop_value=''");
}

// area_x is set first yet written after ui_dev_name. Times are quoted and padded to two digits,
// with the seconds left at 0.
TEST(SqlText, RegistrationOrderAndTimes)
{
    Iot::SResDevUiDB ui;
    ui.SetAreaX(2);
    ui.SetUiDevName("Gate");
    Iot::CTime t;
    t.hour = 8;
    t.minute = 5;
    ui.SetPlaceBeginTime(t);
    EXPECT_EQ(ui.GetUpdateSql(), "update res_dev_ui set ui_dev_name='Gate', area_x=2, place_begin_time='08:05:00'");
    EXPECT_EQ(ui.GetConditionSql(), "ui_dev_name='Gate' and area_x=2 and place_begin_time='08:05:00'");
}

// Text is wrapped in single quotes and each quote inside is doubled: two quotes become four, plus
// the enclosing pair makes six. Spaces and bytes above 127 stay as they are.
TEST(SqlText, TextAndNumberValues)
{
    struct Row {
        const char* text;
        const char* sql;
    };
    const Row texts[] = {
        {"", "''"},
        {"O'Brien", "'O''Brien'"},
        {"''", "''''''"},
        {" a ", "' a '"},
        {"\xC4\xFA\xBA\xC3", "'\xC4\xFA\xBA\xC3'"}, // GBK bytes pass unchanged
    };
    for (const Row& row : texts) {
        Iot::SResPhoneDB phone;
        phone.SetPhone(row.text);
        EXPECT_EQ(phone.GetConditionSql(), std::string("phone=") + row.sql);
    }

    struct FloatRow {
        float value;
        const char* sql;
    };
    // Floats are written with up to six significant digits and no trailing zeros, so 1234567 is
    // rounded to 1.23457e+06. Small values switch to an exponent between 0.0001 and 0.00001.
    const FloatRow floats[] = {{2.0f, "2"},        {0.5f, "0.5"}, {25.6f, "25.6"}, {1234567.0f, "1.23457e+06"},
                               {-0.25f, "-0.25"},  {0.1f, "0.1"}, {0.0f, "0"},     {0.0001f, "0.0001"},
                               {0.00001f, "1e-05"}};
    for (const FloatRow& row : floats) {
        Iot::SResAreaDB area;
        area.SetAreaY(row.value);
        EXPECT_EQ(area.GetConditionSql(), std::string("area_y=") + row.sql) << row.value;
    }

    Iot::SResAreaDB area;
    // Written as a subtraction because 2147483648 does not fit an int, so the smallest int cannot
    // be spelled as one negated int literal.
    area.SetParentAreaId(-2147483647 - 1);
    EXPECT_EQ(area.GetConditionSql(), "parent_area_id=-2147483648");
}

// A row with a field of every type code, for the value texts that no
// catalogue row uses.
struct AllTypesRow : Iot::IDBBase {
    // Above the largest signed 32-bit value, so reading it as Int would give a negative number.
    uint32_t u = 4000000000u;
    int64_t i64 = -9000000000LL;
    int16_t s = -5;
    // A quote character, so that the doubling is tested for single characters too: the result is
    // four quotes.
    char c = '\'';
    double d = 0.1;
    Iot::CDate date;
    Iot::CDateTime dateTime;
    Iot::SResPhoneDB nested;
    Iot::ListResPhoneDB list;
    // Registers each member by address together with a type code that tells how to read it. The
    // leading 0 marks an ordinary column, as opposed to the 1 used for keys, so the insert lists
    // all eleven.
    AllTypesRow()
    {
        tableName = "t";
        date.year = 2014;
        date.month = 2;
        date.day = 14;
        dateTime.date = date;
        dateTime.time.hour = 8;
        dateTime.time.minute = 5;
        AddVar(0, "u", &u, Iot::UInt);
        AddVar(0, "i64", &i64, Iot::Int64);
        AddVar(0, "s", &s, Iot::Short);
        AddVar(0, "c", &c, Iot::Char);
        AddVar(0, "d", &d, Iot::Double);
        AddVar(0, "date", &date, Iot::Date);
        AddVar(0, "dt", &dateTime, Iot::DateTime);
        // The cast comes before the address turns into a void pointer, so that what is registered
        // is the IObject part.
        AddVar(0, "obj", static_cast<Iot::IObject*>(&nested), Iot::Object);
        AddVar(0, "list", static_cast<Iot::IObject*>(&list), Iot::List);
        // The unlisted code 99 and the null address below both keep their column and are written
        // as NULL, as are the object and the list.
        AddVar(0, "odd", &u, 99);
        AddVar(0, "none", nullptr, Iot::Int);
    }
};

TEST(SqlText, ValueTextsOfEveryType)
{
    AllTypesRow row;
    EXPECT_EQ(row.GetInsertSql(),
              "insert into t(u, i64, s, c, d, date, dt, obj, list, odd, none) values "
              "(4000000000, -9000000000, -5, '''', 0.1, '2014-02-14', '2014-02-14 08:05:00', "
              "NULL, NULL, NULL, NULL)");
    row.SetAllModified(true);
    // The first 46 characters cover the three leading integer fields and the "and" that follows
    // them.
    EXPECT_EQ(row.GetConditionSql().substr(0, 46), "u=4000000000 and i64=-9000000000 and s=-5 and ");

    // A zero character is written as an empty string, not as a zero byte inside the text.
    row.c = '\0';
    // Twelve significant digits survive here, where a float would be cut to six.
    row.d = 123456789.125;
    EXPECT_EQ(row.GetUpdateSql(),
              "update t set u=4000000000, i64=-9000000000, s=-5, c='', d=123456789.125, date='2014-02-14', "
              "dt='2014-02-14 08:05:00', obj=NULL, list=NULL, odd=NULL, none=NULL");
}

// String values end at their first zero byte, so "ab", a zero byte and the rest become 'ab'.
// Floating-point values that are not finite are written as NULL.
TEST(SqlText, RuledValueTexts)
{
    struct Row {
        std::string text;
        const char* sql;
    };
    const Row strings[] = {
        {std::string("ab\0'c", 5), "'ab'"},
        {std::string("\0x", 2), "''"},
        {std::string("it's"), "'it''s'"},
    };
    for (const Row& row : strings) {
        Iot::SResPhoneDB phone;
        phone.phone = row.text;
        EXPECT_EQ(phone.GetInsertSql(), std::string("insert into res_phone(phone) values (") + row.sql + ")");
    }

    const float badFloats[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                               -std::numeric_limits<float>::infinity()};
    for (float value : badFloats) {
        Iot::SResAreaDB area;
        area.SetAreaX(value);
        EXPECT_EQ(area.GetUpdateSql(), "update res_area set area_x=NULL");
    }
    AllTypesRow row;
    row.d = std::numeric_limits<double>::infinity();
    // Clears all marks so that the one set by name on the next line is the only field in the
    // condition.
    row.SetAllModified(false);
    row.SetModified("d");
    EXPECT_EQ(row.GetConditionSql(), "d=NULL");
}

// A row without fields or table name still gives select, delete and insert texts with the gaps
// left blank, while update and condition are empty.
TEST(SqlText, EmptyRow)
{
    struct Bare : Iot::IDBBase { };
    Bare bare;
    EXPECT_EQ(bare.GetSelectSql(), "select * from ");
    EXPECT_EQ(bare.GetDeleteSql(), "delete from ");
    EXPECT_EQ(bare.GetInsertSql(), "insert into () values ()");
    EXPECT_EQ(bare.GetUpdateSql(), "");
    EXPECT_EQ(bare.GetConditionSql(), "");

    // Only key columns: the insert has nothing to list either.
    struct KeysOnly : Iot::IDBBase {
        int a = 1;
        int b = 2;
        KeysOnly()
        {
            tableName = "k";
            // The 1 registers the column as a key, so insert and update pass over it even when it
            // is marked, and only the condition uses it.
            AddVar(1, "a", &a, Iot::Int);
            AddVar(1, "b", &b, Iot::Int);
        }
    };
    KeysOnly keys;
    EXPECT_EQ(keys.GetInsertSql(), "insert into k() values ()");
    keys.SetAllModified(true);
    EXPECT_EQ(keys.GetUpdateSql(), "");
    EXPECT_EQ(keys.GetConditionSql(), "a=1 and b=2");
}

} // namespace
