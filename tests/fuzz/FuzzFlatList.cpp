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
//
// Each text is also read both ways as the client reads an answer: our way
// (the one pass, or the walk that measures the text and then the library's
// reader) against the library's reader alone, measured on the tree it
// builds. The outcome must be the same at every bound at which the two
// measures meet: read or refused, the bound that refused it, every field of
// every record. The walk's element count is the reader's own, and it goes
// past the reader's depth limit exactly where the reader throws; its depth
// and its tree's estimate are never below the tree's (a member of a name
// given twice replaces the first, and what that held, in the tree).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <json/reader.h>

#include "IotListObject.h"
#include "IotObject.h"
#include "JsonLibraryRead.h"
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

// How an answer ended, and the records it left.
struct SOutcome {
    std::string how; // read, elements, tree, depth, refused, thrown
    std::vector<std::string> records;
    bool operator==(const SOutcome&) const = default;
};

std::vector<std::string> Keys(List& list)
{
    std::vector<std::string> keys;
    for (coretest::AllTypes& record : list)
        keys.push_back(coretest::FieldKey(record));
    return keys;
}

std::vector<std::string> Keys(coretest::AllTypes& record)
{
    return {coretest::FieldKey(record)};
}

Iot::EJsonFlatRead ReadFlat(List& list, std::string_view text, const Iot::SJsonFlatLimits& limits)
{
    return list.ReadJsonText(text, limits);
}

Iot::EJsonFlatRead ReadFlat(coretest::AllTypes& record, std::string_view text, const Iot::SJsonFlatLimits& limits)
{
    return Iot::ReadRecordJsonText(record, text, limits);
}

// Our way, as the client reads an answer within these bounds.
template <class T>
SOutcome OurWay(std::string_view text, T held, const Iot::SJsonFlatLimits& limits)
{
    SOutcome outcome;
    switch (ReadFlat(held, text, limits)) {
    case Iot::EJsonFlatRead::Read:
        outcome.how = "read";
        break;
    case Iot::EJsonFlatRead::TooManyElements:
        outcome.how = "elements";
        break;
    case Iot::EJsonFlatRead::LibraryWay: {
        const Iot::SJsonMeasure measure = Iot::JsonMeasure(text, limits.maxElements, limits.maxTreeBytes);
        if (measure.elements > limits.maxElements)
            outcome.how = "elements";
        else if (measure.treeBytes > limits.maxTreeBytes)
            outcome.how = "tree";
        else if (measure.depth > Iot::kMaxJsonDepth)
            outcome.how = "depth";
        else {
            try {
                outcome.how = Iot::ParseJsonText(held, std::string(text)) ? "read" : "refused";
            } catch (const std::exception&) {
                outcome.how = "thrown";
            }
        }
        break;
    }
    }
    outcome.records = Keys(held);
    return outcome;
}

// The library's way alone: its reader's tree, measured, then FromJson.
template <class T>
SOutcome LibraryWay(const coretest::SLibraryRead& read, T held, const Iot::SJsonFlatLimits& limits)
{
    SOutcome outcome;
    if (read.elements > limits.maxElements)
        outcome.how = "elements";
    else if (read.treeBytes > limits.maxTreeBytes)
        outcome.how = "tree";
    else if (read.threw)
        outcome.how = "depth";
    else if (!read.parsed)
        outcome.how = "refused";
    else {
        try {
            held.FromJson(read.root);
            outcome.how = "read";
        } catch (const std::exception&) {
            outcome.how = "thrown";
        }
    }
    outcome.records = Keys(held);
    return outcome;
}

// Both ways at the bounds where the measures meet: none, and each one at
// and just below what the text takes.
template <class T>
void BothWays(std::string_view text, const T& held, const Iot::SJsonMeasure& measure,
              const coretest::SLibraryRead& read)
{
    std::vector<size_t> elementBounds = {SIZE_MAX, read.elements};
    if (read.elements > 0)
        elementBounds.push_back(read.elements - 1);
    std::vector<size_t> treeBounds = {SIZE_MAX};
    if (measure.treeBytes == read.treeBytes) {
        treeBounds.push_back(read.treeBytes);
        if (read.treeBytes > 0)
            treeBounds.push_back(read.treeBytes - 1);
    }
    for (size_t elements : elementBounds)
        for (size_t tree : treeBounds)
            if (OurWay(text, held, {elements, tree}) != LibraryWay(read, held, {elements, tree}))
                std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The input's own bytes, which end where it does: a look past them is
    // caught.
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Iot::SJsonMeasure measure = Iot::JsonMeasure(text, SIZE_MAX - 1, SIZE_MAX);
    // The walk measures what the reader takes.
    const coretest::SLibraryRead read = coretest::LibraryRead(text);
    if (measure.elements != read.elements || read.threw != (measure.depth > Iot::kMaxJsonDepth) ||
        measure.depth < read.depth || measure.treeBytes < read.treeBytes)
        std::abort();
    BothWays(text, Held(), measure, read);
    BothWays(text, coretest::HeldRecord(), measure, read);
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
