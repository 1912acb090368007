// The fake host's raw devices (request 202), application devices (305) and
// areas (310), as the tree frames ask for them. Texts are GBK. A test fills
// them under CFakeHost::Lock() through host.State<FakeHost::SUiLists>().
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace FakeHost {

struct SRawDevRow {
    int32_t dev_id = 0;
    int32_t dev_type = 0;
    int32_t mf_id = 0;
    std::string dev_name;
    int32_t intf_id = 0;
    int32_t intf_sub = 0;
    std::string dev_addr;
    std::string remark;
    bool used = false; // bound to an application device
};

struct SAreaRow {
    int32_t area_id = 0;
    std::string area_name;
    int32_t parent_area_id = -1;
};

struct SUiDevRow {
    int32_t ui_dev_id = 0;
    int32_t ui_dev_type = 0;
    std::string ui_dev_name;
    int32_t area_id = 0;
    int32_t dev_id = 0;
};

struct SUiLists {
    std::vector<SRawDevRow> devs;  // 202: filtered by intf_id (0 = all) and only_unused
    std::vector<SAreaRow> areas;   // 310, in this order
    std::vector<SUiDevRow> uiDevs; // 305, in this order
};

std::string RawDevRowJson(const SRawDevRow& row);
std::string AreaRowJson(const SAreaRow& row);
std::string UiDevRowJson(const SUiDevRow& row);

} // namespace FakeHost
