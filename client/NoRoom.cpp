/*
 * Turns a list's room verdict into a refusal whose code says which limit was reached and whose
 * text names the list; the code alone identifies it afterwards.
 */
#include "NoRoom.h"

#include "ServiceLimits.h"
#include "WireTexts.h"

namespace Iot {

namespace {

const char* ListName(EHostList kind)
{
    switch (kind) {
    case EHostList::RawDevices:
        return Detail::kListRawDevices;
    case EHostList::Modules:
        return Detail::kListModules;
    case EHostList::Areas:
        return Detail::kListAreas;
    case EHostList::AppDevices:
        return Detail::kListAppDevices;
    case EHostList::LinkRules:
        return Detail::kListLinkRules;
    case EHostList::Phones:
        return Detail::kListPhones;
    }
    // Reached only by a value outside the enumerators.
    return "";
}

} // namespace

bool SetNoRoomError(EHostList kind, EListRoom room, CErrorMsg* error)
{
    switch (room) {
    case EListRoom::Full:
        error->SetCode(kListFullError);
        error->FormatMsg(Detail::kListFull, ListName(kind), kMaxListElements);
        return true;
    case EListRoom::AnswerFull:
        error->SetCode(kListAnswerFullError);
        // The shift turns bytes into whole MiB: 16777216 >> 20 is 16.
        error->FormatMsg(Detail::kListAnswerFull, ListName(kind), kMaxRequestAnswer >> 20);
        return true;
    // A failed read proves nothing about room, so it refuses nothing here.
    case EListRoom::Room:
    case EListRoom::ReadFailed:
        break;
    }
    return false;
}

bool IsNoRoomError(const CErrorMsg& error)
{
    return error.error_code == kListFullError || error.error_code == kListAnswerFullError;
}

} // namespace Iot
