// The request table and what a request does to the host's lists: the
// table's row for the kind of list and how, the body's own type for which
// list and how many records.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "IotClient.h"
#include "ListChange.h"
#include "Records.h"

using Iot::EAnswer;
using Iot::EHostList;
using Iot::EListUse;
using Iot::ERequest;
using Iot::RequestInfo;
using Iot::SHostList;
using Iot::SListChange;

namespace Iot {

// GoogleTest finds this printer by argument-dependent lookup, so it has to stay in the namespace
// of SListChange; elsewhere a failed EXPECT_EQ would not use it. An absent kind prints as -1 and
// an absent list as "none", which keeps both apart from a list whose ids are 0.
void PrintTo(const SListChange& change, std::ostream* os)
{
    *os << "{kind " << (change.kind ? static_cast<int>(*change.kind) : -1) << ", list ";
    if (change.list)
        *os << static_cast<int>(change.list->kind) << "/" << change.list->uiDevId << "/" << change.list->uiPropId;
    else
        *os << "none";
    *os << ", records " << change.records << "}";
}

} // namespace Iot

namespace {

// A request method whose body type cannot tell what the table says its
// request does to a list does not compile (the request methods assert it).
static_assert(Iot::TellsItsChange<Iot::SAddLinkUi>(RequestInfo(ERequest::AddLink)));
// The same body type is accepted for DelLink below: adding has to name the one rule list that
// grows, while deleting only drops what is known of the whole kind.
static_assert(!Iot::TellsItsChange<Iot::SResLinkDB>(RequestInfo(ERequest::AddLink)));
// With a body known only as IObject there is nowhere to take the rule list from; for AddDev below
// the table's row is enough, so there it passes.
static_assert(!Iot::TellsItsChange<Iot::IObject>(RequestInfo(ERequest::AddLink)));
static_assert(Iot::TellsItsChange<Iot::SOpPhoneParam>(RequestInfo(ERequest::OpPhone)));
static_assert(!Iot::TellsItsChange<Iot::SResPhoneDB>(RequestInfo(ERequest::OpPhone)));
static_assert(Iot::TellsItsChange<Iot::SResLinkDB>(RequestInfo(ERequest::DelLink)));
static_assert(Iot::TellsItsChange<Iot::IObject>(RequestInfo(ERequest::AddDev)));

// Builds a body in which only the operation type and the number of phones matter; the phone
// records stay default. Type 0 counts as adding and 1 as deleting, so (1, 3) gives -3 records,
// while 2 stands for a type that is neither. A negative count would turn into a huge size_t in
// resize.
Iot::SOpPhoneParam PhoneOperation(int opType, int phones)
{
    Iot::SOpPhoneParam op;
    op.SetOpType(opType);
    Iot::ListResPhoneDB list;
    list.resize(static_cast<size_t>(phones));
    op.SetPhones(list);
    return op;
}

TEST(RequestTableTest, ABodyTellsWhichListAndHowManyRecords)
{
    Iot::SAddLinkUi rule;
    rule.SetUiDevId(5);
    rule.SetUiPropId(7);
    // These bodies stay default-constructed, since the rows below expect nothing that depends on
    // their contents.
    const Iot::SResLinkDB ruleId;
    const Iot::SResIntfDB intf;
    const Iot::SResDevDB dev;
    const Iot::SResDevUiPropDB prop;
    const Iot::SOpPhoneParam addTwo = PhoneOperation(0, 2);
    const Iot::SOpPhoneParam deleteThree = PhoneOperation(1, 3);
    const Iot::SOpPhoneParam otherOperation = PhoneOperation(2, 1);
    // The expected change when the kind is known but the single list or the count is not: no list,
    // and 0 records.
    const auto all = [](EHostList kind) { return SListChange{kind, std::nullopt, 0}; };
    // The kind is copied from the list, so the two cannot disagree in an expected value.
    const auto one = [](SHostList list, long records) { return SListChange{list.kind, list, records}; };
    struct Row {
        const char* name;
        SListChange change;
        SListChange expected;
    };
    // The calls run while this array is being initialised, before any trace is set, so a crash in
    // one would not name its row. A missing body costs AddArea nothing, but AddLink and OpPhone
    // fall back to the whole kind. Requests that only read, and ModDev, give an empty change even
    // with a body.
    const Row rows[] = {
        {"AddIntf", Iot::ListChangeOf(RequestInfo(ERequest::AddIntf), &intf), one({EHostList::Modules}, 1)},
        {"DelDev", Iot::ListChangeOf(RequestInfo(ERequest::DelDev), &dev), one({EHostList::RawDevices}, -1)},
        {"AddArea without a body", Iot::ListChangeOf(RequestInfo(ERequest::AddArea), nullptr),
         one({EHostList::Areas}, 1)},
        {"AddLink", Iot::ListChangeOf(RequestInfo(ERequest::AddLink), &rule), one(Iot::LinkRulesOf(5, 7), 1)},
        {"AddLink without a body", Iot::ListChangeOf(RequestInfo(ERequest::AddLink), nullptr),
         all(EHostList::LinkRules)},
        {"DelLink", Iot::ListChangeOf(RequestInfo(ERequest::DelLink), &ruleId), all(EHostList::LinkRules)},
        {"OpPhone adds two", Iot::ListChangeOf(RequestInfo(ERequest::OpPhone), &addTwo), one({EHostList::Phones}, 2)},
        {"OpPhone deletes three", Iot::ListChangeOf(RequestInfo(ERequest::OpPhone), &deleteThree),
         one({EHostList::Phones}, -3)},
        {"OpPhone of another kind", Iot::ListChangeOf(RequestInfo(ERequest::OpPhone), &otherOperation),
         all(EHostList::Phones)},
        {"OpPhone without a body", Iot::ListChangeOf(RequestInfo(ERequest::OpPhone), nullptr), all(EHostList::Phones)},
        {"GetDevList", Iot::ListChangeOf(RequestInfo(ERequest::GetDevList), &dev), SListChange{}},
        {"GetLinkList", Iot::ListChangeOf(RequestInfo(ERequest::GetLinkList), &prop), SListChange{}},
        {"ModDev", Iot::ListChangeOf(RequestInfo(ERequest::ModDev), &dev), SListChange{}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.change, row.expected);
    }
}

// Every row that reads or changes a list, or needs an answer text, as the
// client has always sent it; every other row touches no list and takes any
// answer.
TEST(RequestTableTest, EachRequestTouchesTheListItAlwaysDid)
{
    struct Row {
        EListUse use;
        std::optional<EHostList> list;
        EAnswer answer = EAnswer::Any;
    };
    // Keyed by literal numbers rather than ERequest, so a renumbered request fails here. A number
    // entered twice would silently keep its first row.
    const std::map<int32_t, Row> touching = {
        {103, {EListUse::Reads, EHostList::Modules}},
        {104, {EListUse::AddsOne, EHostList::Modules, EAnswer::Required}},
        {108, {EListUse::DeletesOne, EHostList::Modules}},
        {202, {EListUse::Reads, EHostList::RawDevices}},
        {203, {EListUse::AddsOne, EHostList::RawDevices}},
        {205, {EListUse::DeletesOne, EHostList::RawDevices}},
        {301, {EListUse::AddsOne, EHostList::AppDevices}},
        {304, {EListUse::DeletesOne, EHostList::AppDevices}},
        {305, {EListUse::Reads, EHostList::AppDevices}},
        {307, {EListUse::AddsOne, EHostList::Areas}},
        {309, {EListUse::DeletesOne, EHostList::Areas}},
        {310, {EListUse::Reads, EHostList::Areas}},
        {320, {EListUse::Reads, EHostList::LinkRules}},
        {321, {EListUse::AddsOne, EHostList::LinkRules}},
        {323, {EListUse::Forgets, EHostList::LinkRules}},
        {517, {EListUse::Reads, EHostList::Phones}},
        {518, {EListUse::AddsOrDeletes, EHostList::Phones}},
    };
    size_t seen = 0;
    for (const Iot::SRequestInfo& entry : Iot::kRequests) {
        SCOPED_TRACE(entry.name);
        const auto it = touching.find(entry.Number());
        // A request not listed above must have no use, no list and EAnswer::Any, so a new one that
        // touches a list fails until it is added to the map.
        const Row expected = it != touching.end() ? it->second : Row{EListUse::None, std::nullopt};
        seen += it != touching.end() ? 1 : 0;
        EXPECT_EQ(entry.use, expected.use);
        EXPECT_EQ(entry.list, expected.list);
        EXPECT_EQ(entry.answer, expected.answer);
        // Compares addresses, not values: the lookup must return this very row, so two rows for
        // the same request cannot both pass.
        EXPECT_EQ(&RequestInfo(entry.request), &entry);
    }
    // The loop only visits rows that exist, so without this count a listed request missing from
    // kRequests would go unnoticed: with 17 listed and one gone, seen ends at 16.
    EXPECT_EQ(seen, touching.size());
}

} // namespace
