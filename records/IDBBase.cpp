#include "IDBBase.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "IotDate.h"

namespace Iot {
namespace {

std::string Quoted(std::string_view text) {
    // A text ends at its first zero byte, as the C texts of the host do.
    const size_t nul = text.find('\0');
    if (nul != std::string_view::npos) text = text.substr(0, nul);
    std::string out;
    out.reserve(text.size() + 2);
    out.push_back('\'');
    for (char c : text) {
        if (c == '\'') out.push_back('\'');
        out.push_back(c);
    }
    out.push_back('\'');
    return out;
}

std::string FloatText(float value) {
    const double wide = value;
    if (!std::isfinite(wide)) return "NULL";
    char buf[64];
    // Same as printf "%g": 6 significant digits, '.' whatever the locale.
    auto res = std::to_chars(buf, buf + sizeof buf, wide, std::chars_format::general, 6);
    return std::string(buf, res.ptr);
}

std::string DoubleText(double value) {
    if (!std::isfinite(value)) return "NULL";
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

template <class T>
const T& At(const SVar& var) {
    return *static_cast<const T*>(var.address);
}

bool Marked(const SVar& var, uint64_t mask) { return (mask & var.bit) != 0; }

} // namespace

std::string IDBBase::SqlValueText(const SVar& var) {
    if (var.address == nullptr) return "NULL";
    switch (var.type) {
    case VarType::Int: return std::to_string(At<int32_t>(var));
    case VarType::UInt: return std::to_string(At<uint32_t>(var));
    case VarType::Int64: return std::to_string(At<int64_t>(var));
    case VarType::Short: return std::to_string(At<int16_t>(var));
    case VarType::Char: return Quoted(std::string_view(&At<char>(var), 1));
    case VarType::Float: return FloatText(At<float>(var));
    case VarType::Double: return DoubleText(At<double>(var));
    case VarType::String: return Quoted(At<std::string>(var));
    case VarType::Date: return Quoted(At<CDate>(var).Format());
    case VarType::Time: return Quoted(At<CTime>(var).Format());
    case VarType::DateTime: return Quoted(At<CDateTime>(var).Format(kDefaultDateTimeFormat));
    default: return "NULL";
    }
}

std::string IDBBase::GetTableName() const { return tableName; }

std::string IDBBase::GetSelectSql() const { return "select * from " + tableName; }

std::string IDBBase::GetDeleteSql() const { return "delete from " + tableName; }

std::string IDBBase::GetInsertSql() const {
    std::string columns;
    std::string values;
    for (const SVar& var : vars) {
        if (var.keyFlag == 1) continue;
        if (!columns.empty()) columns += ", ";
        columns += var.name;
        if (!values.empty()) values += ", ";
        values += SqlValueText(var);
    }
    return "insert into " + tableName + "(" + columns + ") values (" + values + ")";
}

std::string IDBBase::GetUpdateSql() const {
    std::string assignments;
    for (const SVar& var : vars) {
        if (!Marked(var, modifiedMask) || var.keyFlag == 1) continue;
        assignments += assignments.empty() ? " set " : ", ";
        assignments += var.name;
        assignments += '=';
        assignments += SqlValueText(var);
    }
    if (assignments.empty()) return std::string();
    return "update " + tableName + assignments;
}

std::string IDBBase::GetConditionSql() const {
    std::string condition;
    for (const SVar& var : vars) {
        if (!Marked(var, modifiedMask)) continue;
        if (!condition.empty()) condition += " and ";
        condition += var.name;
        condition += '=';
        condition += SqlValueText(var);
    }
    return condition;
}

} // namespace Iot
