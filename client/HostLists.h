// The host's lists as the client knows them: which list a request reads
// or changes, the figures of the host's last answer for each, and whether
// a list takes one record more.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "Records.h"
#include "RequestTable.h"

namespace Iot {

// One list of the host. The linkage rules are a list of each source
// property (GetLinkList reads the rules of one property); each other kind
// is one list of the host (the raw devices: every module's, in use or not).
struct SHostList {
    EHostList kind = EHostList::RawDevices;
    int32_t uiDevId = 0; // linkage rules: the source property's device
    int32_t uiPropId = 0; // and the property
    auto operator<=>(const SHostList&) const = default;
};

inline SHostList LinkRulesOf(int32_t uiDevId, int32_t uiPropId)
{
    return {EHostList::LinkRules, uiDevId, uiPropId};
}

// What the client knows of one list: the records and the bytes of the
// host's last answer for it, as the host sent it, and, once the client has
// added or deleted records since (`changed`), counted on from there: an add
// one record more and kMaxAddedRecordBytes, a delete one record less and
// the bytes as they were. The records stay exact; the bytes never fall
// below the host's. `readInAction` is the number of the operator action in
// which the host's answer came (CActionDeadline::ActionNumber; none
// outside an action): within that same action, with no wait of the
// operator and no change since, the figures are the host's own.
struct SListFigures {
    size_t records = 0;
    size_t bytes = 0;
    bool changed = false;
    std::optional<uint64_t> readInAction;
};

// Whether a list takes one record more.
enum class EListRoom {
    Room,
    Full, // kMaxListElements records
    AnswerFull, // an answer within kListAnswerReserve of kMaxRequestAnswer
    ReadFailed, // the list could not be read to tell (the error says why)
};

// What a request does to the figures of the lists once the host has
// accepted it, as its descriptor and its body tell (ListChangeOf): `records`
// more (> 0) or fewer (< 0) in `list`; or, when they do not tell which list
// of `kind` or how many records, every list of `kind` is read whole again
// before the next add to it. No kind: no list changes.
struct SListChange {
    std::optional<EHostList> kind;
    std::optional<SHostList> list;
    long records = 0;
    bool operator==(const SListChange&) const = default;
};

// The body of request 202 that reads every raw device (every module's, in
// use or not): the raw-device list. Any other body reads a part of it.
SGetDevParam EveryRawDevice();
// Whether `param` asks for every raw device: EveryRawDevice's members, or
// no body at all (the host reads the members it is not sent at their
// initial values, 0).
bool AsksForEveryRawDevice(const SGetDevParam* param);

} // namespace Iot
