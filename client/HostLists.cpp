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
    return param == nullptr || (param->intf_id == 0 && param->only_unused == 0);
}

} // namespace Iot
