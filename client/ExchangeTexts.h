// Texts and helpers that the exchange and the request methods share.
#pragma once

#include <type_traits>

#include "Records.h"
#include "WireTexts.h"

namespace Iot::Detail {

template <class T>
struct IsList : std::false_type {
};
template <class R>
struct IsList<IotListObject<R>> : std::true_type {
};

} // namespace Iot::Detail
