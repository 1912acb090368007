/*
 * Builds SQL text from a record's field registry. Insert, update and condition walk the registry
 * in order and hand the type code and address of each chosen field to one routine, which reads the
 * memory as that type and writes a literal. Update and condition take only fields marked in
 * modifiedMask, so marking comes first; insert ignores the mask. The statements are only returned
 * as text, and the record is not changed.
 */
#include "IDBBase.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "IotDate.h"

namespace Iot {
namespace {

std::string Quoted(std::string_view text)
{
    // A text ends at its first zero byte, as the C texts of the host do.
    const size_t nul = text.find('\0');
    if (nul != std::string_view::npos)
        text = text.substr(0, nul);
    std::string out;
    out.reserve(text.size() + 2);
    out.push_back('\'');
    for (char c : text) {
        // A quote inside the text is doubled so that it does not end the literal: it's becomes
        // 'it''s'.
        if (c == '\'')
            out.push_back('\'');
        out.push_back(c);
    }
    out.push_back('\'');
    return out;
}

std::string FloatText(float value)
{
    const double wide = value;
    // Infinities and NaN have no plain numeric literal, so they become NULL.
    if (!std::isfinite(wide))
        return "NULL";
    char buf[64];
    // Same as printf "%g": 6 significant digits, '.' whatever the locale.
    auto res = std::to_chars(buf, buf + sizeof buf, wide, std::chars_format::general, 6);
    return std::string(buf, res.ptr);
}

std::string DoubleText(double value)
{
    if (!std::isfinite(value))
        return "NULL";
    char buf[64];
    // Without a precision, to_chars gives the shortest text that reads back as the same double,
    // which fits easily in 64 bytes.
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

template <class T>
const T& At(const void* address)
{
    // The cast is unchecked: the type code in the registry must match the real type of the field.
    return *static_cast<const T*>(address);
}

bool Marked(const SVar& var, uint64_t mask)
{
    return (mask & var.bit) != 0;
}

// The SQL literal of the field of code `type` at `address`.
std::string ValueText(int type, const void* address)
{
    if (address == nullptr)
        return "NULL";
    switch (type) {
    case VarType::Int:
        return std::to_string(At<int32_t>(address));
    case VarType::UInt:
        return std::to_string(At<uint32_t>(address));
    case VarType::Int64:
        return std::to_string(At<int64_t>(address));
    case VarType::Short:
        return std::to_string(At<int16_t>(address));
    case VarType::Char:
        // A view of length one is needed because a lone char has no terminator; a zero char gives
        // ''.
        return Quoted(std::string_view(&At<char>(address), 1));
    case VarType::Float:
        return FloatText(At<float>(address));
    case VarType::Double:
        return DoubleText(At<double>(address));
    case VarType::String:
        return Quoted(At<std::string>(address));
    case VarType::Date:
        return Quoted(At<CDate>(address).Format());
    case VarType::Time:
        return Quoted(At<CTime>(address).Format());
    case VarType::DateTime:
        return Quoted(At<CDateTime>(address).Format(kDefaultDateTimeFormat));
    default:
        return "NULL";
    }
}

} // namespace

std::string IDBBase::SqlValueText(const SVar& var)
{
    return ValueText(var.type, var.address);
}

std::string IDBBase::GetTableName() const
{
    return tableName;
}

std::string IDBBase::GetSelectSql() const
{
    return std::string("select * from ") + tableName;
}

std::string IDBBase::GetDeleteSql() const
{
    return std::string("delete from ") + tableName;
}

std::string IDBBase::GetInsertSql() const
{
    std::string columns;
    std::string values;
    const SRegistry registry = Registry();
    for (size_t i = 0; i < registry.size; ++i) {
        const SVar& var = registry.vars[i];
        // Fields with key flag 1 are left out, and all others go in, marked or not. A key id with
        // name "a" and age 5 gives (name, age) values ('a', 5).
        if (var.keyFlag == 1)
            continue;
        if (!columns.empty())
            columns += ", ";
        columns += var.name;
        if (!values.empty())
            values += ", ";
        values += ValueText(var.type, registry.Address(i));
    }
    return std::string("insert into ") + tableName + "(" + columns + ") values (" + values + ")";
}

std::string IDBBase::GetUpdateSql() const
{
    std::string assignments;
    const SRegistry registry = Registry();
    for (size_t i = 0; i < registry.size; ++i) {
        const SVar& var = registry.vars[i];
        if (!Marked(var, modifiedMask) || var.keyFlag == 1)
            continue;
        assignments += assignments.empty() ? " set " : ", ";
        assignments += var.name;
        assignments += '=';
        assignments += ValueText(var.type, registry.Address(i));
    }
    // With no marked field outside the key there is nothing to set, so callers must expect an
    // empty text. The statement has no where clause; GetConditionSql gives the condition without
    // that word.
    if (assignments.empty())
        return std::string();
    return std::string("update ") + tableName + assignments;
}

std::string IDBBase::GetConditionSql() const
{
    std::string condition;
    const SRegistry registry = Registry();
    for (size_t i = 0; i < registry.size; ++i) {
        const SVar& var = registry.vars[i];
        // Unlike in the update, a marked key field counts here. With nothing marked the condition
        // is empty.
        if (!Marked(var, modifiedMask))
            continue;
        if (!condition.empty())
            condition += " and ";
        condition += var.name;
        condition += '=';
        condition += ValueText(var.type, registry.Address(i));
    }
    return condition;
}

} // namespace Iot
