// Small records used by the core tests.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "IotDate.h"
#include "IotObject.h"

namespace coretest {

// A list of integers that behaves like a record list: an array when it holds
// something, nothing at all when empty, and reading appends.
class IntList : public Iot::IObject {
public:
    void ToJson(Json::Value& value, bool) override
    {
        for (int v : items)
            value.append(Json::Value(v));
    }
    void FromJson(const Json::Value& value) override
    {
        if (!value.isArray())
            return;
        for (const auto& e : value)
            items.push_back(e.asInt());
    }
    std::vector<int> items;
};

// A nested record with two fields.
class Point : public Iot::IIotObject {
public:
    Point() { Register(); }
    Point(const Point& o) : IIotObject(o), x(o.x), y(o.y) { Register(); }
    Point& operator=(const Point& o)
    {
        IIotObject::operator=(o);
        x = o.x;
        y = o.y;
        return *this;
    }
    void SetX(int v)
    {
        x = v;
        MarkModified(&x);
    }

    int32_t x = 0;
    int32_t y = 0;

private:
    void Register()
    {
        AddVar(0, "x", &x, Iot::Int);
        AddVar(0, "y", &y, Iot::Int);
    }
};

// One field of every type code, registered in code order.
class AllTypes : public Iot::IIotObject {
public:
    AllTypes() { Register(); }
    AllTypes(const AllTypes& o)
        : IIotObject(o), i(o.i), u(o.u), i64(o.i64), s(o.s), c(o.c), f(o.f), d(o.d), str(o.str), date(o.date),
          time(o.time), dt(o.dt), obj(o.obj), list(o.list)
    {
        Register();
    }
    AllTypes& operator=(const AllTypes& o)
    {
        IIotObject::operator=(o);
        i = o.i;
        u = o.u;
        i64 = o.i64;
        s = o.s;
        c = o.c;
        f = o.f;
        d = o.d;
        str = o.str;
        date = o.date;
        time = o.time;
        dt = o.dt;
        obj = o.obj;
        list = o.list;
        return *this;
    }
    void SetStr(std::string v)
    {
        str = std::move(v);
        MarkModified(&str);
    }

    int32_t i = 0;
    uint32_t u = 0;
    int64_t i64 = 0;
    int16_t s = 0;
    char c = 0;
    float f = 0;
    double d = 0;
    std::string str;
    Iot::CDate date;
    Iot::CTime time;
    Iot::CDateTime dt;
    Point obj;
    IntList list;

private:
    void Register()
    {
        AddVar(0, "i", &i, Iot::Int);
        AddVar(0, "u", &u, Iot::UInt);
        AddVar(0, "i64", &i64, Iot::Int64);
        AddVar(0, "s", &s, Iot::Short);
        AddVar(0, "c", &c, Iot::Char);
        AddVar(0, "f", &f, Iot::Float);
        AddVar(0, "d", &d, Iot::Double);
        AddVar(0, "str", &str, Iot::String);
        AddVar(0, "date", &date, Iot::Date);
        AddVar(0, "time", &time, Iot::Time);
        AddVar(0, "dt", &dt, Iot::DateTime);
        AddVar(0, "obj", static_cast<Iot::IObject*>(&obj), Iot::Object);
        AddVar(0, "list", static_cast<Iot::IObject*>(&list), Iot::List);
    }
};

// A record that holds values already, as the copy of the caller's record
// that an answer is read into does.
inline AllTypes HeldRecord()
{
    AllTypes record;
    record.i = 77;
    record.SetStr("held");
    return record;
}

// Every field of an AllTypes record, reals to the bit, and its modified
// marks: two records with one key read the same.
inline std::string FieldKey(AllTypes& r)
{
    auto hex = [](double value) {
        char text[64];
        std::snprintf(text, sizeof text, "%a", value);
        return std::string(text);
    };
    std::string key = std::to_string(r.i) + "|" + std::to_string(r.u) + "|" + std::to_string(r.i64) + "|" +
        std::to_string(r.s) + "|" + std::to_string(static_cast<int>(r.c)) + "|" + hex(r.f) + "|" + hex(r.d) + "|" +
        r.str + "|" + r.date.Format() + "|" + r.time.Format() + "|" + r.dt.Format() + "|" + std::to_string(r.obj.x) +
        "," + std::to_string(r.obj.y) + "|";
    for (int item : r.list.items)
        key += std::to_string(item) + ",";
    return key + "|" + std::to_string(r.GetModifiedMask());
}

// The area row of the host's "res_area" table, in its registration order.
class AreaRow : public Iot::IIotObject {
public:
    AreaRow() { Register(); }
    AreaRow(const AreaRow& o)
        : IIotObject(o), area_id(o.area_id), area_name(o.area_name), parent_area_id(o.parent_area_id),
          file_path(o.file_path), area_x(o.area_x), area_y(o.area_y)
    {
        Register();
    }
    AreaRow& operator=(const AreaRow& o)
    {
        IIotObject::operator=(o);
        area_id = o.area_id;
        area_name = o.area_name;
        parent_area_id = o.parent_area_id;
        file_path = o.file_path;
        area_x = o.area_x;
        area_y = o.area_y;
        return *this;
    }

    int32_t area_id = 0;
    std::string area_name;
    int32_t parent_area_id = 0;
    std::string file_path;
    float area_x = 0;
    float area_y = 0;

private:
    void Register()
    {
        AddVar(1, "area_id", &area_id, Iot::Int);
        AddVar(0, "area_name", &area_name, Iot::String);
        AddVar(0, "parent_area_id", &parent_area_id, Iot::Int);
        AddVar(0, "file_path", &file_path, Iot::String);
        AddVar(0, "area_x", &area_x, Iot::Float);
        AddVar(0, "area_y", &area_y, Iot::Float);
    }
};

// A record whose fields are registered by the test itself.
class Bare : public Iot::IIotObject {
public:
    using IIotObject::modifiedMask;
};

} // namespace coretest
