#include "IotObject.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string_view>

#include <json/reader.h>

#include "ConversionError.h"
#include "IotDate.h"
#include "JsonFlatList.h"
#include "JsonText.h"
#include "NumText.h"
#include "NumberText.h"

namespace Iot {
namespace {

// Equal when the letters A to Z are compared without regard to case; other
// bytes (GBK text among them) must match exactly.
bool EqualNoCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z')
            x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// Appends a field to `vars` unless a field of its name (letters compared
// without case) is there already; the field's modified bit follows from its
// place. True when it was added.
bool AppendVar(std::vector<SVar>& vars, int keyFlag, const char* name, void* address, int type)
{
    std::string key = name ? name : "";
    for (const SVar& var : vars)
        if (EqualNoCase(var.name, key))
            return false;
    const size_t n = vars.size();
    const uint64_t bit = n < 64 ? (uint64_t{1} << n) : 0;
    vars.emplace_back(keyFlag, std::move(key), address, type, bit);
    return true;
}

// The first word of a text (leading white space skipped), as a stream's
// string extraction gives it; `pos` moves past it.
std::string_view NextWord(std::string_view text, size_t& pos)
{
    while (pos < text.size() && Tarn::IsWhiteSpace(text[pos]))
        ++pos;
    size_t start = pos;
    while (pos < text.size() && !Tarn::IsWhiteSpace(text[pos]))
        ++pos;
    return text.substr(start, pos - start);
}

// A number that the field's type cannot hold fails the whole conversion,
// like a value of the wrong type: a field silently left as it was (0 in a
// fresh record) would make later commands address the wrong row.
[[noreturn]] void ThrowOutOfRange(const std::string& name)
{
    throw CConversionError(EConversion::OutOfRange, name);
}

// An integer field from a JSON real: the double truncated toward zero.
template <typename T>
void TakeTruncated(double d, T& field, const std::string& name)
{
    if (!std::isfinite(d))
        ThrowOutOfRange(name);
    double t = std::trunc(d);
    // Both limits are exact in a double: -2^(n-1) and 2^(n-1).
    constexpr double lo = static_cast<double>(std::numeric_limits<T>::min());
    constexpr double hi = -lo;
    if (t < lo || t >= hi)
        ThrowOutOfRange(name);
    field = static_cast<T>(t);
}

template <typename T>
void ReadInteger(const Json::Value& member, void* address, const std::string& name)
{
    T& field = *static_cast<T*>(address);
    switch (member.type()) {
    case Json::realValue:
        TakeTruncated(member.asDouble(), field, name);
        return;
    case Json::intValue: {
        const Json::Int64 v = member.asInt64();
        if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max())
            ThrowOutOfRange(name);
        field = static_cast<T>(v);
        return;
    }
    case Json::uintValue: {
        const Json::UInt64 v = member.asUInt64();
        if (v > static_cast<Json::UInt64>(std::numeric_limits<T>::max()))
            ThrowOutOfRange(name);
        field = static_cast<T>(v);
        return;
    }
    default:
        // A text without a number keeps the field; a number text beyond
        // the type's range fails.
        Tarn::SIntegerForm form = Tarn::kStreamInteger;
        form.min = std::numeric_limits<T>::min();
        form.max = std::numeric_limits<T>::max();
        const Tarn::SIntegerRead read = Tarn::ReadInteger(JsonValueAsString(member, name), form);
        if (read.result == Tarn::ENumberRead::OutOfRange)
            ThrowOutOfRange(name);
        if (read.result == Tarn::ENumberRead::Taken)
            field = static_cast<T>(read.value);
    }
}

template <typename T>
void ReadReal(const Json::Value& member, void* address, const std::string& name)
{
    // A text without a number keeps the field; one beyond the type's range
    // fails (one too small for the type is zero).
    const Tarn::SRealRead<T> read = Tarn::ReadReal<T>(JsonValueAsString(member, name), Tarn::kStreamReal);
    if (read.result == Tarn::ENumberRead::OutOfRange)
        ThrowOutOfRange(name);
    if (read.result == Tarn::ENumberRead::Taken)
        *static_cast<T*>(address) = read.value;
}

// An unsigned field: numbers from 0 to 2^32 - 1 (reals truncated toward
// zero) and booleans; a number outside fails like the other integer fields,
// and so does a text or a container (which the library's value does not
// convert).
void ReadUInt(const Json::Value& member, void* address, const std::string& name)
{
    uint32_t& field = *static_cast<uint32_t*>(address);
    switch (member.type()) {
    case Json::intValue: {
        const Json::Int64 v = member.asInt64();
        if (v < 0 || v > Json::Int64{UINT32_MAX})
            ThrowOutOfRange(name);
        field = static_cast<uint32_t>(v);
        return;
    }
    case Json::uintValue: {
        const Json::UInt64 v = member.asUInt64();
        if (v > UINT32_MAX)
            ThrowOutOfRange(name);
        field = static_cast<uint32_t>(v);
        return;
    }
    case Json::realValue: {
        const double d = member.asDouble();
        if (!(d >= 0 && d <= static_cast<double>(UINT32_MAX)))
            ThrowOutOfRange(name);
        field = static_cast<uint32_t>(d);
        return;
    }
    case Json::nullValue:
        field = 0;
        return;
    case Json::booleanValue:
        field = member.asBool() ? 1 : 0;
        return;
    case Json::stringValue:
        throw CConversionError(EConversion::TextForNumber, name);
    default:
        break;
    }
    JsonValueAsString(member, name); // an array or an object: throws
}

// Reads one member into the field of code `type` at `address`; false when
// nothing was taken.
bool ReadField(const Json::Value& member, int type, void* address, const std::string& name)
{
    switch (type) {
    case Int:
        ReadInteger<int32_t>(member, address, name);
        break;
    case UInt:
        ReadUInt(member, address, name);
        break;
    case Int64:
        ReadInteger<int64_t>(member, address, name);
        break;
    case Short:
        ReadInteger<int16_t>(member, address, name);
        break;
    case Char: {
        std::string text = JsonValueAsString(member, name);
        size_t pos = 0;
        while (pos < text.size() && Tarn::IsWhiteSpace(text[pos]))
            ++pos;
        if (pos < text.size())
            *static_cast<char*>(address) = text[pos];
        break;
    }
    case Float:
        ReadReal<float>(member, address, name);
        break;
    case Double:
        ReadReal<double>(member, address, name);
        break;
    case String:
        *static_cast<std::string*>(address) = JsonValueAsString(member, name);
        break;
    case Date: {
        std::string text = JsonValueAsString(member, name);
        size_t pos = 0;
        static_cast<CDate*>(address)->Parse(std::string(NextWord(text, pos)));
        break;
    }
    case Time: {
        std::string text = JsonValueAsString(member, name);
        size_t pos = 0;
        static_cast<CTime*>(address)->Parse(std::string(NextWord(text, pos)));
        break;
    }
    case DateTime: {
        std::string text = JsonValueAsString(member, name);
        size_t pos = 0;
        std::string joined(NextWord(text, pos));
        joined += ' ';
        joined += NextWord(text, pos);
        static_cast<CDateTime*>(address)->Parse(joined);
        break;
    }
    case Object:
    case List:
        try {
            static_cast<IObject*>(address)->FromJson(member);
        } catch (const CConversionError& e) {
            // A nested record's place that holds no object: named here.
            if (e.Kind() == EConversion::NotAnObject && e.Member().empty())
                throw CConversionError(EConversion::NotAnObject, name);
            throw;
        }
        break;
    default:
        return false;
    }
    return true;
}

template <typename T>
std::string DecimalText(T value)
{
    std::string out;
    detail::AppendInteger(out, value);
    return out;
}

// The JSON value of the field of code `type` at `address`.
Json::Value FieldValue(int type, const void* address, bool onlyModified)
{
    switch (type) {
    case Int:
        return Json::Value(static_cast<Json::Int>(*static_cast<const int32_t*>(address)));
    case UInt:
        return Json::Value(static_cast<Json::UInt>(*static_cast<const uint32_t*>(address)));
    case Int64:
        return Json::Value(DecimalText(*static_cast<const int64_t*>(address)));
    case Short:
        return Json::Value(DecimalText(*static_cast<const int16_t*>(address)));
    case Char:
        return Json::Value(std::string(1, *static_cast<const char*>(address)));
    case Float:
        return Json::Value(static_cast<double>(*static_cast<const float*>(address)));
    case Double:
        return Json::Value(*static_cast<const double*>(address));
    case String:
        return Json::Value(*static_cast<const std::string*>(address));
    case Date:
        return Json::Value(static_cast<const CDate*>(address)->Format());
    case Time:
        return Json::Value(static_cast<const CTime*>(address)->Format());
    case DateTime:
        return Json::Value(static_cast<const CDateTime*>(address)->Format());
    case Object:
    case List: {
        Json::Value nested;
        static_cast<IObject*>(const_cast<void*>(address))->ToJson(nested, onlyModified);
        return nested;
    }
    default:
        return Json::Value();
    }
}

// The text of one field's value: what JsonWriteCompact makes of FieldValue.
// False when that value is null.
bool WriteFieldText(std::string& out, int type, const void* address, bool onlyModified)
{
    switch (type) {
    case Int:
        detail::AppendInteger(out, *static_cast<const int32_t*>(address));
        return true;
    case UInt:
        detail::AppendInteger(out, *static_cast<const uint32_t*>(address));
        return true;
    case Int64:
        // Digits and a sign need no escape.
        out += '"';
        detail::AppendInteger(out, *static_cast<const int64_t*>(address));
        out += '"';
        return true;
    case Short:
        out += '"';
        detail::AppendInteger(out, *static_cast<const int16_t*>(address));
        out += '"';
        return true;
    case Char:
        AppendJsonString(out, std::string_view(static_cast<const char*>(address), 1));
        return true;
    case Float:
        AppendJsonReal(out, static_cast<double>(*static_cast<const float*>(address)));
        return true;
    case Double:
        AppendJsonReal(out, *static_cast<const double*>(address));
        return true;
    case String:
        AppendJsonString(out, *static_cast<const std::string*>(address));
        return true;
    case Date:
        AppendJsonString(out, static_cast<const CDate*>(address)->Format());
        return true;
    case Time:
        AppendJsonString(out, static_cast<const CTime*>(address)->Format());
        return true;
    case DateTime:
        AppendJsonString(out, static_cast<const CDateTime*>(address)->Format());
        return true;
    case Object:
    case List:
        return WriteObjectJsonText(*static_cast<IObject*>(const_cast<void*>(address)), out, onlyModified);
    default:
        out += "null";
        return false;
    }
}

// Orders the written fields (indices into `vars`) as the members of a JSON
// object are kept: ascending byte order of the names, a prefix first. Fields
// of equal name keep their registration order.
void SortByName(const SVar* vars, size_t* order, size_t n)
{
    auto less = [vars](size_t a, size_t b) { return vars[a].name < vars[b].name; };
    if (n > 32) {
        std::stable_sort(order, order + n, less);
        return;
    }
    for (size_t i = 1; i < n; ++i) {
        const size_t index = order[i];
        size_t j = i;
        for (; j > 0 && less(index, order[j - 1]); --j)
            order[j] = order[j - 1];
        order[j] = index;
    }
}

// The longest text of a scalar field's value: a number, a quoted number,
// an escaped character or a quoted date and time.
constexpr size_t kMaxScalarText = 32;

void AppendFixed6(std::string& out, double value)
{
    // printf "%f": fixed notation with six decimals, independent of the locale.
    char buf[400];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 6);
    if (ec == std::errc())
        out.append(buf, ptr);
}

} // namespace

std::string IObject::ToJsonString(bool onlyModified)
{
    std::string text;
    WriteObjectJsonText(*this, text, onlyModified || this->onlyModified);
    if (text == "null")
        return {};
    return text;
}

bool WriteObjectJsonText(IObject& object, std::string& out, bool onlyModified)
{
    if (auto* direct = dynamic_cast<IJsonTextWriter*>(&object))
        return direct->WriteJsonText(out, onlyModified);
    Json::Value value;
    object.ToJson(value, onlyModified);
    out += JsonWriteCompact(value);
    return !value.isNull();
}

void IObject::FromJsonString(std::string text)
{
    FromJsonStringChecked(*this, text);
}

bool FromJsonStringChecked(IObject& object, const std::string& text)
{
    if (auto* direct = dynamic_cast<IJsonTextReader*>(&object);
        direct != nullptr && direct->ReadJsonText(text, SJsonFlatLimits{}) == EJsonFlatRead::Read)
        return true;
    return ParseJsonText(object, text);
}

bool ParseJsonText(IObject& object, const std::string& text)
{
    Json::Value root;
    try {
        // Default features: comments allowed, any root. Read in place: the
        // reader's string overload first copies the whole text.
        Json::Reader reader;
        if (!reader.parse(text.data(), text.data() + text.size(), root, false))
            return false;
    } catch (const Json::Exception&) {
        // The reader throws for nesting beyond its depth limit.
        return false;
    }
    try {
        object.FromJson(root);
    } catch (const Json::Exception&) {
        // Conversion errors leave the core as CConversionError only, in the
        // operator's words: the library's own wording goes no further.
        throw CConversionError(EConversion::Unconvertible, std::string());
    }
    return true;
}

// ---- the registry ------------------------------------------------------------

void CFieldLayout::Add(const IIotObject* object, int keyFlag, const char* name, const void* address, int type)
{
    if (AppendVar(vars, keyFlag, name, nullptr, type))
        offsets.push_back(static_cast<const char*>(address) - reinterpret_cast<const char*>(object));
}

std::vector<SVar> IIotObject::SRegistry::Entries() const
{
    std::vector<SVar> entries;
    entries.reserve(size);
    for (size_t i = 0; i < size; ++i)
        entries.emplace_back(vars[i].keyFlag, vars[i].name, Address(i), vars[i].type, vars[i].bit);
    return entries;
}

IIotObject::SRegistry IIotObject::Registry() const
{
    SRegistry registry;
    if (ownVars) {
        registry.vars = ownVars->data();
        registry.size = ownVars->size();
    } else if (layout != nullptr) {
        registry.vars = layout->vars.data();
        registry.offsets = layout->offsets.data();
        registry.size = layout->vars.size();
        // The fields belong to this object; the registry only names them.
        registry.base = reinterpret_cast<char*>(const_cast<IIotObject*>(this));
    }
    return registry;
}

void IIotObject::UseLayout(const CFieldLayout& fields)
{
    if (layout == nullptr && !ownVars) {
        layout = &fields;
        return;
    }
    char* base = reinterpret_cast<char*>(this);
    for (size_t i = 0; i < fields.vars.size(); ++i) {
        const SVar& var = fields.vars[i];
        AddVar(var.keyFlag, var.name.c_str(), base + fields.offsets[i], var.type);
    }
}

std::vector<SVar>& IIotObject::OwnVars()
{
    if (!ownVars) {
        ownVars = std::make_unique<std::vector<SVar>>(Registry().Entries());
        layout = nullptr;
    }
    return *ownVars;
}

// ---- JSON ----------------------------------------------------------------------

void IIotObject::ToJson(Json::Value& value, bool onlyModified)
{
    if (!value.isNull() && !value.isObject())
        return; // nowhere to put members
    const SRegistry registry = Registry();
    for (size_t i = 0; i < registry.size; ++i) {
        const SVar& var = registry.vars[i];
        void* address = registry.Address(i);
        if (!WritesField(var, address, onlyModified))
            continue;
        Json::Value& member = value[var.name];
        if (!member.isNull())
            continue; // the first writer of a key wins
        member = FieldValue(var.type, address, onlyModified);
    }
}

bool IIotObject::WritesField(const SVar& var, const void* address, bool onlyModified)
{
    if (var.type < Int || var.type > List)
        return false;
    if (onlyModified && !IsModified(var.name))
        return false;
    return address != nullptr;
}

bool IIotObject::WriteJsonText(std::string& out, bool onlyModified)
{
    const SRegistry registry = Registry();
    constexpr size_t kInline = 64;
    size_t inlineOrder[kInline];
    std::vector<size_t> heapOrder;
    size_t* order = inlineOrder;
    if (registry.size > kInline) {
        heapOrder.resize(registry.size);
        order = heapOrder.data();
    }
    size_t n = 0;
    for (size_t i = 0; i < registry.size; ++i)
        if (WritesField(registry.vars[i], registry.Address(i), onlyModified))
            order[n++] = i;
    if (n == 0) {
        out += "null";
        return false;
    }
    SortByName(registry.vars, order, n);
    // A record of scalars and texts is written into room made for all of
    // it at once: grown as it is written, a long text (an SQL script) would
    // be held twice over each time the output moves.
    size_t room = 2;
    for (size_t i = 0; i < n && room != 0; ++i) {
        const SVar& var = registry.vars[order[i]];
        if (var.type == Object || var.type == List)
            room = 0; // a nested object makes its own room
        else
            room += JsonStringSize(var.name) + 2 +
                (var.type == String ? JsonStringSize(*static_cast<const std::string*>(registry.Address(order[i])))
                                    : kMaxScalarText);
    }
    if (room != 0)
        out.reserve(out.size() + room);
    out += '{';
    for (size_t i = 0; i < n;) {
        // Fields of one name make one member; as in ToJson, the first of
        // them whose value is not null wins.
        const std::string& name = registry.vars[order[i]].name;
        size_t end = i + 1;
        while (end < n && registry.vars[order[end]].name == name)
            ++end;
        if (i > 0)
            out += ',';
        AppendJsonString(out, name);
        out += ':';
        const size_t valueStart = out.size();
        for (size_t k = i; k < end; ++k) {
            out.resize(valueStart);
            const size_t index = order[k];
            if (WriteFieldText(out, registry.vars[index].type, registry.Address(index), onlyModified))
                break;
        }
        i = end;
    }
    out += '}';
    return true;
}

template <class F>
void IIotObject::ReadFields(F read)
{
    const SRegistry registry = Registry();
    for (size_t i = 0; i < registry.size; ++i) {
        const SVar& var = registry.vars[i];
        void* address = registry.Address(i);
        if (var.type < Int || var.type > List || address == nullptr)
            continue;
        if (read(var, address))
            modifiedMask |= var.bit;
    }
}

void IIotObject::FromJson(const Json::Value& value)
{
    // Null reads as an object without members. Any other kind in the place
    // of a record is a malformed answer, never an empty success.
    if (value.isNull())
        return;
    if (!value.isObject())
        throw CConversionError(EConversion::NotAnObject, {});
    ReadFields([&value](const SVar& var, void* address) {
        const Json::Value* member = value.find(var.name.data(), var.name.data() + var.name.size());
        return member != nullptr && !member->isNull() && ReadField(*member, var.type, address, var.name);
    });
}

void IIotObject::FromFlatMembers(const SJsonFlatMember* members, size_t count)
{
    ReadFields([members, count](const SVar& var, void* address) {
        const SJsonFlatMember* member = FindLastMember(members, count, var.name);
        if (member == nullptr || member->type == Json::nullValue)
            return false;
        if (member->nested != nullptr && var.type == List) {
            // An array that the pass read into records: appended as
            // FromJson of the array appends them.
            member->nested->HandTo(*static_cast<IObject*>(address));
            return true;
        }
        if (var.type == String && member->type == Json::stringValue) {
            // What JsonValueAsString gives, without the value's own copy.
            static_cast<std::string*>(address)->assign(JsonStringHeld(member->text));
            return true;
        }
        return ReadField(member->AsValue(), var.type, address, var.name);
    });
}

EJsonFlatUse IIotObject::MemberUse(std::string_view name) const
{
    const SRegistry registry = Registry();
    for (size_t i = 0; i < registry.size; ++i) {
        const SVar& var = registry.vars[i];
        if (var.name == name && var.type >= Int && var.type <= List)
            return var.type == Object || var.type == List ? EJsonFlatUse::Whole : EJsonFlatUse::Scalar;
    }
    return EJsonFlatUse::Unread;
}

std::unique_ptr<IJsonFlatNested> IIotObject::NewFlatListReader(std::string_view name) const
{
    const SRegistry registry = Registry();
    for (size_t i = 0; i < registry.size; ++i) {
        const SVar& var = registry.vars[i];
        if (var.name != name || var.type < Int || var.type > List)
            continue;
        // The first field of the name is the one that MemberUse tells.
        const auto* list = var.type == List
            ? dynamic_cast<const IJsonFlatListField*>(static_cast<const IObject*>(registry.Address(i)))
            : nullptr;
        return list != nullptr ? list->NewFlatListReader() : nullptr;
    }
    return nullptr;
}

IJsonFlatNested* CFlatListReaders::operator()(std::string_view name)
{
    for (auto& [madeFor, reader] : made)
        if (madeFor == name)
            return reader.get();
    made.emplace_back(std::string(name), record.NewFlatListReader(name));
    return made.back().second.get();
}

// ---- registry operations ---------------------------------------------------------

void IIotObject::SetVar(const SVar& var)
{
    const SRegistry registry = Registry();
    for (size_t i = 0; i < registry.size; ++i) {
        const SVar& own = registry.vars[i];
        if (!EqualNoCase(own.name, var.name))
            continue;
        if (own.type != var.type)
            return;
        modifiedMask |= own.bit;
        void* to = registry.Address(i);
        const void* from = var.address;
        if (to == nullptr || from == nullptr || to == from)
            return;
        switch (own.type) {
        case Int:
            *static_cast<int32_t*>(to) = *static_cast<const int32_t*>(from);
            break;
        case UInt:
            *static_cast<uint32_t*>(to) = *static_cast<const uint32_t*>(from);
            break;
        case Float:
            *static_cast<float*>(to) = *static_cast<const float*>(from);
            break;
        case Int64:
            *static_cast<int64_t*>(to) = *static_cast<const int64_t*>(from);
            break;
        case Double:
            *static_cast<double*>(to) = *static_cast<const double*>(from);
            break;
        case Short:
            *static_cast<int16_t*>(to) = *static_cast<const int16_t*>(from);
            break;
        case Char:
            *static_cast<char*>(to) = *static_cast<const char*>(from);
            break;
        case String:
            *static_cast<std::string*>(to) = *static_cast<const std::string*>(from);
            break;
        case Date:
            *static_cast<CDate*>(to) = *static_cast<const CDate*>(from);
            break;
        case Time:
            *static_cast<CTime*>(to) = *static_cast<const CTime*>(from);
            break;
        case DateTime:
            *static_cast<CDateTime*>(to) = *static_cast<const CDateTime*>(from);
            break;
        default:
            break; // nested objects and lists are not copied
        }
        return;
    }
}

void IIotObject::SetVars(const std::vector<SVar>& list)
{
    for (const SVar& var : list)
        SetVar(var);
}

std::vector<SVar>& IIotObject::GetVars()
{
    return OwnVars();
}

void IIotObject::CopyFrom(IIotObject& other, bool takeMask)
{
    if (&other == this) {
        // Iterate over a copy of the entries: SetVar may be overridden to
        // register more fields.
        SetVars(Registry().Entries());
    } else {
        SetVars(other.GetVars());
    }
    if (takeMask)
        modifiedMask = other.GetModifiedMask();
}

void IIotObject::MarkModified(void* address)
{
    const SRegistry registry = Registry();
    for (size_t i = 0; i < registry.size; ++i) {
        if (registry.Address(i) == address) {
            modifiedMask |= registry.vars[i].bit;
            return;
        }
    }
}

void IIotObject::SetAllModified(bool all)
{
    modifiedMask = all ? ~uint64_t{0} : 0;
}

uint64_t IIotObject::GetModifiedMask()
{
    return modifiedMask;
}

bool IIotObject::IsModified(std::string name)
{
    const SRegistry registry = Registry();
    for (size_t i = 0; i < registry.size; ++i)
        if (registry.vars[i].name == name)
            return (modifiedMask & registry.vars[i].bit) != 0;
    return false;
}

void IIotObject::SetModified(std::string name)
{
    const SRegistry registry = Registry();
    for (size_t i = 0; i < registry.size; ++i) {
        if (registry.vars[i].name == name) {
            modifiedMask |= registry.vars[i].bit;
            return;
        }
    }
}

void IIotObject::ClearModified(std::string name)
{
    const SRegistry registry = Registry();
    for (size_t i = 0; i < registry.size; ++i) {
        if (registry.vars[i].name == name) {
            modifiedMask &= ~registry.vars[i].bit;
            return;
        }
    }
}

std::string IIotObject::Dump()
{
    std::string out;
    const SRegistry registry = Registry();
    for (size_t i = 0; i < registry.size; ++i) {
        const SVar& var = registry.vars[i];
        if (var.type < Int || var.type > DateTime)
            continue;
        std::string value;
        const void* a = registry.Address(i);
        if (a != nullptr) {
            switch (var.type) {
            case Int:
                detail::AppendInteger(value, *static_cast<const int32_t*>(a));
                break;
            case UInt:
                detail::AppendInteger(value, *static_cast<const uint32_t*>(a));
                break;
            case Int64:
                detail::AppendInteger(value, *static_cast<const int64_t*>(a));
                break;
            case Short:
                detail::AppendInteger(value, *static_cast<const int16_t*>(a));
                break;
            case Char: {
                char c = *static_cast<const char*>(a);
                if (c != 0)
                    value.push_back(c);
                break;
            }
            case Float:
                AppendFixed6(value, *static_cast<const float*>(a));
                break;
            case Double:
                AppendFixed6(value, *static_cast<const double*>(a));
                break;
            case String:
                value = *static_cast<const std::string*>(a);
                break;
            case Date:
                value = static_cast<const CDate*>(a)->Format();
                break;
            case Time:
                value = static_cast<const CTime*>(a)->Format();
                break;
            case DateTime:
                value = static_cast<const CDateTime*>(a)->Format();
                break;
            default:
                break;
            }
        }
        out += '\n';
        out += var.name;
        out += " : ";
        out += value;
    }
    if (out.size() > 1)
        out.erase(0, 1);
    return out;
}

void IIotObject::AddVar(int keyFlag, const char* name, void* address, int type)
{
    AppendVar(OwnVars(), keyFlag, name, address, type);
}

} // namespace Iot
