// The fake host's linkage rules (requests 320, 321, 323) and the parameter
// definitions of application-device properties (311). Texts are GBK. A test
// fills them under CFakeHost::Lock() through host.State<FakeHost::SLinkTables>().
// Device and property names of the rules come from SUiLists (FakeUiLists.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "FakeRawDevs.h"

namespace FakeHost {

struct SLinkRow {
    int32_t link_id = 0;
    int32_t ui_dev_id = 0; // source device and property
    int32_t ui_prop_id = 0;
    int32_t prop_cond = 0;
    std::string prop_value1;
    std::string prop_value2;
    int32_t des_ui_dev_id = 0; // target device and property
    int32_t des_ui_prop_id = 0;
    std::string des_prop_value;
    int32_t link_interval = 0;
};

// One parameter definition of one application-device property: the
// definition of the raw-device property behind it.
struct SUiPropParamRow : SPropParamRow {
    int32_t ui_dev_id = 0;
    int32_t ui_prop_id = 0;
};

struct SLinkTables {
    // 320 lists the rows of one source device and property, in this order;
    // 321 appends a row with the next id; 323 removes every row of an id.
    std::vector<SLinkRow> links;
    int32_t nextLinkId = 1;
    // 311: the rows of one ui_dev_id and ui_prop_id, in this order.
    std::vector<SUiPropParamRow> params;
};

} // namespace FakeHost
