// A record that holds a list of records between two fields of its own, as a
// request record that carries a list does.
#pragma once

#include <cstdint>
#include <string>

#include "IotListObject.h"
#include "TestRecords.h"

namespace coretest {

class ListHolder : public Iot::IIotObject {
public:
    ListHolder() { Register(); }
    ListHolder(const ListHolder& o) : IIotObject(o), i(o.i), rows(o.rows), str(o.str) { Register(); }
    ListHolder& operator=(const ListHolder& o)
    {
        IIotObject::operator=(o);
        i = o.i;
        rows = o.rows;
        str = o.str;
        return *this;
    }

    int32_t i = 0;
    Iot::IotListObject<AllTypes> rows;
    std::string str;

private:
    void Register()
    {
        AddVar(0, "i", &i, Iot::Int);
        AddVar(0, "rows", static_cast<Iot::IObject*>(&rows), Iot::List);
        AddVar(0, "str", &str, Iot::String);
    }
};

// A holder with values and a record in its list already, as the copy of
// the caller's record that an answer is read into may hold.
inline ListHolder HeldHolder()
{
    ListHolder holder;
    holder.i = 77;
    holder.rows.emplace_back().i = 78;
    holder.str = "held";
    return holder;
}

// Every field of a holder, its records' included, and its modified marks.
inline std::string FieldKey(ListHolder& holder)
{
    std::string key = std::to_string(holder.i) + "|" + holder.str + "|";
    for (AllTypes& row : holder.rows)
        key += "[" + FieldKey(row) + "]";
    return key + "|" + std::to_string(holder.GetModifiedMask());
}

} // namespace coretest
