// Machinery shared by every record: each record is defined once, by a field
// list macro F(keyFlag, memberType, name, CamelName), from which its members,
// registration, copy and move constructors, assignments and setters are all
// generated. The fields of a record type are registered once, in a layout
// that every object of the type shares (the first object builds it); every
// constructor, a copy's or a move's too, registers the object through it,
// so no registry ever points into another object.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

#include "IotDate.h"
#include "IotObject.h"

// The field tables are laid out by hand.
// clang-format off
namespace Iot {

template <class T>
class IotListObject;

namespace detail {

// The type code that belongs to a member type; a member type without a code
// does not compile.
template <class T>
struct FieldCode;
template <> struct FieldCode<int32_t> { static constexpr int value = VarType::Int; };
template <> struct FieldCode<uint32_t> { static constexpr int value = VarType::UInt; };
template <> struct FieldCode<int64_t> { static constexpr int value = VarType::Int64; };
template <> struct FieldCode<int16_t> { static constexpr int value = VarType::Short; };
template <> struct FieldCode<char> { static constexpr int value = VarType::Char; };
template <> struct FieldCode<float> { static constexpr int value = VarType::Float; };
template <> struct FieldCode<double> { static constexpr int value = VarType::Double; };
template <> struct FieldCode<std::string> { static constexpr int value = VarType::String; };
template <> struct FieldCode<CDate> { static constexpr int value = VarType::Date; };
template <> struct FieldCode<CTime> { static constexpr int value = VarType::Time; };
template <> struct FieldCode<CDateTime> { static constexpr int value = VarType::DateTime; };
template <class R> struct FieldCode<IotListObject<R>> { static constexpr int value = VarType::List; };

// The address a field is registered under: nested objects and lists are
// registered through their IObject part, which need not sit at the member's
// own address.
template <class T>
void* FieldAddress(T& member) {
    if constexpr (std::is_base_of_v<IObject, T>) {
        return static_cast<void*>(static_cast<IObject*>(&member));
    } else {
        return static_cast<void*>(&member);
    }
}

// Setters take scalars, texts and date-time values by value, lists by
// reference to const.
template <class T>
using SetterArg = std::conditional_t<std::is_base_of_v<IObject, T>, const T&, T>;

} // namespace detail
} // namespace Iot

#define TARN_FIELD_MEMBER(K, T, N, C) T N{};
#define TARN_FIELD_COPY_INIT(K, T, N, C) , N(other.N)
#define TARN_FIELD_MOVE_INIT(K, T, N, C) , N(std::move(other.N))
#define TARN_FIELD_ASSIGN(K, T, N, C) N = other.N;
#define TARN_FIELD_MOVE_ASSIGN(K, T, N, C) N = std::move(other.N);
#define TARN_FIELD_REGISTER(K, T, N, C) \
    fields.Add(this, K, #N, ::Iot::detail::FieldAddress(N), ::Iot::detail::FieldCode<T>::value);
#define TARN_FIELD_SETTER(K, T, N, C)                          \
    void Set##C(::Iot::detail::SetterArg<T> value) {           \
        N = std::move(value);                                  \
        MarkModified(::Iot::detail::FieldAddress(N));          \
    }

// The part every record shares: public members in field order, the copy
// and move constructors (values and mask taken, fields registered anew),
// the assignments (values and mask taken, own registry and only-modified
// flag kept) and the virtual destructor. The record's own default
// constructor calls RegisterFields() once its table name (if any) is set.
#define TARN_RECORD_BODY(Name, Base, FIELDS)                              \
public:                                                                   \
    FIELDS(TARN_FIELD_MEMBER)                                             \
    Name(const Name& other) : Base(other) FIELDS(TARN_FIELD_COPY_INIT) {  \
        RegisterFields();                                                 \
    }                                                                     \
    Name(Name&& other) noexcept                                           \
        : Base(std::move(other)) FIELDS(TARN_FIELD_MOVE_INIT) {           \
        RegisterFields();                                                 \
    }                                                                     \
    Name& operator=(const Name& other) {                                  \
        if (this != &other) {                                             \
            Base::operator=(other);                                       \
            FIELDS(TARN_FIELD_ASSIGN)                                     \
        }                                                                 \
        return *this;                                                     \
    }                                                                     \
    Name& operator=(Name&& other) noexcept {                              \
        if (this != &other) {                                             \
            Base::operator=(std::move(other));                            \
            FIELDS(TARN_FIELD_MOVE_ASSIGN)                                \
        }                                                                 \
        return *this;                                                     \
    }                                                                     \
    ~Name() override = default;                                           \
                                                                          \
private:                                                                  \
    /* The first object of the type builds the layout (thread-safe);     \
       every object then registers through it. */                         \
    void RegisterFields() {                                               \
        static const ::Iot::CFieldLayout layout = [this] {                \
            ::Iot::CFieldLayout fields;                                   \
            FIELDS(TARN_FIELD_REGISTER)                                   \
            return fields;                                                \
        }();                                                              \
        UseLayout(layout);                                                \
    }                                                                     \
                                                                          \
public:

// A request or answer record: derived directly from IIotObject, every field
// with a setter.
#define TARN_REQUEST_RECORD(Name, FIELDS)              \
    class Name : public ::Iot::IIotObject {            \
        TARN_RECORD_BODY(Name, ::Iot::IIotObject, FIELDS) \
        Name() { RegisterFields(); }                   \
        FIELDS(TARN_FIELD_SETTER)                      \
    };
// clang-format on
