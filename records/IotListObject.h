// A list of records that travels as one JSON array.
#pragma once

#include <algorithm>
#include <cstddef>
#include <exception>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <json/value.h>

#include "ConversionError.h"
#include "IotObject.h"
#include "JsonFlatList.h"
#include "JsonText.h"

namespace Iot {

// An ordered sequence of records of type T that is at the same time an
// IObject. Appending copies (or moves) a record in; a record registers its
// fields at its own address whenever it is made, copied or moved, so no
// registry ever points into freed storage. Moving a whole list keeps every
// record where it is.
template <class T>
class CFlatListReader;

template <class T>
class IotListObject : public std::vector<T>,
                      public IObject,
                      public IJsonTextWriter,
                      public IJsonTextReader,
                      public IJsonFlatListField {
public:
    using Base = std::vector<T>;

    IotListObject() = default;
    IotListObject(const IotListObject& other)
        : Base(other), IObject(), IJsonTextWriter(), IJsonTextReader(), IJsonFlatListField()
    {
        onlyModified = other.onlyModified;
    }
    IotListObject(IotListObject&& other) noexcept
        : Base(std::move(other)), IObject(), IJsonTextWriter(), IJsonTextReader(), IJsonFlatListField()
    {
        onlyModified = other.onlyModified;
    }
    IotListObject& operator=(const IotListObject& other)
    {
        if (this != &other) {
            Base::operator=(other);
            onlyModified = other.onlyModified;
        }
        return *this;
    }
    IotListObject& operator=(IotListObject&& other) noexcept
    {
        if (this != &other) {
            Base::operator=(std::move(other));
            onlyModified = other.onlyModified;
        }
        return *this;
    }
    ~IotListObject() override = default;

    // Appends one JSON value per record to `target`; a record that writes
    // nothing leaves a null element. An empty list leaves `target` untouched
    // (so it stays null). A target that is neither null nor an array has no
    // place for elements and is left alone.
    void ToJson(Json::Value& target, bool modifiedOnly) override
    {
        if (!target.isNull() && !target.isArray())
            return;
        for (T& record : *this) {
            Json::Value& slot = target.append(Json::Value());
            record.ToJson(slot, modifiedOnly);
        }
    }

    // The text of what ToJson writes into a null value: one element per
    // record ("null" for a record that writes nothing); "null" for an empty
    // list.
    bool WriteJsonText(std::string& out, bool modifiedOnly) override
    {
        if (this->empty()) {
            out += "null";
            return false;
        }
        out += '[';
        bool first = true;
        for (T& record : *this) {
            if (!first)
                out += ',';
            first = false;
            if constexpr (std::is_base_of_v<IJsonTextWriter, T>)
                record.WriteJsonText(out, modifiedOnly);
            else
                WriteObjectJsonText(record, out, modifiedOnly);
        }
        out += ']';
        return true;
    }

    // What FromJson appends for the parsed text, read in one pass without
    // the value tree when the text is an array of objects of scalar members
    // (a list answer's usual shape; a member that the records do not read
    // may hold anything, which is passed over) and the records read the
    // registry's way, the elements counted and the tree estimated within
    // `limits` as they are read. Anything but Read leaves the list as it
    // was: a text past a bound, or any other text (the library's way gives
    // those their own result). An element that the records cannot take, in
    // a text that the library's way reads, throws what FromJson throws, the
    // records before it appended, as FromJson leaves them.
    EJsonFlatRead ReadJsonText(std::string_view text, const SJsonFlatLimits& limits) override
    {
        if constexpr (!kReadsByRegistry<T>) {
            return EJsonFlatRead::LibraryWay;
        } else {
            const size_t before = this->size();
            // Every record of the list reads the members that a fresh one
            // reads.
            const T fresh{};
            CFlatListReaders lists(fresh);
            const EJsonFlatRead read = ReadJsonFlatArray(
                text, limits,
                [this](const SJsonFlatMember* members, size_t count) {
                    T& record = this->emplace_back();
                    try {
                        record.FromFlatMembers(members, count);
                    } catch (...) {
                        this->pop_back();
                        throw;
                    }
                },
                [this](size_t more) { MakeRoomFor(more); },
                [&fresh](std::string_view name) { return fresh.MemberUse(name); }, lists.Function());
            if (read != EJsonFlatRead::Read)
                this->erase(this->begin() + static_cast<std::ptrdiff_t>(before), this->end());
            return read;
        }
    }

    // A reader of an array of these records that a record's member holds,
    // for the one pass of the record's text.
    std::unique_ptr<IJsonFlatNested> NewFlatListReader() const override
    {
        if constexpr (!kReadsByRegistry<T>)
            return nullptr;
        else
            return std::make_unique<CFlatListReader<T>>();
    }

    // ReadJsonText without bounds: whether the text was read.
    bool ReadJsonText(std::string_view text) { return ReadJsonText(text, SJsonFlatLimits{}) == EJsonFlatRead::Read; }

    // Appends one record per element of an array, after the records already
    // held. Anything but an array appends nothing. An element that a record
    // cannot read (neither an object nor null) throws; the records appended
    // before it stay.
    void FromJson(const Json::Value& source) override
    {
        if (!source.isArray())
            return;
        MakeRoom(source.size());
        // `number`: the element's, from 1.
        auto append = [this](const Json::Value& element, size_t number) {
            // A record reads only an object (or null, which gives nothing).
            if (!element.isObject() && !element.isNull())
                throw CConversionError(EConversion::ElementNotAnObject, {}, number);
            T& record = this->emplace_back();
            try {
                record.FromJson(element);
            } catch (...) {
                this->pop_back();
                throw;
            }
        };
        // In index order, walked rather than looked up index by index; an
        // index that a built array skips reads as null.
        Json::ArrayIndex next = 0;
        for (auto it = source.begin(); it != source.end(); ++it, ++next) {
            for (; next < it.index(); ++next)
                append(Json::Value::nullSingleton(), size_t{next} + 1);
            append(*it, size_t{next} + 1);
        }
    }

private:
    // Room for `count` more records, in one step.
    void MakeRoom(size_t count)
    {
        const size_t needed = this->size() + count;
        if (this->capacity() < needed)
            this->reserve(std::max(needed, 2 * this->capacity()));
    }

    // Room for the `likely` more records that an estimate expects, and a
    // thirty-second more for its error, when the list has less; an
    // estimate within the room held leaves it as it is.
    void MakeRoomFor(size_t likely)
    {
        if (this->capacity() - this->size() < likely)
            this->reserve(this->size() + likely + likely / 32);
    }
};

// Reads the array of a record's list field in the one pass: each element
// into a record held here, in order, until one that FromJson of the list
// stops at (no object, or a value its record cannot take), which is kept
// and thrown when the records read before it are handed to the list.
template <class T>
class CFlatListReader final : public IJsonFlatNested {
public:
    EJsonFlatUse MemberUse(std::string_view name) const override { return fresh.MemberUse(name); }

    void Begin() override
    {
        held.clear();
        failure = nullptr;
    }

    void Element(const SJsonFlatMember* members, size_t count) override
    {
        if (failure)
            return;
        try {
            T& record = held.emplace_back();
            try {
                record.FromFlatMembers(members, count);
            } catch (...) {
                held.pop_back();
                throw;
            }
        } catch (...) {
            failure = std::current_exception();
        }
    }

    void NotAnObject(size_t number) override
    {
        if (!failure)
            failure = std::make_exception_ptr(CConversionError(EConversion::ElementNotAnObject, {}, number));
    }

    void Room(size_t more) override
    {
        if (!failure && held.capacity() - held.size() < more)
            held.reserve(held.size() + more + more / 32);
    }

    void HandTo(IObject& field) override
    {
        auto& list = dynamic_cast<IotListObject<T>&>(field);
        if (list.empty()) {
            // Moving the whole vector keeps every record where it is.
            static_cast<std::vector<T>&>(list) = std::move(held);
        } else {
            list.insert(list.end(), std::make_move_iterator(held.begin()), std::make_move_iterator(held.end()));
        }
        held.clear();
        if (failure)
            std::rethrow_exception(std::exchange(failure, nullptr));
    }

private:
    const T fresh{};
    std::vector<T> held;
    std::exception_ptr failure;
};

// Whether T is a list of records (its answer is read into the list, after
// what the list holds).
template <class T>
inline constexpr bool kIsRecordList = false;
template <class T>
inline constexpr bool kIsRecordList<IotListObject<T>> = true;

} // namespace Iot
