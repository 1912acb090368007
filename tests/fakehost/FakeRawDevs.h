// The fake host's raw-device requests: add, rename and delete a raw device
// (203, 204, 205, on SUiLists::devs), the property definitions of a device's
// type (206) with their parameter definitions (207), reading and writing a
// property's raw value (208, 209) and the application devices built on a
// raw device (327). Texts are GBK. A test fills the state under
// CFakeHost::Lock() through host.State<FakeHost::SRawDevProps>().
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace FakeHost {

// One row of "def_prop": a property of a raw-device type.
struct SPropDefRow {
    int32_t dev_type = 0;
    int32_t prop_id = 0;
    std::string prop_name;
    std::string prop_type = "rw"; // access letters
    int32_t ui_flag = 0;
    int32_t show_level = 0;
};

// One row of "def_prop_param": a parameter of one property of a type.
struct SPropParamRow {
    int32_t dev_type = 0;
    int32_t prop_id = 0;
    int32_t param_id = 0;
    std::string param_name;
    std::string data_type = "int";
    std::string max_value;
    std::string min_value;
    std::string unit;
};

// The raw value of one property of one device.
struct SPropValueRow {
    int32_t dev_id = 0;
    int32_t prop_id = 0;
    std::string prop_value;
};

struct SRawDevProps {
    SRawDevProps();

    // 206 answers the rows of the device's dev_type, 207 those of its
    // dev_type and the asked prop_id, both in this order.
    std::vector<SPropDefRow> props;
    std::vector<SPropParamRow> params;
    // 208 answers the value of (dev_id, prop_id), the empty text when none;
    // 209 stores it.
    std::vector<SPropValueRow> values;
    // Every accepted 209, in order (dev_id, prop_id, prop_value as sent).
    std::vector<SPropValueRow> writes;
    // Every 208 in order (dev_id, prop_id, and the "params" text sent).
    std::vector<SPropValueRow> reads;
    // dev_id of the next raw device that 203 adds.
    int32_t nextDevId = 1000;
};

// The JSON object of one parameter definition, as 207 and 311 answer it.
std::string PropParamRowJson(const SPropParamRow& row);

} // namespace FakeHost
