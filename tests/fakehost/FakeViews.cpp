// Requests 312 and 313 (one property of an application device), the value
// lists of request 314 and the demo set of the live views.
#include "FakeViews.h"

#include "FakeUiLists.h"
#include "JsonIn.h"
#include "JsonOut.h"

namespace FakeHost {

namespace {

// Returns the first match, or null when there is none. The pointer leads into the uiProps vector
// and is good only until rows are added or erased, so it must be used under the same lock.
const SUiPropRow* FindRow(const SUiLists& lists, const UiPropKey& key)
{
    for (const SUiPropRow& row : lists.uiProps) {
        if (row.ui_dev_id == key.first && row.ui_prop_id == key.second)
            return &row;
    }
    return nullptr;
}

HandlerRegistrar r312(312, [](CFakeHost& h, const SRequest& q) {
    const Json::Value body = ParseBody(q.body);
    const UiPropKey key{IntOf(body, "ui_dev_id"), IntOf(body, "ui_prop_id")};
    SViewTables& views = h.State<SViewTables>();
    // A scripted reply comes before any lookup, so it also works for a property that has neither a
    // value nor a row.
    if (auto scripted = views.readReplies.find(key); scripted != views.readReplies.end())
        return scripted->second;
    std::string value;
    // An entry in `values` hides the property's row. After a 313 has written "1" to {30, 0},
    // SetLiveValues(host, 30, {"0"}) changes what 314 answers, while 312 still answers "1".
    if (auto known = views.values.find(key); known != views.values.end()) {
        value = known->second;
    } else if (const SUiPropRow* row = FindRow(h.State<SUiLists>(), key)) {
        value = row->prop_value;
    } else {
        return SReply::Error(1, 1, Gbk("属性不存在"));
    }
    return SReply::Ok(JsonObject().Int("prop_id", key.second).Str("prop_value", value).Text());
});

HandlerRegistrar r313(313, [](CFakeHost& h, const SRequest& q) {
    const Json::Value body = ParseBody(q.body);
    SUiPropWrite write;
    write.ui_dev_id = IntOf(body, "ui_dev_id");
    write.ui_prop_id = IntOf(body, "ui_prop_id");
    write.prop_value = TextOf(body, "prop_value");
    write.body = q.body;
    const UiPropKey key{write.ui_dev_id, write.ui_prop_id};
    SViewTables& views = h.State<SViewTables>();
    // Recorded before the reply is chosen, so a write that a script refuses is still seen by the
    // test.
    views.writes.push_back(write);
    // Returns before the value is stored: a scripted reply, even a successful one, leaves the 312
    // value as it was.
    if (auto scripted = views.writeReplies.find(key); scripted != views.writeReplies.end())
        return scripted->second;
    // Creates the entry if needed, so 312 can then answer for a property without a row. The row's
    // prop_value, which 314 sends, is not touched.
    views.values[key] = write.prop_value;
    return SReply::Ok();
});

} // namespace

void SetLiveValues(CFakeHost& host, int32_t uiDevId, const std::vector<std::string>& values)
{
    auto lock = host.Lock();
    std::vector<SUiPropRow>& rows = host.State<SUiLists>().uiProps;
    // All old rows of the device go first, so a shorter list leaves no leftovers and an empty one
    // removes the device's properties. The new rows are appended at the end; other devices keep
    // their order.
    std::erase_if(rows, [uiDevId](const SUiPropRow& row) { return row.ui_dev_id == uiDevId; });
    for (size_t i = 0; i < values.size(); ++i) {
        // Fields not set below take the struct's defaults, such as prop_type "r" and ui_scale 1,
        // so names and alarm settings stored earlier by 325 are lost.
        SUiPropRow row;
        row.ui_dev_id = uiDevId;
        row.ui_prop_id = static_cast<int32_t>(i);
        row.ui_prop_name = Gbk("属性") + std::to_string(i);
        row.prop_value = values[i];
        rows.push_back(std::move(row));
    }
}

// A count of 3 gives "v0", "v1", "v2"; zero or a negative count gives an empty list.
std::vector<std::string> NumberedValues(int count)
{
    std::vector<std::string> values;
    for (int i = 0; i < count; ++i)
        values.push_back(std::string("v").append(std::to_string(i)));
    return values;
}

void AddLiveViewDemo(CFakeHost& host)
{
    struct SDemoType {
        int32_t devType;
        const char* name;
    };
    const SDemoType types[] = {
        {28, "短信猫"}, {29, "模拟输入"}, {30, "数字输入"}, {31, "IO输出"},
        {32, "温湿度"}, {34, "UPS"},      {35, "电量仪"},   {36, "蓄电池"},
    };

    auto lock = host.Lock();
    std::vector<std::string> typeRows;
    SUiLists& lists = host.State<SUiLists>();
    lists.areas = {SAreaRow{1, Gbk("演示机房"), -1}};
    // Only the application devices, areas and properties are replaced. The raw devices and the
    // SViewTables entries stay, so a value written earlier through 313 still wins in 312.
    lists.uiDevs.clear();
    lists.uiProps.clear();
    for (const SDemoType& type : types) {
        typeRows.push_back(JsonObject()
                               .Int("ui_dev_type", 100 + type.devType)
                               .Str("ui_dev_type_name", Gbk(type.name))
                               .Int("system_class", 1)
                               .Int("dev_type", type.devType)
                               .Str("file_path", "")
                               .Text());
        // Filled by position: the type with devType 28 becomes device 28 of type 128 in area 1,
        // with dev_id 0.
        lists.uiDevs.push_back(SUiDevRow{type.devType, 100 + type.devType, Gbk(type.name), 1, 0});
    }
    host.Tables().uiDevTypes = JsonArray(typeRows);

    // SetLiveValues takes the host's lock again while this function holds it, so this relies on a
    // lock that the same thread can take more than once.
    SetLiveValues(host, 28, {"", "", "18"});
    SetLiveValues(host, 29, {"23.5"});
    SetLiveValues(host, 30, {"1"});
    SetLiveValues(host, 31, {"0"});
    SetLiveValues(host, 32, {"23.5", "45"});
    // A value's position is its ui_prop_id: these 17 values become properties 0 to 16, so
    // inserting one would shift all that follow.
    SetLiveValues(host, 34,
                  {"220.1", "219.8", "220.4", "12.0", "11.6", "12.3", "2.6", "2.5", "2.7", "218.0", "3.2", "25.5", "45",
                   Gbk("正常"), Gbk("正常"), Gbk("闭合"), Gbk("运行")});
    SetLiveValues(host, 35,
                  {"220.2", "380.1", "10.2", "2.2", "219.9", "379.6", "10.4", "2.3", "220.5", "380.8", "10.1", "2.2",
                   "50.0", "0.98", "6.7"});
    std::vector<std::string> battery;
    // Fills ids 0 to 49 with "2.20" to "2.29", repeated five times; id 13, for example, gets
    // "2.23".
    for (int i = 0; i < 50; ++i)
        battery.push_back(std::string("2.").append(std::to_string(20 + i % 10)));
    // These six follow at ids 50 to 55, so the loop above must add exactly 50 values first.
    for (const char* total : {"110.5", "110.7", "3.2", "3.1", "25", "26"})
        battery.push_back(total);
    SetLiveValues(host, 36, battery);
}

} // namespace FakeHost
