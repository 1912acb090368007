#include "HostLists.h"

namespace Iot {

SGetDevParam EveryRawDevice()
{
    SGetDevParam param;
    param.SetIntfId(0); // every module's
    param.SetOnlyUnused(0); // in use or not
    return param;
}

bool AsksForEveryRawDevice(const SGetDevParam* param)
{
    // No body: the host reads both members at their initial values, which
    // are EveryRawDevice's.
    if (param == nullptr)
        return true;
    const SGetDevParam every = EveryRawDevice();
    return param->intf_id == every.intf_id && param->only_unused == every.only_unused;
}

} // namespace Iot
