// Requests on areas (307 add, 308 rename, 309 delete) and application
// devices (301 add, 302 types of a raw device, 303 change, 304 delete),
// against the tables of FakeUiLists.h. New areas and devices get the next
// id above the largest one in their table.
#include <algorithm>

#include "FakeHost.h"
#include "FakeUiLists.h"
#include "JsonIn.h"
#include "JsonOut.h"

namespace FakeHost {

namespace {

SReply BadRequest()
{
    return SReply::Error(1, 1, Gbk("请求格式错误"));
}

// 307: the new area with the id the host gave it.
HandlerRegistrar r307(307, [](CFakeHost& h, const SRequest& q) {
    const Json::Value in = ParseBody(q.body);
    if (in.isNull())
        return BadRequest();
    SUiLists& lists = h.State<SUiLists>();
    SAreaRow row;
    row.area_id = 1;
    for (const SAreaRow& area : lists.areas)
        row.area_id = std::max(row.area_id, area.area_id + 1);
    row.area_name = TextOf(in, "area_name");
    row.parent_area_id = IntOf(in, "parent_area_id");
    row.file_path = TextOf(in, "file_path");
    row.area_x = FloatOf(in, "area_x");
    row.area_y = FloatOf(in, "area_y");
    lists.areas.push_back(row);
    return SReply::Ok(AreaRowJson(row));
});

// 308: the area as stored.
HandlerRegistrar r308(308, [](CFakeHost& h, const SRequest& q) {
    const Json::Value in = ParseBody(q.body);
    if (in.isNull())
        return BadRequest();
    for (SAreaRow& area : h.State<SUiLists>().areas) {
        if (area.area_id == IntOf(in, "area_id")) {
            area.area_name = TextOf(in, "area_name");
            return SReply::Ok(AreaRowJson(area));
        }
    }
    return SReply::Error(1, 2, Gbk("区域不存在"));
});

// 309: no answer record.
HandlerRegistrar r309(309, [](CFakeHost& h, const SRequest& q) {
    const Json::Value in = ParseBody(q.body);
    if (in.isNull())
        return BadRequest();
    auto& areas = h.State<SUiLists>().areas;
    const int32_t id = IntOf(in, "area_id");
    auto it = std::find_if(areas.begin(), areas.end(), [id](const SAreaRow& area) { return area.area_id == id; });
    if (it == areas.end())
        return SReply::Error(1, 2, Gbk("区域不存在"));
    areas.erase(it);
    return SReply::Ok();
});

// 301: the new application device as stored.
HandlerRegistrar r301(301, [](CFakeHost& h, const SRequest& q) {
    const Json::Value in = ParseBody(q.body);
    if (in.isNull())
        return BadRequest();
    SUiLists& lists = h.State<SUiLists>();
    SUiDevRow row;
    row.ui_dev_id = 1;
    for (const SUiDevRow& device : lists.uiDevs)
        row.ui_dev_id = std::max(row.ui_dev_id, device.ui_dev_id + 1);
    row.dev_id = IntOf(in, "dev_id");
    row.ui_dev_name = TextOf(in, "ui_dev_name");
    row.area_id = IntOf(in, "area_id");
    row.ui_dev_type = IntOf(in, "ui_dev_type");
    row.remark = TextOf(in, "remark");
    lists.uiDevs.push_back(row);
    return SReply::Ok(UiDevRowJson(row));
});

// 302: the types that the raw device's dev_type can carry.
HandlerRegistrar r302(302, [](CFakeHost& h, const SRequest& q) {
    const Json::Value in = ParseBody(q.body);
    if (in.isNull())
        return BadRequest();
    const SUiLists& lists = h.State<SUiLists>();
    std::vector<std::string> rows;
    auto it = lists.uiDevTypesByDevType.find(IntOf(in, "dev_type"));
    if (it != lists.uiDevTypesByDevType.end()) {
        for (const SUiDevTypeRow& type : it->second)
            rows.push_back(UiDevTypeRowJson(type));
    }
    return SReply::Ok(JsonArray(rows));
});

// 303: no answer record; the host takes the name.
HandlerRegistrar r303(303, [](CFakeHost& h, const SRequest& q) {
    const Json::Value in = ParseBody(q.body);
    if (in.isNull())
        return BadRequest();
    for (SUiDevRow& device : h.State<SUiLists>().uiDevs) {
        if (device.ui_dev_id == IntOf(in, "ui_dev_id")) {
            device.ui_dev_name = TextOf(in, "ui_dev_name");
            return SReply::Ok();
        }
    }
    return SReply::Error(1, 3, Gbk("应用设备不存在"));
});

// 304: no answer record; the device's properties go with it.
HandlerRegistrar r304(304, [](CFakeHost& h, const SRequest& q) {
    const Json::Value in = ParseBody(q.body);
    if (in.isNull())
        return BadRequest();
    SUiLists& lists = h.State<SUiLists>();
    const int32_t id = IntOf(in, "ui_dev_id");
    auto it = std::find_if(lists.uiDevs.begin(), lists.uiDevs.end(),
                           [id](const SUiDevRow& device) { return device.ui_dev_id == id; });
    if (it == lists.uiDevs.end())
        return SReply::Error(1, 3, Gbk("应用设备不存在"));
    lists.uiDevs.erase(it);
    std::erase_if(lists.uiProps, [id](const SUiPropRow& prop) { return prop.ui_dev_id == id; });
    return SReply::Ok();
});

} // namespace
} // namespace FakeHost
