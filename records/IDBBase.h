// Base of every table row: the name of the table the row mirrors and the SQL
// text built from the row's registered fields.
#pragma once

#include <string>
#include <utility>

#include "IotObject.h"

namespace Iot {

class IDBBase : public IIotObject {
public:
    IDBBase() = default;
    // A copy carries the table name; its registry is rebuilt by the row type.
    IDBBase(const IDBBase& other) : IIotObject(other), tableName(other.tableName) { }
    IDBBase(IDBBase&& other) noexcept : IIotObject(std::move(other)), tableName(other.tableName) { }
    IDBBase& operator=(const IDBBase& other)
    {
        IIotObject::operator=(other);
        tableName = other.tableName;
        return *this;
    }
    IDBBase& operator=(IDBBase&& other) noexcept
    {
        IIotObject::operator=(std::move(other));
        tableName = other.tableName;
        return *this;
    }
    ~IDBBase() override = default;

    // None of these changes the row; each returns a fresh text.
    virtual std::string GetTableName() const;
    // "select * from <table>"
    virtual std::string GetSelectSql() const;
    // "delete from <table>"
    virtual std::string GetDeleteSql() const;
    // "insert into <table>(c1, c2) values (v1, v2)": every non-key field,
    // marked or not.
    virtual std::string GetInsertSql() const;
    // "update <table> set c1=v1, c2=v2": the marked non-key fields; the empty
    // text when there are none.
    virtual std::string GetUpdateSql() const;
    // "c1=v1 and c2=v2": every marked field, key fields included; the empty
    // text when none is marked.
    virtual std::string GetConditionSql() const;

    // The SQL literal of one registered field: integers in decimal, reals in
    // the general notation (floats with 6 significant digits, doubles with
    // the shortest text that reads back exactly), texts, characters, dates
    // and times between single quotes with inner quotes doubled (a text ends
    // at its first zero byte), NULL for a non-finite real, a nested object or
    // list, an unknown code or a missing address. Never empty.
    static std::string SqlValueText(const SVar& var);

protected:
    // Set once by the row type's constructor, before it registers its fields:
    // a text that lives as long as the program (the row types give literals).
    const char* tableName = "";
};

} // namespace Iot
