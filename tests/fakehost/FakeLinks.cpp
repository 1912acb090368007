// Requests 311 (parameter definitions of an application-device property),
// 320 (linkage rules of a source property), 321 (add a rule) and 323
// (delete a rule).
#include "FakeLinks.h"

#include <json/reader.h>
#include <json/value.h>

#include <algorithm>
#include <memory>

#include "FakeHost.h"
#include "FakeUiLists.h"
#include "JsonOut.h"

namespace FakeHost {

namespace {

Json::Value ParseBody(const std::string& body)
{
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value value;
    std::string errors;
    if (!reader->parse(body.data(), body.data() + body.size(), &value, &errors))
        return Json::Value();
    return value;
}

bool IntOf(const Json::Value& v, const char* key, int32_t* out)
{
    const Json::Value& m = v.isObject() ? v[key] : Json::Value::nullSingleton();
    if (!m.isInt())
        return false;
    *out = m.asInt();
    return true;
}

bool TextOf(const Json::Value& v, const char* key, std::string* out)
{
    const Json::Value& m = v.isObject() ? v[key] : Json::Value::nullSingleton();
    if (!m.isString())
        return false;
    *out = m.asString();
    return true;
}

SReply MissingKey(const char* key)
{
    return SReply::Error(1, 1, std::string("missing or mistyped key ") + key);
}

std::string DevName(const SUiLists& lists, int32_t id)
{
    for (const SUiDevRow& row : lists.uiDevs) {
        if (row.ui_dev_id == id)
            return row.ui_dev_name;
    }
    return {};
}

std::string PropName(const SUiLists& lists, int32_t devId, int32_t propId)
{
    for (const SUiPropRow& row : lists.uiProps) {
        if (row.ui_dev_id == devId && row.ui_prop_id == propId)
            return row.ui_prop_name;
    }
    return {};
}

HandlerRegistrar r311(311, [](CFakeHost& h, const SRequest& q) {
    const Json::Value body = ParseBody(q.body);
    int32_t devId = 0;
    int32_t propId = 0;
    if (!IntOf(body, "ui_dev_id", &devId))
        return MissingKey("ui_dev_id");
    if (!IntOf(body, "ui_prop_id", &propId))
        return MissingKey("ui_prop_id");
    std::vector<std::string> rows;
    for (const SUiPropParamRow& row : h.State<SLinkTables>().params) {
        if (row.ui_dev_id != devId || row.ui_prop_id != propId)
            continue;
        rows.push_back(JsonObject()
                           .Int("dev_type", row.dev_type)
                           .Int("prop_id", row.prop_id)
                           .Int("param_id", row.param_id)
                           .Str("param_name", row.param_name)
                           .Str("data_type", row.data_type)
                           .Str("max_value", row.max_value)
                           .Str("min_value", row.min_value)
                           .Str("unit", row.unit)
                           .Text());
    }
    return SReply::Ok(JsonArray(rows));
});

HandlerRegistrar r320(320, [](CFakeHost& h, const SRequest& q) {
    const Json::Value body = ParseBody(q.body);
    int32_t devId = 0;
    int32_t propId = 0;
    if (!IntOf(body, "ui_dev_id", &devId))
        return MissingKey("ui_dev_id");
    if (!IntOf(body, "ui_prop_id", &propId))
        return MissingKey("ui_prop_id");
    const SUiLists& lists = h.State<SUiLists>();
    std::vector<std::string> rows;
    for (const SLinkRow& row : h.State<SLinkTables>().links) {
        if (row.ui_dev_id != devId || row.ui_prop_id != propId)
            continue;
        rows.push_back(JsonObject()
                           .Int("link_id", row.link_id)
                           .Int("ui_dev_id", row.ui_dev_id)
                           .Str("ui_dev_name", DevName(lists, row.ui_dev_id))
                           .Int("ui_prop_id", row.ui_prop_id)
                           .Str("ui_prop_name", PropName(lists, row.ui_dev_id, row.ui_prop_id))
                           .Int("prop_cond", row.prop_cond)
                           .Str("prop_value1", row.prop_value1)
                           .Str("prop_value2", row.prop_value2)
                           .Int("des_ui_dev_id", row.des_ui_dev_id)
                           .Str("des_ui_dev_name", DevName(lists, row.des_ui_dev_id))
                           .Int("des_ui_prop_id", row.des_ui_prop_id)
                           .Str("des_ui_prop_name", PropName(lists, row.des_ui_dev_id, row.des_ui_prop_id))
                           .Str("des_prop_value", row.des_prop_value)
                           .Text());
    }
    return SReply::Ok(JsonArray(rows));
});

// A rule needs all nine keys, as a host's insert does.
HandlerRegistrar r321(321, [](CFakeHost& h, const SRequest& q) {
    const Json::Value body = ParseBody(q.body);
    SLinkRow row;
    struct SIntKey {
        const char* key;
        int32_t* field;
    };
    const SIntKey ints[] = {{"ui_dev_id", &row.ui_dev_id},         {"ui_prop_id", &row.ui_prop_id},
                            {"prop_cond", &row.prop_cond},         {"des_ui_dev_id", &row.des_ui_dev_id},
                            {"des_ui_prop_id", &row.des_ui_prop_id}, {"link_interval", &row.link_interval}};
    for (const SIntKey& k : ints) {
        if (!IntOf(body, k.key, k.field))
            return MissingKey(k.key);
    }
    struct STextKey {
        const char* key;
        std::string* field;
    };
    const STextKey texts[] = {{"prop_value1", &row.prop_value1},
                              {"prop_value2", &row.prop_value2},
                              {"des_prop_value", &row.des_prop_value}};
    for (const STextKey& k : texts) {
        if (!TextOf(body, k.key, k.field))
            return MissingKey(k.key);
    }
    SLinkTables& tables = h.State<SLinkTables>();
    row.link_id = tables.nextLinkId++;
    tables.links.push_back(row);
    return SReply::Ok();
});

HandlerRegistrar r323(323, [](CFakeHost& h, const SRequest& q) {
    const Json::Value body = ParseBody(q.body);
    int32_t linkId = 0;
    if (!IntOf(body, "link_id", &linkId))
        return MissingKey("link_id");
    std::vector<SLinkRow>& links = h.State<SLinkTables>().links;
    const auto end = std::remove_if(links.begin(), links.end(),
                                    [linkId](const SLinkRow& row) { return row.link_id == linkId; });
    if (end == links.end())
        return SReply::Error(1, 4, Gbk("联动不存在: ") + std::to_string(linkId));
    links.erase(end, links.end());
    return SReply::Ok();
});

} // namespace
} // namespace FakeHost
