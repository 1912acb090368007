// Object roots of every message and table row exchanged with a host.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <json/value.h>

#include "JsonFlatList.h"

namespace Iot {

// Field type codes; the member behind a registered address has the type
// named in the comment.
enum VarType : int {
    Int = 1, // int32_t
    UInt = 2, // uint32_t
    Int64 = 3, // int64_t
    Short = 4, // int16_t
    Char = 5, // char
    Float = 6, // float
    Double = 7, // double
    String = 8, // std::string (GBK bytes)
    Date = 9, // Iot::CDate
    Time = 10, // Iot::CTime
    DateTime = 11, // Iot::CDateTime
    Object = 12, // something derived from Iot::IObject (its IObject part)
    List = 13, // an Iot::IotListObject instance (its IObject part)
};

// One entry of a record's field registry.
struct SVar {
    SVar(int keyFlag, std::string name, void* address, int type, uint64_t bit)
        : keyFlag(keyFlag), name(std::move(name)), address(address), type(type), bit(bit)
    {
    }

    int32_t keyFlag;
    std::string name;
    void* address;
    int32_t type;
    uint64_t bit;
};

class IObject {
public:
    IObject() = default;
    IObject(const IObject&) : onlyModified(false) { }
    IObject& operator=(const IObject&) { return *this; }
    virtual ~IObject() = default;

    virtual std::string ToJsonString(bool onlyModified);
    virtual void FromJsonString(std::string text);
    virtual void ToJson(Json::Value& value, bool onlyModified) = 0;
    virtual void FromJson(const Json::Value& value) = 0;
    virtual void SetOnlyModified(bool value) { onlyModified = value; }

    bool GetOnlyModified() const { return onlyModified; }

protected:
    bool onlyModified = false;
};

// An object that writes its compact JSON text straight from its own data:
// byte for byte what JsonWriteCompact makes of the value that the object's
// ToJson writes into a fresh null value, without building that value.
// IObject::ToJsonString, and a record writing a nested Object or List field,
// take this way when the object offers it. A class that changes what ToJson
// writes must change WriteJsonText alike.
class IJsonTextWriter {
public:
    // Appends the text ("null" when ToJson would leave the value null) and
    // tells whether the value is anything but null.
    virtual bool WriteJsonText(std::string& out, bool onlyModified) = 0;

protected:
    IJsonTextWriter() = default;
    IJsonTextWriter(const IJsonTextWriter&) = default;
    IJsonTextWriter& operator=(const IJsonTextWriter&) = default;
    ~IJsonTextWriter() = default;
};

// An object that can read itself from a JSON text without the library's
// value tree when the text has a plain shape. FromJsonStringChecked takes
// this way first.
class IJsonTextReader {
public:
    // Reads the object from `text` within `limits` and gives Read when the
    // text has a shape this reader takes and the read succeeds: the object
    // then holds what FromJson of the parsed text gives. Otherwise the
    // object stays as it was: TooManyElements for a text past the element
    // bound (see ReadJsonFlatArray), LibraryWay for any other, which the
    // caller reads the library's way (which gives every other text, and
    // every failure, its own result).
    virtual EJsonFlatRead ReadJsonText(std::string_view text, const SJsonFlatLimits& limits) = 0;

protected:
    IJsonTextReader() = default;
    IJsonTextReader(const IJsonTextReader&) = default;
    IJsonTextReader& operator=(const IJsonTextReader&) = default;
    ~IJsonTextReader() = default;
};

// Writes the compact JSON text of `object` (what ToJson writes into a fresh
// null value, through JsonWriteCompact) to `out`; directly when the object is
// an IJsonTextWriter. Tells whether the value is anything but null.
bool WriteObjectJsonText(IObject& object, std::string& out, bool onlyModified);

// Parses `text` (comments accepted and dropped) and, when it parses, reads
// `object` from the top-level value. Returns false when the text is not JSON;
// the object is then untouched. FromJsonString is this without the status.
// Conversion errors of the read pass out as std::runtime_error.
bool FromJsonStringChecked(IObject& object, const std::string& text);

// FromJsonStringChecked the library's way only: through its reader and the
// value tree, whatever the object.
bool ParseJsonText(IObject& object, const std::string& text);

// A record's field that holds a list of records (IotListObject), which the
// one pass can read an array into.
class IJsonFlatListField {
public:
    // A reader of an array into records of this list's type, which holds
    // them until it hands them to such a list (IJsonFlatNested); null when
    // the records are not read in the pass.
    virtual std::unique_ptr<IJsonFlatNested> NewFlatListReader() const = 0;

protected:
    IJsonFlatListField() = default;
    IJsonFlatListField(const IJsonFlatListField&) = default;
    IJsonFlatListField& operator=(const IJsonFlatListField&) = default;
    ~IJsonFlatListField() = default;
};

class IIotObject;

// The field registry that every object of one record type shares: the
// fields in registration order, each address kept as its offset from the
// object's IIotObject part. A record type builds one the first time an
// object of it is made and hands it to UseLayout in every constructor, so an
// object carries a pointer instead of a registry of its own. Never changed
// once built.
class CFieldLayout {
public:
    CFieldLayout() = default;

    // Registers one field of `object` as AddVar would: a name that is
    // already present (letters compared without case) is not added again.
    void Add(const IIotObject* object, int keyFlag, const char* name, const void* address, int type);

private:
    friend class IIotObject;
    std::vector<SVar> vars; // addresses null: see offsets
    std::vector<std::ptrdiff_t> offsets; // from the object's IIotObject part
};

class IIotObject : public IObject, public IJsonTextWriter {
public:
    IIotObject() = default;
    // Copies never take over the source's registry: a derived record copies
    // its members and registers them again at its own addresses. A move
    // does the same with moved members.
    IIotObject(const IIotObject& other) : IObject(other), IJsonTextWriter(), modifiedMask(other.modifiedMask) { }
    IIotObject(IIotObject&& other) noexcept : IObject(other), IJsonTextWriter(), modifiedMask(other.modifiedMask) { }
    IIotObject& operator=(const IIotObject& other)
    {
        modifiedMask = other.modifiedMask;
        return *this;
    }
    IIotObject& operator=(IIotObject&& other) noexcept
    {
        modifiedMask = other.modifiedMask;
        return *this;
    }
    ~IIotObject() override = default;

    void ToJson(Json::Value& value, bool onlyModified) override;
    void FromJson(const Json::Value& value) override;
    // What FromJson does with an object of these members (as the reader
    // decodes them; of a name given twice the last counts).
    void FromFlatMembers(const SJsonFlatMember* members, size_t count);
    // How FromJson reads a member of this name: not at all (no field is
    // registered under it, the letters' case as written), whole (a nested
    // record or list) or as a scalar.
    EJsonFlatUse MemberUse(std::string_view name) const;
    // A reader of the list field that FromJson reads from the member
    // `name`, or null when no such list is read in the pass.
    std::unique_ptr<IJsonFlatNested> NewFlatListReader(std::string_view name) const;

    virtual void SetVar(const SVar& var);
    virtual void SetVars(const std::vector<SVar>& vars);
    // The registry as a vector of entries. An object registered through a
    // shared layout gets a vector of its own on the first call, which is
    // its registry from then on.
    virtual std::vector<SVar>& GetVars();
    virtual void CopyFrom(IIotObject& other, bool takeMask);
    virtual void MarkModified(void* address);
    virtual void SetAllModified(bool all);
    virtual uint64_t GetModifiedMask();
    virtual bool IsModified(std::string name);
    virtual void SetModified(std::string name);
    virtual void ClearModified(std::string name);
    virtual std::string Dump();
    virtual void AddVar(int keyFlag, const char* name, void* address, int type);

    // The registered fields that ToJson writes, members in ascending byte
    // order of their names; "null" when no field is written. Declared after
    // the registry's operations so that their slots keep their order.
    bool WriteJsonText(std::string& out, bool onlyModified) override;

protected:
    // The registry as the operations walk it: entry i describes a field
    // (its address member aside) and Address(i) is where that field lies in
    // this object.
    struct SRegistry {
        const SVar* vars = nullptr;
        const std::ptrdiff_t* offsets = nullptr; // null: the entries' own addresses
        size_t size = 0;
        char* base = nullptr;
        void* Address(size_t i) const { return offsets != nullptr ? base + offsets[i] : vars[i].address; }
        // The entries with their addresses in this object.
        std::vector<SVar> Entries() const;
    };
    SRegistry Registry() const;

    // Makes `layout` (built for this object's type) its registry. An object
    // that has registered fields already adds the layout's fields one by
    // one, as AddVar would.
    void UseLayout(const CFieldLayout& layout);

    // Whether ToJson and WriteJsonText write the field `var` found at
    // `address`: a known type code, under only-modified writing a modified
    // mark, and a field address.
    bool WritesField(const SVar& var, const void* address, bool onlyModified);

    uint64_t modifiedMask = 0;

private:
    // Gives the object a registry vector of its own (a copy of its layout).
    std::vector<SVar>& OwnVars();
    // Calls read(var, address) for every field a read may set, and marks
    // the fields for which it tells that it took a value.
    template <class F>
    void ReadFields(F read);

    const CFieldLayout* layout = nullptr;
    std::unique_ptr<std::vector<SVar>> ownVars;
};

// Whether records of type T read an object the registry's way
// (IIotObject::FromJson, not a reader of their own): the flat reader
// (JsonFlatList.h) then gives them, through FromFlatMembers, what FromJson
// gives them.
template <class T>
inline constexpr bool kReadsByRegistry =
    std::is_base_of_v<IIotObject, T>&& std::is_same_v<decltype(&T::FromJson), void (IIotObject::*)(const Json::Value&)>;

// The list readers of one read (TJsonFlatNested): made from the list fields
// of `record` as the pass meets their members, one per name.
class CFlatListReaders {
public:
    explicit CFlatListReaders(const IIotObject& record) : record(record) { }

    IJsonFlatNested* operator()(std::string_view name);

    TJsonFlatNested Function()
    {
        return [this](std::string_view name) { return (*this)(name); };
    }

private:
    const IIotObject& record;
    std::vector<std::pair<std::string, std::unique_ptr<IJsonFlatNested>>> made;
};

// Reads `object` from `text` in one pass when the text is one object of
// the flat reader's shape (ReadJsonFlatObject) within `limits`: `take`
// gives a copy of the object what its FromJson gives it for the members
// read, `reads` tells which members it reads, `notAnObjectThrows` that its
// FromJson throws for a value but an object or null. Read assigns the copy
// to the object; anything else leaves the object as it was, but for an
// exception of `take` that ends the read (ReadJsonFlatObject): the object
// then holds what the copy took.
template <class T, class Take>
EJsonFlatRead ReadFlatObjectInto(T& object, std::string_view text, const SJsonFlatLimits& limits, const Take& take,
                                 const TJsonFlatReads& reads, bool notAnObjectThrows = false,
                                 const TJsonFlatNested& nested = {})
{
    std::optional<T> read;
    EJsonFlatRead result = EJsonFlatRead::LibraryWay;
    try {
        result = ReadJsonFlatObject(
            text, limits,
            [&](const SJsonFlatMember* members, size_t count) {
                read.emplace(object);
                take(*read, members, count);
            },
            reads, notAnObjectThrows, nested);
    } catch (...) {
        // A value that the object cannot take, in a text that the library's
        // way reads: the object holds what FromJson took before it threw.
        if (read)
            object = std::move(*read);
        throw;
    }
    if (result == EJsonFlatRead::Read)
        object = std::move(*read);
    return result;
}

// What FromJson gives `record` (an object of type T, not of a type derived
// from it) for the parsed text, read in one pass without the value tree
// when the text is one object of scalar members (a record answer's usual
// shape; a member that the record does not read may hold anything, which
// is passed over) and T reads the registry's way, the tree estimated
// within `limits` as it is read. Anything but Read leaves the record as it
// was: a text of any other shape, past the bound, or one that the library's
// reader refuses (the library's way gives those their own result). A value
// that the record cannot take, in a text that the library's way reads,
// throws what FromJson throws, the record holding what FromJson took
// before it (ReadJsonFlatObject).
template <class T>
EJsonFlatRead ReadRecordJsonText(T& record, std::string_view text, const SJsonFlatLimits& limits)
{
    if constexpr (!kReadsByRegistry<T>) {
        return EJsonFlatRead::LibraryWay;
    } else {
        CFlatListReaders lists(record);
        return ReadFlatObjectInto(
            record, text, limits,
            [](T& read, const SJsonFlatMember* members, size_t count) { read.FromFlatMembers(members, count); },
            [&record](std::string_view name) { return record.MemberUse(name); }, true, lists.Function());
    }
}

// An answer object that reads a record of type T: FromJson is the record's
// own, and a text that ReadRecordJsonText takes is read without the value
// tree. The record itself stays an object of type T.
template <class T>
class CRecordTextReader final : public IObject, public IJsonTextReader {
public:
    explicit CRecordTextReader(T& record) : record(record) { }

    void ToJson(Json::Value& value, bool onlyModified) override { record.ToJson(value, onlyModified); }
    void FromJson(const Json::Value& value) override { record.FromJson(value); }
    EJsonFlatRead ReadJsonText(std::string_view text, const SJsonFlatLimits& limits) override
    {
        return ReadRecordJsonText(record, text, limits);
    }

private:
    T& record;
};

} // namespace Iot
