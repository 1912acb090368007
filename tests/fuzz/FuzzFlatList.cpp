// libFuzzer target: arbitrary bytes as a list answer. When the record list
// reads a text without the value tree, the library's reader and FromJson
// must take the same text and leave the same records; when it does not, the
// list must be as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <json/reader.h>

#include "IotListObject.h"
#include "TestRecords.h"

namespace {

using List = Iot::IotListObject<coretest::AllTypes>;

List Held()
{
    List list;
    list.emplace_back().i = 77;
    return list;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    List flat = Held();
    if (!flat.ReadJsonText(text)) {
        if (flat.size() != 1 || coretest::FieldKey(flat[0]) != coretest::FieldKey(Held()[0]))
            std::abort(); // a text left to the library changed the list
        return 0;
    }
    List tree = Held();
    Json::Value root;
    Json::Reader reader;
    if (!reader.parse(text.data(), text.data() + text.size(), root, false))
        std::abort(); // read without the tree, refused by the library
    try {
        tree.FromJson(root);
    } catch (...) {
        std::abort(); // read without the tree, failed in FromJson
    }
    if (tree.size() != flat.size())
        std::abort();
    for (size_t i = 0; i < tree.size(); ++i)
        if (coretest::FieldKey(tree[i]) != coretest::FieldKey(flat[i]))
            std::abort();
    return 0;
}
