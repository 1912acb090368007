// Requests 311 (parameter definitions of an application-device property),
// 320 (linkage rules of a source property), 321 (add a rule) and 323
// (delete a rule).
#include "FakeLinks.h"

#include <algorithm>
#include <initializer_list>

#include "FakeHost.h"
#include "FakeUiLists.h"
#include "JsonIn.h"
#include "JsonOut.h"

namespace FakeHost {

namespace {

// Builds the shared refusal of 311, 320, 321 and 323 for a request they could not read. The text
// names the key as it is spelled in the request, so a 320 without ui_prop_id answers "missing or
// mistyped key ui_prop_id".
SReply MissingKey(const char* key)
{
    return SReply::Error(1, 1, std::string("missing or mistyped key ") + key);
}

// Keys that a request must carry, each with the field it is read into.
struct SIntKey {
    const char* key;
    int32_t* field;
};
struct STextKey {
    const char* key;
    std::string* field;
};

// Reads the keys in order; the first one that is missing or of another type
// (the fields before it are read), null when every one was read.
const char* FirstMissing(const Json::Value& body, std::initializer_list<SIntKey> keys)
{
    for (const SIntKey& k : keys) {
        // Values go straight into the caller's fields through the pointers, so after a failure
        // some are filled and the rest keep their defaults. The result follows the order of the
        // list, not of the body.
        if (!ReadInt(body, k.key, k.field))
            return k.key;
    }
    return nullptr;
}
// The text counterpart. A call with a braced list picks the overload by the type of the field
// pointers, so integer and text keys cannot share one list.
const char* FirstMissing(const Json::Value& body, std::initializer_list<STextKey> keys)
{
    for (const STextKey& k : keys) {
        if (!ReadText(body, k.key, k.field))
            return k.key;
    }
    return nullptr;
}

// Finds the name at answer time. An id without a row gives the empty text, so a rule whose device
// is gone is still listed.
std::string DevName(const SUiLists& lists, int32_t id)
{
    for (const SUiDevRow& row : lists.uiDevs) {
        if (row.ui_dev_id == id)
            return row.ui_dev_name;
    }
    return {};
}

// A property id counts only within its device: property 0 of device 1 and property 0 of device 8
// are different properties, hence both ids are compared.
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
    if (const char* missing = FirstMissing(body, {{"ui_dev_id", &devId}, {"ui_prop_id", &propId}}))
        return MissingKey(missing);
    std::vector<std::string> rows;
    // A device or property that nothing is stored for is not an error here; the answer is then Ok
    // with an empty list.
    for (const SUiPropParamRow& row : h.State<SLinkTables>().params) {
        if (row.ui_dev_id != devId || row.ui_prop_id != propId)
            continue;
        // The row is passed as its SPropParamRow base, so the answer holds the raw dev_type and
        // prop_id, and the ui ids that selected the row are left out.
        rows.push_back(PropParamRowJson(row));
    }
    return SReply::Ok(JsonArray(rows));
});

HandlerRegistrar r320(320, [](CFakeHost& h, const SRequest& q) {
    const Json::Value body = ParseBody(q.body);
    int32_t devId = 0;
    int32_t propId = 0;
    if (const char* missing = FirstMissing(body, {{"ui_dev_id", &devId}, {"ui_prop_id", &propId}}))
        return MissingKey(missing);
    // The rules store ids alone, so the lists are needed for the four names in each object. A
    // renamed device shows its new name in the next answer.
    const SUiLists& lists = h.State<SUiLists>();
    std::vector<std::string> rows;
    for (const SLinkRow& row : h.State<SLinkTables>().links) {
        // The source side alone selects a rule. A rule from device 1 to device 8 appears when
        // device 1 is asked for, not when device 8 is.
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
    // The integers are read before the texts, so a request lacking both prop_cond and prop_value1
    // is told about prop_cond. The row is local until both passes succeed, so a refused request
    // changes neither the table nor the next id.
    if (const char* missing = FirstMissing(body,
                                           {{"ui_dev_id", &row.ui_dev_id},
                                            {"ui_prop_id", &row.ui_prop_id},
                                            {"prop_cond", &row.prop_cond},
                                            {"des_ui_dev_id", &row.des_ui_dev_id},
                                            {"des_ui_prop_id", &row.des_ui_prop_id},
                                            {"link_interval", &row.link_interval}}))
        return MissingKey(missing);
    if (const char* missing = FirstMissing(body,
                                           {{"prop_value1", &row.prop_value1},
                                            {"prop_value2", &row.prop_value2},
                                            {"des_prop_value", &row.des_prop_value}}))
        return MissingKey(missing);
    SLinkTables& tables = h.State<SLinkTables>();
    // The id is taken last and replaces the default 0. With nextLinkId at 2 the rule becomes 2 and
    // the counter 3. The reply does not carry the id; a client finds it through 320.
    row.link_id = tables.nextLinkId++;
    tables.links.push_back(row);
    return SReply::Ok();
});

HandlerRegistrar r323(323, [](CFakeHost& h, const SRequest& q) {
    const Json::Value body = ParseBody(q.body);
    int32_t linkId = 0;
    if (!ReadInt(body, "link_id", &linkId))
        return MissingKey("link_id");
    std::vector<SLinkRow>& links = h.State<SLinkTables>().links;
    // remove_if moves the kept rows forward in their old order and returns the new end. From ids
    // 1, 2, 3 with 2 deleted, 1 and 3 come first and end points at the third place; an unchanged
    // end means no row matched.
    const auto end =
        std::remove_if(links.begin(), links.end(), [linkId](const SLinkRow& row) { return row.link_id == linkId; });
    if (end == links.end())
        return SReply::Error(1, 4, Gbk("联动不存在: ") + std::to_string(linkId));
    // Cuts off the leftover tail, without which the vector would keep its old length.
    links.erase(end, links.end());
    return SReply::Ok();
});

} // namespace
} // namespace FakeHost
