// Texts and helpers that the exchange and the request methods share.
#pragma once

#include <type_traits>

#include "Records.h"
#include "WireTexts.h"

namespace Iot::Detail {

// An add that the client refused, its list having no room (the windows
// name the list): the text, the cap, then kNoMoreAdds.
inline const std::string kListFull = WireText("列表元素个数已达上限");
inline const std::string kListAnswerFull = WireText("列表的数据量已接近上限"); // the cap in MiB
inline const std::string kNoMoreAdds = WireText("，不能再添加.");

template <class T>
struct IsList : std::false_type {
};
template <class R>
struct IsList<IotListObject<R>> : std::true_type {
};

} // namespace Iot::Detail
