// libFuzzer target: arbitrary bytes as a list answer and as a record's
// answer. When the record list (or the record) reads a text without the
// value tree, the library's reader and FromJson must take the same text and
// leave the same records, whatever leniency of that reader's the text
// holds (comments, numbers of its own, text after the value, tokens it
// takes for a comma); when it does not, the list (the record) must be as
// it was. Within bounds, the one pass must count the elements and
// estimate the tree as the walk of the library's way does, members that no
// record reads and that are passed over included, and never take a text
// nested deeper than the reader takes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <json/reader.h>

#include "IotListObject.h"
#include "JsonText.h"
#include "TestRecords.h"

namespace {

using List = Iot::IotListObject<coretest::AllTypes>;

List Held()
{
    List list;
    list.emplace_back().i = 77;
    return list;
}

// The library's way into `held`, a list or a record, for a text that the
// one pass read: the reader's value tree, then FromJson, both of which must
// take the text.
template <class T>
void ReadByTree(std::string_view text, T& held)
{
    Json::Value root;
    Json::Reader reader;
    try {
        if (!reader.parse(text.data(), text.data() + text.size(), root, false))
            std::abort(); // read without the tree, refused by the library
        held.FromJson(root);
    } catch (...) {
        std::abort(); // read without the tree, thrown by the library's way
    }
}

// The text as one record's answer.
void CheckRecord(std::string_view text, const Iot::SJsonMeasure& measure)
{
    using Iot::EJsonFlatRead;
    coretest::AllTypes flat = coretest::HeldRecord();
    const std::string held = coretest::FieldKey(flat);
    if (Iot::ReadRecordJsonText(flat, text, {}) != EJsonFlatRead::Read) {
        if (coretest::FieldKey(flat) != held)
            std::abort(); // a text left to the library changed the record
        return;
    }
    const auto bounded = [&text](size_t tree) {
        coretest::AllTypes record;
        return Iot::ReadRecordJsonText(record, text, {0, tree});
    };
    if (measure.depth > Iot::kMaxJsonDepth || bounded(measure.treeBytes) != EJsonFlatRead::Read ||
        bounded(measure.treeBytes - 1) != EJsonFlatRead::LibraryWay)
        std::abort();
    coretest::AllTypes tree = coretest::HeldRecord();
    ReadByTree(text, tree);
    if (coretest::FieldKey(tree) != coretest::FieldKey(flat))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The input's own bytes, which end where it does: a look past them is
    // caught.
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Iot::SJsonMeasure measure = Iot::JsonMeasure(text, SIZE_MAX - 1, SIZE_MAX);
    CheckRecord(text, measure);
    List flat = Held();
    if (!flat.ReadJsonText(text)) {
        if (flat.size() != 1 || coretest::FieldKey(flat[0]) != coretest::FieldKey(Held()[0]))
            std::abort(); // a text left to the library changed the list
        // Within any bounds it is not read either; past the element bound
        // only when the walk counts past it too.
        for (size_t cap : {measure.elements, measure.elements / 2}) {
            List bounded = Held();
            const Iot::EJsonFlatRead read = bounded.ReadJsonText(text, {cap, SIZE_MAX});
            if (read == Iot::EJsonFlatRead::Read || bounded.size() != 1 ||
                (read == Iot::EJsonFlatRead::TooManyElements && measure.elements <= cap))
                std::abort();
        }
        return 0;
    }
    // Read: within its own measures it is read again; one element or one
    // byte of the tree fewer, and it is not (a scalar in place of the
    // array, which holds no element, may take no byte of the tree).
    using Iot::EJsonFlatRead;
    const auto bounded = [&text](size_t elements, size_t tree) { return List().ReadJsonText(text, {elements, tree}); };
    if (measure.depth > Iot::kMaxJsonDepth || bounded(measure.elements, measure.treeBytes) != EJsonFlatRead::Read ||
        (measure.elements > 0 && bounded(measure.elements - 1, measure.treeBytes) != EJsonFlatRead::TooManyElements) ||
        (measure.treeBytes > 0 && bounded(measure.elements, measure.treeBytes - 1) != EJsonFlatRead::LibraryWay))
        std::abort();
    List tree = Held();
    ReadByTree(text, tree);
    if (tree.size() != flat.size())
        std::abort();
    for (size_t i = 0; i < tree.size(); ++i)
        if (coretest::FieldKey(tree[i]) != coretest::FieldKey(flat[i]))
            std::abort();
    return 0;
}
