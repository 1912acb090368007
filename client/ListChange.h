// What a request does to the host's lists: the table's row says which kind
// of list and how (EListUse); the request's body says which list of the
// kind and how many records, read through the body's own type when the
// request is compiled. A body type tells what it can by an overload of
// ListNamedBy (the list it names) or RecordsChangedBy (the records it adds
// or deletes); every other body tells nothing.
#pragma once

#include <concepts>
#include <cstddef>
#include <optional>
#include <type_traits>

#include "HostLists.h"
#include "Records.h"
#include "RequestTable.h"

namespace Iot {

// A new linkage rule joins the rules of its source property.
inline SHostList ListNamedBy(const SAddLinkUi& rule)
{
    return LinkRulesOf(rule.ui_dev_id, rule.ui_prop_id);
}

// A phone operation adds its phones (op_type 0) or deletes them (1); any
// other operation does not tell.
inline std::optional<long> RecordsChangedBy(const SOpPhoneParam& op)
{
    const auto count = static_cast<long>(op.phones.size());
    if (op.op_type == 0)
        return count;
    if (op.op_type == 1)
        return -count;
    return std::nullopt;
}

template <class Body>
concept NamesItsList = requires(const Body& body)
{
    {
        ListNamedBy(body)
        } -> std::same_as<SHostList>;
};
template <class Body>
concept CountsItsRecords = requires(const Body& body)
{
    {
        RecordsChangedBy(body)
        } -> std::same_as<std::optional<long>>;
};

// Whether a body of type Body tells all that `request` needs it to: the
// records of an operation that adds or deletes as its body says, and the
// rule list of a request that adds to or deletes from one property's rules.
// A request method whose body does not tell does not compile.
template <class Body>
constexpr bool TellsItsChange(const SRequestInfo& request)
{
    if (request.use == EListUse::AddsOrDeletes && !CountsItsRecords<Body>)
        return false;
    const bool counted = request.use == EListUse::AddsOne || request.use == EListUse::DeletesOne ||
        request.use == EListUse::AddsOrDeletes;
    return !(counted && request.list == EHostList::LinkRules && !NamesItsList<Body>);
}

// What the host's acceptance of `request` with the body `body` (null: none)
// does to the lists.
template <class Body>
SListChange ListChangeOf(const SRequestInfo& request, const Body* body)
{
    if (!request.list || request.use == EListUse::None || request.use == EListUse::Reads)
        return {};
    const EHostList kind = *request.list;
    std::optional<SHostList> list;
    if (kind != EHostList::LinkRules) {
        list = SHostList{kind};
    } else if constexpr (NamesItsList<Body>) {
        if (body != nullptr)
            list = ListNamedBy(*body);
    }
    std::optional<long> records;
    if (request.use == EListUse::AddsOne) {
        records = 1;
    } else if (request.use == EListUse::DeletesOne) {
        records = -1;
    } else if constexpr (CountsItsRecords<Body>) {
        if (request.use == EListUse::AddsOrDeletes && body != nullptr)
            records = RecordsChangedBy(*body);
    }
    if (!list || !records)
        return {kind, std::nullopt, 0};
    return {kind, list, *records};
}

inline SListChange ListChangeOf(const SRequestInfo& request, std::nullptr_t)
{
    return ListChangeOf(request, static_cast<const IObject*>(nullptr));
}

} // namespace Iot
