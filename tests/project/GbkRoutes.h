// Where the product's sources hand a readable text of their own to a
// conversion into GBK. A light reading of C++ (tokens, function bodies,
// calls and their arguments), not a compiler: it follows each text that
// reaches a converter back through the statements of its function that
// write it, and knows a function that converts what it is given (a
// wrapper of a converter, however many calls deep) by the same means.
//
//   const auto converters = SourceScan::DeriveConverters(sources, {{"Utf8ToGbk", {{0}}}}, {"platform/GbkText.cpp"});
//   for (const SourceScan::SFinding& f : SourceScan::FindConvertedTexts(sources, converters, {"InputQuery"})) ...
//
// The same reading finds what takes GBK bytes as they are, from the
// declarations that say so, and the readable texts handed to it:
//
//   const auto sinks = SourceScan::DeriveGbkSinks(sources, SourceScan::DeclaredGbkSinks(sources, {"GbkString"}));
//   for (const SourceScan::SFinding& f : SourceScan::FindTextsIntoGbk(sources, sinks, {"InputQuery"})) ...
#pragma once

#include <cstddef>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace SourceScan {

// One source file: its name (from the top of the tree) and its text.
struct SSource {
    std::string name;
    std::string text;
};

// The arguments of a function that reach a conversion into GBK: the
// positions in `args` (from 0) and, for a function of a variable number of
// arguments whose unnamed ones are converted (a printf format's), every
// position from `restFrom` on.
struct SConverted {
    std::set<int> args;
    int restFrom = -1;
    bool operator==(const SConverted&) const = default;
    bool Converts(int position) const { return args.count(position) != 0 || (restFrom >= 0 && position >= restFrom); }
};

// For the tests' messages: "{0, 2} and 3 on".
std::string ConvertedText(const SConverted& converted);
inline void PrintTo(const SConverted& converted, std::ostream* out)
{
    *out << ConvertedText(converted);
}

using TConverters = std::map<std::string, SConverted>;

// `roots` (the functions that convert into GBK themselves) and every
// function of `sources` that hands one of its own arguments to a function
// of the result, by name. The bodies of `rootFiles` (where the roots are
// written) are not read.
TConverters DeriveConverters(const std::vector<SSource>& sources, const TConverters& roots,
                             const std::set<std::string>& rootFiles);

// A call of a converter whose converted argument holds a text of the
// sources: a literal with a character beyond ASCII, written in the call or
// reaching it through the statements of its function, a constant, or a
// function that returns one. A variable handed to one of `prompts` (the
// functions that fill an argument with what the operator typed) holds the
// operator's text, not what it was given before.
struct SFinding {
    std::string file;
    int line = 0;
    std::string converter;
    bool operator==(const SFinding&) const = default;
};

std::vector<SFinding> FindConvertedTexts(const std::vector<SSource>& sources, const TConverters& converters,
                                         const std::set<std::string>& prompts);

// What takes GBK bytes as they are and converts nothing: functions by the
// arguments they take so (as SConverted says) and members (or variables
// outside every function) by name.
struct SGbkSinks {
    TConverters functions;
    std::set<std::string> members;
    std::set<std::string> markers; // the names of GBK bytes they were found by
};

// What the declarations of `sources` say takes GBK bytes: a parameter
// declared with one of `markers` (the GBK layer's names of GBK bytes)
// makes its function take GBK there (by name, every overload alike; a
// variadic function whose last named parameter is one, a printf format,
// takes GBK in what follows), and a member or a variable declared with one
// outside every function body is a GBK member.
SGbkSinks DeclaredGbkSinks(const std::vector<SSource>& sources, const std::set<std::string>& markers);

// `declared` and every function of `sources` that hands one of its own
// arguments on to one of them, or writes it into a GBK member (an argument
// that can hold bytes: a string, a view, characters, not a QString or a
// number). An argument that is a text of Qt's (a QString, a QStringLiteral,
// a function that returns a QString, a parameter or a local declared as
// one) picks an overload that takes no bytes: it is handed to nothing that
// takes GBK.
SGbkSinks DeriveGbkSinks(const std::vector<SSource>& sources, const SGbkSinks& declared);

// A readable text of the sources (as FindConvertedTexts says) handed to
// one of `sinks` where it takes GBK, other than as a text of Qt's, or
// written into a GBK member (`converter` names the member).
std::vector<SFinding> FindTextsIntoGbk(const std::vector<SSource>& sources, const SGbkSinks& sinks,
                                       const std::set<std::string>& prompts);

// The parameters named as GBK bytes ("gbk", "gbkText", "gbkPhone") that
// read a text (a string, a view, characters: const or by value) but are
// not declared with one of `markers`: the line and the function.
std::vector<SFinding> UnmarkedGbkParameters(const std::vector<SSource>& sources, const std::set<std::string>& markers);

// One escape of a quoted literal, read from just past its backslash: its
// value and the characters it takes there. \xD5 and \325 are bytes of
// the literal's code (`byte`); \u6B63 and \U0001F600 characters; any other
// (\n, \\, \") the character that follows the backslash.
struct SEscape {
    long value = 0;
    size_t length = 0;
    bool byte = false;
};
SEscape EscapeAt(std::string_view text, size_t at);

// The names of the functions that a header declares or defines at the top
// level of its namespaces.
std::set<std::string> DeclaredFunctions(const std::string& header);

// The names (identifiers) that a source uses anywhere outside its comments
// and literals.
std::set<std::string> NamesUsed(const std::string& text);

} // namespace SourceScan
