// The fake host's side of the live device views: request 312 (read one
// property of an application device), request 313 (write one, recorded)
// and helpers that fill the value lists of request 314. Texts are GBK.
//
//   auto& views = host->State<FakeHost::SViewTables>();   // under host->Lock()
//   views.values[{7, 0}] = "23.5";                  // 312 of device 7, property 0
//   views.readReplies[{7, 2}] = SReply::Error(1, 5, Gbk("模块离线"));
//   views.writeReplies[{7, 0}] = SReply::ErrorNoBody(1);
//   ... views.writes ...                              // every 313 that arrived
//   FakeHost::SetLiveValues(*host, 7, {"220.1", "219.8", ...});   // 314 of device 7
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "FakeHost.h"

namespace FakeHost {

// (ui_dev_id, ui_prop_id)
using UiPropKey = std::pair<int32_t, int32_t>;

// One request 313 as it arrived.
struct SUiPropWrite {
    int32_t ui_dev_id = 0;
    int32_t ui_prop_id = 0;
    std::string prop_value;
    std::string body; // the raw request body
};

struct SViewTables {
    // 312 answers {"prop_id":…,"prop_value":…} with the value of the
    // property: the entry here, else the prop_value of the property's row in
    // SUiLists::uiProps, else an error (the property does not exist).
    std::map<UiPropKey, std::string> values;
    // Answers for one property that take the place of the above (kept until
    // erased): 312 and 313.
    std::map<UiPropKey, SReply> readReplies;
    std::map<UiPropKey, SReply> writeReplies;
    // Every request 313, in order, whatever it was answered. A write that
    // succeeds also becomes the property's value for 312.
    std::vector<SUiPropWrite> writes;
};

// Replaces the 314 value list of one application device: one property per
// value, ids 0, 1, ... in this order (the rows of SUiLists::uiProps of that
// device). Takes the host's lock.
void SetLiveValues(CFakeHost& host, int32_t uiDevId, const std::vector<std::string>& values);
// `count` values "v0", "v1", ... (GBK-safe ASCII), for lists of a given length.
std::vector<std::string> NumberedValues(int count);

// One application-device type per live view (dev_type 28 to 36 without 33,
// as ui_dev_type 100 + dev_type), one area "演示机房" (id 1) and in it one
// device of each type (ui_dev_id = dev_type) with values to show: for a
// person who points the client at the fake host (tarn-fakehost
// --demo-views), and for tests. Replaces the answer of request 300 and the
// lists of requests 305, 306, 310 and 314. Takes the host's lock.
void AddLiveViewDemo(CFakeHost& host);

} // namespace FakeHost
