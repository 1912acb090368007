// What the library's reader takes of a text, measured on the value tree that
// it builds (for a text that it refuses, what it built before it failed):
// the reference for the walks that measure a text before it is parsed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <json/reader.h>
#include <json/value.h>

#include "JsonText.h"

namespace coretest {

struct SLibraryRead {
    Json::Value root;
    bool parsed = false; // the reader took the text
    bool threw = false; // the reader threw: a value deeper than it takes
    size_t elements = 0; // of the array at the top level
    // The deepest level of a value of the tree: the reader's deepest,
    // unless a member given twice replaced a deeper value.
    size_t depth = 0;
    // The heap model (JsonText.h) over the tree: names and strings by their
    // decoded lengths, a name once however often it is given, with its last
    // value.
    size_t treeBytes = 0;
};

namespace detail {

inline void Walk(const Json::Value& value, bool element, size_t level, SLibraryRead& read)
{
    read.depth = level > read.depth ? level : read.depth;
    switch (value.type()) {
    case Json::stringValue: {
        const char* begin = nullptr;
        const char* end = nullptr;
        value.getString(&begin, &end);
        read.treeBytes += Iot::JsonValueTreeBytes(element, '"', static_cast<size_t>(end - begin));
        break;
    }
    case Json::arrayValue:
        read.treeBytes += Iot::JsonValueTreeBytes(element, '[');
        for (const Json::Value& item : value)
            Walk(item, true, level + 1, read);
        break;
    case Json::objectValue:
        read.treeBytes += Iot::JsonValueTreeBytes(element, '{');
        for (auto it = value.begin(); it != value.end(); ++it) {
            const char* end = nullptr;
            const char* begin = it.memberName(&end);
            read.treeBytes += Iot::JsonTreeMemberBytes(static_cast<size_t>(end - begin));
            Walk(*it, false, level + 1, read);
        }
        break;
    default:
        read.treeBytes += Iot::JsonValueTreeBytes(element, 0);
        break;
    }
}

} // namespace detail

// The text read by the library's reader as the client reads it (default
// features: comments, any root; comments not kept).
inline SLibraryRead LibraryRead(std::string_view text)
{
    SLibraryRead read;
    Json::Reader reader;
    try {
        read.parsed = reader.parse(text.data(), text.data() + text.size(), read.root, false);
    } catch (const Json::Exception&) {
        read.threw = true;
    }
    read.elements = read.root.isArray() ? read.root.size() : 0;
    detail::Walk(read.root, false, 1, read);
    return read;
}

} // namespace coretest
