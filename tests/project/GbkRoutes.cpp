#include "GbkRoutes.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <tuple>
#include <string_view>
#include <utility>

#include "NumberText.h"

namespace SourceScan {

namespace {

// ---- tokens ---------------------------------------------------------------

enum class EKind { Ident, Text, Char, Number, Punct };

struct SToken {
    EKind kind = EKind::Punct;
    std::string text;
    int line = 0;
    bool beyondAscii = false; // a literal with a character beyond ASCII
};

bool IdentStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool IdentPart(char c)
{
    return IdentStart(c) || (c >= '0' && c <= '9');
}

bool Digit(char c)
{
    return c >= '0' && c <= '9';
}

// Whether the body of a quoted literal (between its quotes) holds a
// character beyond ASCII: a byte of 0x80 or more, or an escape of one
// (\xD5, \325, \u6B63).
bool BeyondAscii(std::string_view body)
{
    for (size_t i = 0; i < body.size(); ++i) {
        if (static_cast<unsigned char>(body[i]) >= 0x80)
            return true;
        if (body[i] != '\\' || i + 1 >= body.size())
            continue;
        const SEscape escape = EscapeAt(body, i + 1);
        if (escape.value >= 0x80)
            return true;
        i += escape.length;
    }
    return false;
}

const char* const kPuncts[] = {"<<=", ">>=", "...", "->", "::", "==", "!=", "<=", ">=", "+=", "-=", "*=",
                               "/=",  "%=",  "|=",  "&=", "^=", "<<", ">>", "&&", "||", "++", "--"};

std::vector<SToken> Tokens(std::string_view s)
{
    std::vector<SToken> tokens;
    int line = 1;
    size_t i = 0;
    auto push = [&](EKind kind, size_t from, size_t to) {
        tokens.push_back({kind, std::string(s.substr(from, to - from)), line});
    };
    // A quoted literal from its opening quote at `i`; raw when `raw`.
    auto quoted = [&](size_t start, bool raw, EKind kind) {
        const int first = line;
        const char quote = s[i];
        size_t j = i + 1;
        size_t bodyFrom = j;
        size_t bodyTo = j;
        if (raw) {
            const size_t open = s.find('(', j);
            const std::string close = ")" + std::string(s.substr(j, open - j)) + "\"";
            bodyFrom = open + 1;
            const size_t end = s.find(close, bodyFrom);
            bodyTo = end == std::string_view::npos ? s.size() : end;
            j = end == std::string_view::npos ? s.size() : end + close.size();
        } else {
            while (j < s.size() && s[j] != quote && s[j] != '\n') {
                if (s[j] == '\\')
                    ++j;
                ++j;
            }
            bodyTo = std::min(j, s.size());
            j = std::min(j + 1, s.size());
        }
        for (size_t k = bodyFrom; k < bodyTo; ++k)
            if (s[k] == '\n')
                ++line;
        tokens.push_back(
            {kind, std::string(s.substr(start, j - start)), first, BeyondAscii(s.substr(bodyFrom, bodyTo - bodyFrom))});
        i = j;
    };
    while (i < s.size()) {
        const char c = s[i];
        if (c == '\n') {
            ++line;
            ++i;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v' ||
                   (c == '\\' && i + 1 < s.size() && (s[i + 1] == '\n' || s[i + 1] == '\r'))) {
            ++i;
        } else if (s.compare(i, 2, "//") == 0) {
            while (i < s.size() && s[i] != '\n')
                ++i;
        } else if (s.compare(i, 2, "/*") == 0) {
            const size_t end = s.find("*/", i + 2);
            const size_t to = end == std::string_view::npos ? s.size() : end + 2;
            for (size_t k = i; k < to; ++k)
                if (s[k] == '\n')
                    ++line;
            i = to;
        } else if (IdentStart(c)) {
            size_t j = i;
            while (j < s.size() && IdentPart(s[j]))
                ++j;
            const std::string_view word = s.substr(i, j - i);
            const bool prefix = word == "u8" || word == "u" || word == "U" || word == "L";
            const bool rawPrefix = word == "R" || word == "u8R" || word == "uR" || word == "UR" || word == "LR";
            if (j < s.size() && s[j] == '"' && (prefix || rawPrefix)) {
                const size_t start = i;
                i = j;
                quoted(start, rawPrefix, EKind::Text);
            } else if (j < s.size() && s[j] == '\'' && prefix) {
                const size_t start = i;
                i = j;
                quoted(start, false, EKind::Char);
            } else {
                push(EKind::Ident, i, j);
                i = j;
            }
        } else if (Digit(c) || (c == '.' && i + 1 < s.size() && Digit(s[i + 1]))) {
            size_t j = i + 1;
            while (j < s.size() &&
                   (IdentPart(s[j]) || s[j] == '.' || s[j] == '\'' ||
                    ((s[j] == '+' || s[j] == '-') &&
                     (s[j - 1] == 'e' || s[j - 1] == 'E' || s[j - 1] == 'p' || s[j - 1] == 'P'))))
                ++j;
            push(EKind::Number, i, j);
            i = j;
        } else if (c == '"') {
            quoted(i, false, EKind::Text);
        } else if (c == '\'') {
            quoted(i, false, EKind::Char);
        } else {
            size_t length = 1;
            for (const char* p : kPuncts) {
                const std::string_view punct(p);
                if (s.compare(i, punct.size(), punct) == 0) {
                    length = punct.size();
                    break;
                }
            }
            push(EKind::Punct, i, i + length);
            i += length;
        }
    }
    return tokens;
}

bool Is(const std::vector<SToken>& t, size_t i, std::string_view text)
{
    return i < t.size() && t[i].text == text && (t[i].kind == EKind::Punct || t[i].kind == EKind::Ident);
}

bool IsIdent(const std::vector<SToken>& t, size_t i)
{
    return i < t.size() && t[i].kind == EKind::Ident;
}

// The index of the bracket that closes the one at `open`, or t.size().
size_t Closing(const std::vector<SToken>& t, size_t open)
{
    const std::string opening = t[open].text;
    const std::string closing = opening == "(" ? ")" : opening == "[" ? "]" : opening == "{" ? "}" : ">";
    int depth = 0;
    for (size_t i = open; i < t.size(); ++i) {
        if (t[i].kind != EKind::Punct)
            continue;
        if (t[i].text == opening)
            ++depth;
        else if (t[i].text == closing && --depth == 0)
            return i;
    }
    return t.size();
}

// The index of the bracket that opens the one at `close`, or t.size().
size_t Opening(const std::vector<SToken>& t, size_t close)
{
    const std::string closing = t[close].text;
    const std::string opening = closing == ")" ? "(" : closing == "]" ? "[" : closing == "}" ? "{" : "<";
    int depth = 0;
    for (size_t i = close + 1; i-- > 0;) {
        if (t[i].kind != EKind::Punct)
            continue;
        if (t[i].text == closing)
            ++depth;
        else if (t[i].text == opening && --depth == 0)
            return i;
    }
    return t.size();
}

// The pieces of [from, to) between the commas outside brackets; `angles`
// counts <...> as brackets too (in a parameter list).
std::vector<std::pair<size_t, size_t>> Pieces(const std::vector<SToken>& t, size_t from, size_t to, bool angles)
{
    std::vector<std::pair<size_t, size_t>> pieces;
    if (from >= to)
        return pieces;
    int depth = 0;
    size_t start = from;
    for (size_t i = from; i < to; ++i) {
        if (t[i].kind != EKind::Punct)
            continue;
        const std::string& p = t[i].text;
        if (p == "(" || p == "[" || p == "{" || (angles && p == "<"))
            ++depth;
        else if (p == ")" || p == "]" || p == "}" || (angles && p == ">"))
            --depth;
        else if (angles && p == ">>")
            depth -= 2;
        else if (p == "," && depth == 0) {
            pieces.emplace_back(start, i);
            start = i + 1;
        }
    }
    pieces.emplace_back(start, to);
    return pieces;
}

bool Keyword(std::string_view word)
{
    static const std::set<std::string_view> keywords = {
        "if",       "for",     "while",    "switch",        "catch",    "return",   "sizeof",
        "decltype", "alignas", "alignof",  "static_assert", "noexcept", "requires", "__attribute__",
        "throw",    "new",     "delete",   "case",          "else",     "do",       "co_return",
        "typeid",   "defined", "operator", "using",         "namespace"};
    return keywords.count(word) != 0;
}

bool TypeKeyword(std::string_view word)
{
    static const std::set<std::string_view> types = {"int",   "char",     "bool",   "double", "float", "long",
                                                     "short", "unsigned", "signed", "void",   "auto",  "const"};
    return types.count(word) != 0;
}

// Whether a type stands before the name at `i` (a declaration's: "int x",
// "std::string x", "T* x", "vector<T> x", "T& x").
bool TypeBefore(const std::vector<SToken>& t, size_t i)
{
    return i > 0 &&
        ((IsIdent(t, i - 1) && !Keyword(t[i - 1].text)) || Is(t, i - 1, ">") || Is(t, i - 1, "*") || Is(t, i - 1, "&"));
}

// ---- functions and statements -----------------------------------------------

using TRange = std::pair<size_t, size_t>;

struct SFunction {
    std::string name;
    std::vector<std::string> params; // "" for one without a name
    std::vector<TRange> paramTypes; // the tokens of each one's type
    bool variadic = false;
    std::vector<TRange> statements;
};

struct SFile {
    std::string name;
    std::vector<SToken> tokens;
    std::vector<SFunction> functions;
    std::vector<TRange> globalStatements; // outside every function body
    std::vector<int> owner; // for each token, the function whose body holds it, or -1
};

// The names of the parameters between the brackets at `open` and `close`,
// and the tokens of each one's type (its name and default left out).
std::vector<std::string> ParamNames(const std::vector<SToken>& t, size_t open, size_t close, bool* variadic,
                                    std::vector<TRange>* types = nullptr)
{
    std::vector<std::string> names;
    *variadic = false;
    for (auto [from, to] : Pieces(t, open + 1, close, true)) {
        if (from >= to)
            continue;
        if (to - from == 1 && Is(t, from, "...")) {
            *variadic = true;
            continue;
        }
        for (size_t i = from; i < to; ++i)
            if (Is(t, i, "=")) {
                to = i;
                break;
            }
        size_t last = to - 1;
        while (last > from && Is(t, last, "]"))
            last = Opening(t, last) - 1;
        const bool named = last > from && IsIdent(t, last) && !Is(t, last - 1, "::") && !TypeKeyword(t[last].text);
        names.push_back(named ? t[last].text : std::string());
        if (types)
            types->emplace_back(from, named ? last : to);
    }
    return names;
}

// When the "{" at `open` starts the body of a function, that function
// (without its body's range and statements).
std::optional<SFunction> FunctionAt(const std::vector<SToken>& t, size_t open)
{
    static const std::set<std::string_view> qualifiers = {"const",   "override", "final", "noexcept",
                                                          "mutable", "volatile", "&",     "&&"};
    size_t i = open;
    while (i > 0 && qualifiers.count(t[i - 1].text) != 0 && t[i - 1].kind != EKind::Text)
        --i;
    // Back over a constructor's member initializers to its parameters.
    for (;;) {
        if (i == 0 || !(Is(t, i - 1, ")") || Is(t, i - 1, "}")))
            return std::nullopt;
        const size_t paren = Opening(t, i - 1);
        if (paren == t.size() || paren == 0 || !IsIdent(t, paren - 1) || Keyword(t[paren - 1].text))
            return std::nullopt;
        const size_t name = paren - 1;
        const bool initializer = name > 0 && (Is(t, name - 1, ",") || Is(t, name - 1, ":"));
        if (!initializer && Is(t, i - 1, "}"))
            return std::nullopt;
        if (initializer) {
            // A member initializer: on to the one before it, or to the ":".
            size_t k = name - 1;
            while (k > 0 && !Is(t, k, ":")) {
                if (Is(t, k, ")") || Is(t, k, "}"))
                    k = Opening(t, k);
                --k;
            }
            i = k;
            continue;
        }
        SFunction function;
        function.name = t[name].text;
        function.params = ParamNames(t, paren, i - 1, &function.variadic, &function.paramTypes);
        return function;
    }
}

// The statements of [from, to): the pieces between ";", "{" and "}".
std::vector<TRange> Statements(const std::vector<SToken>& t, size_t from, size_t to,
                               const std::vector<int>* owner = nullptr)
{
    std::vector<TRange> statements;
    size_t start = from;
    for (size_t i = from; i <= to; ++i) {
        // A braced initializer belongs to its statement.
        if (i < to && Is(t, i, "{") && i > from &&
            (Is(t, i - 1, "=") || Is(t, i - 1, ",") || Is(t, i - 1, "(") || Is(t, i - 1, "{") ||
             Is(t, i - 1, "return")) &&
            !(owner && (*owner)[i] >= 0)) {
            i = std::min(Closing(t, i), to - 1);
            continue;
        }
        // The head of an if, a loop or a switch is a statement of its own,
        // apart from a body without braces.
        if (i == start && i < to && (Is(t, i, "if") || Is(t, i, "while") || Is(t, i, "for") || Is(t, i, "switch")) &&
            Is(t, i + 1, "(") && !(owner && (*owner)[i] >= 0)) {
            const size_t close = std::min(Closing(t, i + 1), to - 1);
            statements.emplace_back(start, close + 1);
            start = close + 1;
            i = close;
            continue;
        }
        const bool end = i == to || Is(t, i, ";") || Is(t, i, "{") || Is(t, i, "}") || (owner && (*owner)[i] >= 0);
        if (!end)
            continue;
        if (i > start)
            statements.emplace_back(start, i);
        start = i + 1;
    }
    return statements;
}

SFile Read(const SSource& source)
{
    SFile file;
    file.name = source.name;
    file.tokens = Tokens(source.text);
    const std::vector<SToken>& t = file.tokens;
    // For each token, the function whose body holds it, or -1.
    std::vector<int>& owner = file.owner;
    owner.assign(t.size() + 1, -1);
    for (size_t i = 0; i < t.size(); ++i) {
        if (!Is(t, i, "{"))
            continue;
        std::optional<SFunction> function = FunctionAt(t, i);
        if (!function)
            continue;
        const size_t close = Closing(t, i);
        function->statements = Statements(t, i + 1, close);
        for (size_t k = i; k <= close && k < t.size(); ++k)
            owner[k] = static_cast<int>(file.functions.size());
        file.functions.push_back(std::move(*function));
        i = close;
    }
    file.globalStatements = Statements(t, 0, t.size(), &owner);
    // A lambda bound to a name ("auto fail = [&](const char* why) { ... };")
    // is a function of that name too: a call of the name hands its
    // arguments to the lambda's parameters. Its body stays in the statements
    // of the function that holds it (and its tokens with that owner).
    for (size_t i = 2; i < t.size(); ++i) {
        if (!Is(t, i, "[") || !Is(t, i - 1, "=") || !IsIdent(t, i - 2) || Keyword(t[i - 2].text))
            continue;
        size_t k = Closing(t, i) + 1;
        SFunction lambda;
        lambda.name = t[i - 2].text;
        if (Is(t, k, "(")) {
            const size_t close = Closing(t, k);
            if (close == t.size())
                continue;
            lambda.params = ParamNames(t, k, close, &lambda.variadic, &lambda.paramTypes);
            k = close + 1;
        }
        // Over "mutable", "noexcept" and a trailing return type to the body.
        while (k < t.size() && !Is(t, k, "{") && !Is(t, k, ";") && !Is(t, k, "}"))
            k = Is(t, k, "(") ? Closing(t, k) + 1 : k + 1;
        if (!Is(t, k, "{"))
            continue;
        lambda.statements = Statements(t, k + 1, Closing(t, k));
        file.functions.push_back(std::move(lambda));
    }
    return file;
}

// A call at `name` (the name followed by "("), not the declaration of a
// function of that name.
bool CallAt(const std::vector<SToken>& t, size_t name)
{
    if (!IsIdent(t, name) || !Is(t, name + 1, "("))
        return false;
    size_t first = name;
    while (first >= 2 && Is(t, first - 1, "::") && IsIdent(t, first - 2))
        first -= 2;
    return !(TypeBefore(t, first) || Is(t, first - 1, "&&") || Is(t, first - 1, "~"));
}

// ---- what reaches a call ----------------------------------------------------

struct SNames {
    std::set<std::string> functions; // functions that return a text of the sources
    std::set<std::string> constants; // names that hold one
    std::set<std::string> inputs; // functions that fill an argument with what the operator typed
};

bool MemberAccess(const std::vector<SToken>& t, size_t i)
{
    return i > 0 && (Is(t, i - 1, ".") || Is(t, i - 1, "->"));
}

// The tokens of `statement` that write `name` into what it holds: the
// value assigned (name = ..., name += ..., name << ...), a declaration's
// initializer, or the whole statement when it starts with a call on the
// name (name.append(...)) or hands it over to be written (a first argument:
// std::vsnprintf(buffer, ...); or &name).
std::optional<TRange> Writes(const std::vector<SToken>& t, TRange statement, const std::string& name)
{
    static const std::set<std::string_view> assignments = {"=", "+=", "<<", "|=", "<<="};
    const auto [from, to] = statement;
    for (size_t i = from; i < to; ++i) {
        if (!IsIdent(t, i) || t[i].text != name || MemberAccess(t, i))
            continue;
        size_t after = i + 1;
        while (Is(t, after, "[") && after < to)
            after = Closing(t, after) + 1;
        if (after < to && t[after].kind == EKind::Punct && assignments.count(t[after].text) != 0)
            return TRange{after + 1, to};
        const bool declared = i > from && (Is(t, i + 1, "(") || Is(t, i + 1, "{")) && TypeBefore(t, i);
        if (declared)
            return statement;
        if (i == from && (Is(t, i + 1, ".") || Is(t, i + 1, "->")))
            return statement;
        if (Is(t, i - 1, "&") && i > from && !IsIdent(t, i - 2) && !Is(t, i - 2, ")"))
            return statement;
    }
    // A call that is the whole statement, the name its first argument.
    size_t call = from;
    while (call + 2 < to && Is(t, call + 1, "::") && IsIdent(t, call + 2))
        call += 2;
    if (IsIdent(t, call) && Is(t, call + 1, "(") && Closing(t, call + 1) + 1 == to) {
        const auto pieces = Pieces(t, call + 2, Closing(t, call + 1), false);
        if (!pieces.empty() && pieces[0].second == pieces[0].first + 1 && t[pieces[0].first].text == name)
            return statement;
    }
    return std::nullopt;
}

struct SSlice {
    bool text = false; // a text of the sources reaches the seed
    std::set<std::string> names; // every name it comes through
};

// What reaches the tokens `seed` through the statements of `scope` that
// write the names it holds.
SSlice Slice(const std::vector<SToken>& t, const std::vector<TRange>& scope, TRange seed, const SNames& known)
{
    SSlice slice;
    std::vector<std::string> work;
    std::set<std::pair<size_t, size_t>> taken;
    auto take = [&](TRange range) {
        for (size_t i = range.first; i < range.second; ++i) {
            const SToken& token = t[i];
            if ((token.kind == EKind::Text || token.kind == EKind::Char) && token.beyondAscii)
                slice.text = true;
            if (token.kind != EKind::Ident || MemberAccess(t, i))
                continue;
            const bool called = Is(t, i + 1, "(");
            if ((called && known.functions.count(token.text)) || (!called && known.constants.count(token.text)))
                slice.text = true;
            if (slice.names.insert(token.text).second)
                work.push_back(token.text);
        }
    };
    // A name handed to a prompt holds what the operator typed there,
    // whatever it held before.
    auto typed = [&](const std::string& name) {
        for (auto [from, to] : scope)
            for (size_t i = from; i < to; ++i)
                if (IsIdent(t, i) && known.inputs.count(t[i].text) && Is(t, i + 1, "("))
                    for (auto [a, b] : Pieces(t, i + 2, Closing(t, i + 1), false))
                        if (b == a + 1 && t[a].text == name)
                            return true;
        return false;
    };
    take(seed);
    while (!work.empty()) {
        const std::string name = work.back();
        work.pop_back();
        if (typed(name))
            continue;
        for (const TRange& statement : scope) {
            const std::optional<TRange> written = Writes(t, statement, name);
            if (written && taken.insert(*written).second)
                take(*written);
        }
    }
    return slice;
}

struct SCall {
    size_t name = 0;
    std::vector<TRange> args;
};

// The calls in `scope` of the functions of `converters`.
std::vector<SCall> ConverterCalls(const std::vector<SToken>& t, const std::vector<TRange>& scope,
                                  const TConverters& converters)
{
    std::vector<SCall> calls;
    for (auto [from, to] : scope) {
        for (size_t i = from; i < to; ++i) {
            if (!IsIdent(t, i) || converters.count(t[i].text) == 0 || !CallAt(t, i))
                continue;
            calls.push_back({i, Pieces(t, i + 2, Closing(t, i + 1), false)});
        }
    }
    return calls;
}

// The scopes of a file: each function's statements, then the statements
// outside them.
std::vector<const std::vector<TRange>*> Scopes(const SFile& file)
{
    std::vector<const std::vector<TRange>*> scopes;
    for (const SFunction& function : file.functions)
        scopes.push_back(&function.statements);
    scopes.push_back(&file.globalStatements);
    return scopes;
}

// The functions that return a text of the sources and the constants that
// hold one, to a fixed point.
SNames TextNames(const std::vector<SFile>& files, const std::set<std::string>& prompts)
{
    SNames names;
    names.inputs = prompts;
    for (bool grew = true; grew;) {
        grew = false;
        for (const SFile& file : files) {
            const std::vector<SToken>& t = file.tokens;
            for (const SFunction& function : file.functions) {
                if (names.functions.count(function.name))
                    continue;
                for (auto [from, to] : function.statements) {
                    size_t k = from;
                    while (k < to && !Is(t, k, "return"))
                        ++k;
                    if (k < to && Slice(t, function.statements, {k + 1, to}, names).text) {
                        names.functions.insert(function.name);
                        grew = true;
                        break;
                    }
                }
            }
            for (TRange statement : file.globalStatements) {
                // A constant: the name before the "=" or the braces of its
                // initializer, no "(" before it (no function).
                for (size_t i = statement.first; i < statement.second && !Is(t, i, "("); ++i) {
                    if (!IsIdent(t, i) || Keyword(t[i].text))
                        continue;
                    size_t after = i + 1;
                    while (Is(t, after, "[") && after < statement.second)
                        after = Closing(t, after) + 1;
                    TRange value{0, 0};
                    if (Is(t, after, "=") && after < statement.second)
                        value = {after + 1, statement.second};
                    else if (Is(t, after, "{") && after < statement.second && i > statement.first)
                        value = {after + 1, Closing(t, after)};
                    else
                        continue;
                    if (!names.constants.count(t[i].text) && Slice(t, {}, value, names).text) {
                        names.constants.insert(t[i].text);
                        grew = true;
                    }
                    break;
                }
            }
        }
    }
    return names;
}

} // namespace

SEscape EscapeAt(std::string_view text, size_t at)
{
    SEscape escape;
    if (at >= text.size())
        return escape;
    const char e = text[at];
    escape.length = 1;
    if (e == 'x' || e == 'u' || e == 'U') {
        // \x takes every hex digit that follows (the value held below 2^24
        // so that it cannot overflow), \u four and \U eight.
        escape.byte = e == 'x';
        size_t j = at + 1;
        const size_t most = e == 'x' ? text.size() : std::min(text.size(), j + (e == 'u' ? 4 : 8));
        for (; j < most && Tarn::HexDigitValue(text[j]) >= 0 && escape.value < 0x1000000; ++j)
            escape.value = escape.value * 16 + Tarn::HexDigitValue(text[j]);
        escape.length = j - at;
    } else if (e >= '0' && e <= '7') {
        escape.byte = true;
        size_t j = at;
        for (; j < text.size() && j < at + 3 && text[j] >= '0' && text[j] <= '7'; ++j)
            escape.value = escape.value * 8 + (text[j] - '0');
        escape.length = j - at;
    } else {
        escape.value = static_cast<unsigned char>(e);
    }
    return escape;
}

std::string ConvertedText(const SConverted& converted)
{
    std::string text = "{";
    for (const int position : converted.args)
        text += (text.size() > 1 ? ", " : "") + std::to_string(position);
    text += "}";
    if (converted.restFrom >= 0)
        text += " and " + std::to_string(converted.restFrom) + " on";
    return text;
}

TConverters DeriveConverters(const std::vector<SSource>& sources, const TConverters& roots,
                             const std::set<std::string>& rootFiles)
{
    std::vector<SFile> files;
    for (const SSource& source : sources)
        if (rootFiles.count(source.name) == 0)
            files.push_back(Read(source));
    TConverters converters = roots;
    const SNames none;
    for (bool grew = true; grew;) {
        grew = false;
        for (const SFile& file : files) {
            for (const SFunction& function : file.functions) {
                SConverted converted = converters.count(function.name) ? converters[function.name] : SConverted();
                const SConverted before = converted;
                for (const SCall& call : ConverterCalls(file.tokens, function.statements, converters)) {
                    const SConverted& callee = converters.at(file.tokens[call.name].text);
                    for (size_t a = 0; a < call.args.size(); ++a) {
                        if (!callee.Converts(static_cast<int>(a)))
                            continue;
                        const SSlice slice = Slice(file.tokens, function.statements, call.args[a], none);
                        for (size_t p = 0; p < function.params.size(); ++p)
                            if (!function.params[p].empty() && slice.names.count(function.params[p]))
                                converted.args.insert(static_cast<int>(p));
                        if (function.variadic && slice.names.count("va_start"))
                            converted.restFrom = static_cast<int>(function.params.size());
                    }
                }
                if (!(converted == before)) {
                    converters[function.name] = converted;
                    grew = true;
                }
            }
        }
    }
    return converters;
}

std::vector<SFinding> FindConvertedTexts(const std::vector<SSource>& sources, const TConverters& converters,
                                         const std::set<std::string>& prompts)
{
    std::vector<SFile> files;
    for (const SSource& source : sources)
        files.push_back(Read(source));
    const SNames names = TextNames(files, prompts);
    std::vector<SFinding> findings;
    for (const SFile& file : files) {
        for (const std::vector<TRange>* scope : Scopes(file)) {
            for (const SCall& call : ConverterCalls(file.tokens, *scope, converters)) {
                const SToken& callee = file.tokens[call.name];
                for (size_t a = 0; a < call.args.size(); ++a) {
                    if (!converters.at(callee.text).Converts(static_cast<int>(a)))
                        continue;
                    if (Slice(file.tokens, *scope, call.args[a], names).text)
                        findings.push_back({file.name, callee.line, callee.text});
                }
            }
        }
    }
    // A call in a lambda's body is in two scopes: the lambda's and the
    // function's that holds it.
    std::sort(findings.begin(), findings.end(), [](const SFinding& a, const SFinding& b) {
        return std::tie(a.file, a.line, a.converter) < std::tie(b.file, b.line, b.converter);
    });
    findings.erase(std::unique(findings.begin(), findings.end()), findings.end());
    return findings;
}

// ---- what takes GBK bytes as they are ---------------------------------------

namespace {

// Whether the tokens [from, to) hold a text of Qt's (a QString, a
// QStringLiteral, tr, a u"" literal, a call of one of `qtFunctions`, ...) that is not turned back into
// bytes (toStdString, toUtf8, ...): an argument that picks an overload
// of Qt's text over the one that takes GBK bytes.
bool QtTextIn(const std::vector<SToken>& t, TRange range, const std::set<std::string>& qtFunctions)
{
    static const std::set<std::string_view> qtText = {"QString", "QStringLiteral", "QLatin1String", "QStringView", "tr",
                                                      "_s"};
    static const std::set<std::string_view> bytes = {"toStdString", "toUtf8",    "toLatin1",
                                                     "toLocal8Bit", "constData", "data"};
    bool qt = false;
    for (size_t i = range.first; i < range.second; ++i) {
        const SToken& token = t[i];
        if (token.kind == EKind::Ident && bytes.count(token.text))
            return false;
        if (token.kind == EKind::Ident && qtText.count(token.text))
            qt = true;
        if (token.kind == EKind::Ident && qtFunctions.count(token.text) && Is(t, i + 1, "(") && !MemberAccess(t, i))
            qt = true;
        const std::string_view text = token.text;
        if (token.kind == EKind::Text &&
            (text.starts_with("u\"") || text.starts_with("U\"") || text.starts_with("L\"") ||
             text.starts_with("uR\"") || text.starts_with("UR\"") || text.starts_with("LR\"")))
            qt = true;
    }
    return qt;
}

// Whether the argument `arg` of a call in `scope` (of `function`, or the
// statements outside every function when null) is a text of Qt's: it holds
// one (QtTextIn), or it is one name declared as one, a parameter of the
// function or a variable of the scope ("const auto x = QStringLiteral(...)"
// too).
bool QtTextArgument(const std::vector<SToken>& t, const SFunction* function, const std::vector<TRange>& scope,
                    TRange arg, const std::set<std::string>& qtFunctions)
{
    if (QtTextIn(t, arg, qtFunctions))
        return true;
    if (arg.second != arg.first + 1 || !IsIdent(t, arg.first))
        return false;
    const std::string& name = t[arg.first].text;
    if (function)
        for (size_t p = 0; p < function->params.size() && p < function->paramTypes.size(); ++p)
            if (function->params[p] == name)
                return QtTextIn(t, function->paramTypes[p], qtFunctions);
    for (auto [from, to] : scope) {
        for (size_t i = from + 1; i < to && i < arg.first; ++i) {
            if (!IsIdent(t, i) || t[i].text != name || MemberAccess(t, i) || !TypeBefore(t, i))
                continue;
            if (!(i + 1 == to || Is(t, i + 1, "=") || Is(t, i + 1, "(") || Is(t, i + 1, "{")))
                continue;
            for (size_t k = from; k < i; ++k)
                if (Is(t, k, "auto"))
                    return QtTextIn(t, {i + 1, to}, qtFunctions);
            return QtTextIn(t, {from, i}, qtFunctions);
        }
    }
    return false;
}

// Whether the tokens of a parameter's type name a type of GBK bytes.
bool MarkedIn(const std::vector<SToken>& t, TRange type, const std::set<std::string>& markers)
{
    for (size_t i = type.first; i < type.second; ++i)
        if (IsIdent(t, i) && markers.count(t[i].text))
            return true;
    return false;
}

// The value that `statement` writes into the member (or variable) `name`:
// "x.name = v", "x->name += v", "name = v", a default member initializer,
// "x.name.assign(v)", "x.name.append(v)". A declaration of another
// variable of that name (its type not one of `markers`: "QLabel* unit =
// ...") writes nothing into the member.
std::optional<TRange> MemberWrite(const std::vector<SToken>& t, TRange statement, const std::string& name,
                                  const std::set<std::string>& markers)
{
    static const std::set<std::string_view> assignments = {"=", "+="};
    static const std::set<std::string_view> writers = {"assign", "append", "insert", "replace", "push_back"};
    const auto [from, to] = statement;
    for (size_t i = from; i < to; ++i) {
        if (!IsIdent(t, i) || t[i].text != name)
            continue;
        if (!MemberAccess(t, i) && TypeBefore(t, i) && !MarkedIn(t, {from, i}, markers))
            continue;
        const size_t after = i + 1;
        if (after < to && t[after].kind == EKind::Punct && assignments.count(t[after].text))
            return TRange{after + 1, to};
        if (after + 2 < to && (Is(t, after, ".") || Is(t, after, "->")) && IsIdent(t, after + 1) &&
            writers.count(t[after + 1].text) && Is(t, after + 2, "("))
            return TRange{after + 3, std::min(Closing(t, after + 2), to)};
    }
    return std::nullopt;
}

// The functions of `files` declared to return a QString.
std::set<std::string> QtTextFunctions(const std::vector<SFile>& files)
{
    std::set<std::string> names;
    for (const SFile& file : files) {
        const std::vector<SToken>& t = file.tokens;
        for (size_t i = 1; i + 1 < t.size(); ++i) {
            if (!IsIdent(t, i) || !Is(t, i + 1, "(") || Keyword(t[i].text))
                continue;
            size_t first = i;
            while (first >= 2 && Is(t, first - 1, "::") && IsIdent(t, first - 2))
                first -= 2;
            if (first >= 1 && Is(t, first - 1, "QString") && !(first >= 2 && Is(t, first - 2, "::")))
                names.insert(t[i].text);
        }
    }
    return names;
}

// Whether a parameter of the type [from, to) can hold bytes of a text: a
// string, a view, characters, a byte array or any type at all (auto, a
// generic lambda's), not a QString, a number or a record.
bool BytesIn(const std::vector<SToken>& t, TRange type, const std::set<std::string>& markers)
{
    for (size_t i = type.first; i < type.second; ++i)
        if (Is(t, i, "string") || Is(t, i, "string_view") || Is(t, i, "char") || Is(t, i, "QByteArray") ||
            Is(t, i, "auto") || (IsIdent(t, i) && markers.count(t[i].text)))
            return true;
    return false;
}

// The "(" that opens the parameter list holding the token at `at`, when
// `at` stands in one of a declaration (not a call), else t.size().
size_t DeclarationParen(const std::vector<SToken>& t, size_t at)
{
    static const std::set<std::string_view> before = {";",       "{",       "}",        ":",      "explicit",
                                                      "virtual", "static",  "inline",   "friend", "constexpr",
                                                      "public",  "private", "protected"};
    int depth = 0;
    for (size_t i = at; i-- > 0;) {
        if (t[i].kind != EKind::Punct && t[i].kind != EKind::Ident)
            continue;
        const std::string& p = t[i].text;
        if (p == ")" || p == "]")
            ++depth;
        else if ((p == "(" || p == "[") && depth > 0)
            --depth;
        else if (p == "(") {
            if (i == 0 || !IsIdent(t, i - 1) || Keyword(t[i - 1].text))
                return t.size();
            size_t first = i - 1;
            while (first >= 2 && Is(t, first - 1, "::") && IsIdent(t, first - 2))
                first -= 2;
            const bool declared = TypeBefore(t, first) || first == 0 ||
                (before.count(t[first - 1].text) && t[first - 1].kind != EKind::Text);
            return declared && !Is(t, first - 1, "return") ? i : t.size();
        } else if (depth == 0 && (p == ";" || p == "{" || p == "}"))
            return t.size();
    }
    return t.size();
}

// A field of a record's field list (records/RecordFields.h), whose type
// holds the token at `at`: "F(0, Tarn::GbkString, area_name, AreaName)"
// declares the member area_name and its setter SetAreaName, which takes
// the value as its first argument.
struct SRecordField {
    std::string member;
    std::string setter;
};

std::optional<SRecordField> RecordField(const std::vector<SToken>& t, size_t at)
{
    // The type: the marker, qualified or not.
    size_t first = at;
    while (first >= 2 && Is(t, first - 1, "::") && IsIdent(t, first - 2))
        first -= 2;
    if (first < 4 || !Is(t, first - 1, ",") || t[first - 2].kind != EKind::Number || !Is(t, first - 3, "(") ||
        !IsIdent(t, first - 4))
        return std::nullopt;
    if (!Is(t, at + 1, ",") || !IsIdent(t, at + 2) || !Is(t, at + 3, ",") || !IsIdent(t, at + 4) || !Is(t, at + 5, ")"))
        return std::nullopt;
    return SRecordField{t[at + 2].text, "Set" + t[at + 4].text};
}

} // namespace

SGbkSinks DeclaredGbkSinks(const std::vector<SSource>& sources, const std::set<std::string>& markers)
{
    SGbkSinks sinks;
    sinks.markers = markers;
    for (const SSource& source : sources) {
        const SFile file = Read(source);
        const std::vector<SToken>& t = file.tokens;
        for (size_t i = 0; i < t.size(); ++i) {
            if (!IsIdent(t, i) || markers.count(t[i].text) == 0)
                continue;
            if (i > 0 && Is(t, i - 1, "using")) // the name itself
                continue;
            if (const std::optional<SRecordField> field = RecordField(t, i)) {
                sinks.members.insert(field->member);
                sinks.functions[field->setter].args.insert(0);
                continue;
            }
            const size_t paren = DeclarationParen(t, i);
            if (paren != t.size()) {
                const size_t close = Closing(t, paren);
                bool variadic = false;
                std::vector<TRange> types;
                const std::vector<std::string> names = ParamNames(t, paren, close, &variadic, &types);
                SConverted& taken = sinks.functions[t[paren - 1].text];
                for (size_t p = 0; p < types.size(); ++p) {
                    if (!MarkedIn(t, types[p], markers))
                        continue;
                    taken.args.insert(static_cast<int>(p));
                    // A printf format in GBK: what it formats is GBK too.
                    if (variadic && p + 1 == types.size())
                        taken.restFrom = static_cast<int>(types.size());
                }
                i = close;
                continue;
            }
            // A member or a variable outside every function: the name after
            // the type ("TGbkString error_msg;"), not a function's.
            if (file.owner[i] >= 0)
                continue;
            size_t k = i + 1;
            while (k < t.size() && (Is(t, k, "&") || Is(t, k, "*") || Is(t, k, "const") || Is(t, k, "&&")))
                ++k;
            if (IsIdent(t, k) && !Is(t, k + 1, "(") && !Is(t, k + 1, "::"))
                sinks.members.insert(t[k].text);
        }
    }
    return sinks;
}

SGbkSinks DeriveGbkSinks(const std::vector<SSource>& sources, const SGbkSinks& declared)
{
    std::vector<SFile> files;
    for (const SSource& source : sources)
        files.push_back(Read(source));
    SGbkSinks sinks = declared;
    const std::set<std::string> qtFunctions = QtTextFunctions(files);
    const SNames none;
    for (bool grew = true; grew;) {
        grew = false;
        for (const SFile& file : files) {
            const std::vector<SToken>& t = file.tokens;
            for (const SFunction& function : file.functions) {
                SConverted taken = sinks.functions.count(function.name) ? sinks.functions[function.name] : SConverted();
                const SConverted before = taken;
                auto reach = [&](TRange value) {
                    const SSlice slice = Slice(t, function.statements, value, none);
                    for (size_t p = 0; p < function.params.size(); ++p)
                        if (!function.params[p].empty() && slice.names.count(function.params[p]) &&
                            BytesIn(t, function.paramTypes[p], sinks.markers))
                            taken.args.insert(static_cast<int>(p));
                    if (function.variadic && slice.names.count("va_start"))
                        taken.restFrom = static_cast<int>(function.params.size());
                };
                for (const SCall& call : ConverterCalls(t, function.statements, sinks.functions)) {
                    const SConverted& callee = sinks.functions.at(t[call.name].text);
                    for (size_t a = 0; a < call.args.size(); ++a)
                        if (callee.Converts(static_cast<int>(a)) &&
                            !QtTextArgument(t, &function, function.statements, call.args[a], qtFunctions))
                            reach(call.args[a]);
                }
                for (const std::string& member : sinks.members)
                    for (const TRange& statement : function.statements)
                        if (const std::optional<TRange> value = MemberWrite(t, statement, member, sinks.markers))
                            if (!QtTextIn(t, *value, qtFunctions))
                                reach(*value);
                if (!(taken == before)) {
                    sinks.functions[function.name] = taken;
                    grew = true;
                }
            }
        }
    }
    return sinks;
}

std::vector<SFinding> FindTextsIntoGbk(const std::vector<SSource>& sources, const SGbkSinks& sinks,
                                       const std::set<std::string>& prompts)
{
    std::vector<SFile> files;
    for (const SSource& source : sources)
        files.push_back(Read(source));
    const SNames names = TextNames(files, prompts);
    const std::set<std::string> qtFunctions = QtTextFunctions(files);
    std::vector<SFinding> findings;
    auto add = [&](const SFinding& finding) {
        if (findings.empty() || !(findings.back() == finding))
            findings.push_back(finding);
    };
    for (const SFile& file : files) {
        const std::vector<SToken>& t = file.tokens;
        std::vector<std::pair<const SFunction*, const std::vector<TRange>*>> scopes;
        for (const SFunction& function : file.functions)
            scopes.emplace_back(&function, &function.statements);
        scopes.emplace_back(nullptr, &file.globalStatements);
        for (const auto& [function, scope] : scopes) {
            for (const SCall& call : ConverterCalls(t, *scope, sinks.functions)) {
                const SToken& callee = t[call.name];
                for (size_t a = 0; a < call.args.size(); ++a)
                    if (sinks.functions.at(callee.text).Converts(static_cast<int>(a)) &&
                        !QtTextArgument(t, function, *scope, call.args[a], qtFunctions) &&
                        Slice(t, *scope, call.args[a], names).text)
                        add({file.name, callee.line, callee.text});
            }
            // A text of Qt's written into a member of that name is no GBK
            // member's (a QString does not go into bytes).
            for (const std::string& member : sinks.members)
                for (const TRange& statement : *scope)
                    if (const std::optional<TRange> value = MemberWrite(t, statement, member, sinks.markers))
                        if (!QtTextIn(t, *value, qtFunctions) && Slice(t, *scope, *value, names).text)
                            add({file.name, t[statement.first].line, member});
        }
    }
    std::sort(findings.begin(), findings.end(), [](const SFinding& a, const SFinding& b) {
        return std::tie(a.file, a.line, a.converter) < std::tie(b.file, b.line, b.converter);
    });
    findings.erase(std::unique(findings.begin(), findings.end()), findings.end());
    return findings;
}

std::vector<SFinding> UnmarkedGbkParameters(const std::vector<SSource>& sources, const std::set<std::string>& markers)
{
    std::vector<SFinding> found;
    for (const SSource& source : sources) {
        const SFile file = Read(source);
        const std::vector<SToken>& t = file.tokens;
        for (size_t i = 0; i < t.size(); ++i) {
            if (!Is(t, i, "(") || DeclarationParen(t, i + 1) != i)
                continue;
            const size_t close = Closing(t, i);
            bool variadic = false;
            std::vector<TRange> types;
            const std::vector<std::string> names = ParamNames(t, i, close, &variadic, &types);
            for (size_t p = 0; p < names.size(); ++p) {
                const std::string& name = names[p];
                const bool gbkName = name.size() >= 3 && (name[0] == 'g' || name[0] == 'G') &&
                    (name[1] == 'b' || name[1] == 'B') && (name[2] == 'k' || name[2] == 'K') &&
                    (name.size() == 3 || !(name[3] >= 'a' && name[3] <= 'z'));
                if (!gbkName || MarkedIn(t, types[p], markers))
                    continue;
                // Bytes read, not written: a string, a view or characters,
                // const or by value.
                bool text = false;
                bool constant = false;
                bool written = false;
                for (size_t k = types[p].first; k < types[p].second; ++k) {
                    text = text || Is(t, k, "string") || Is(t, k, "string_view") || Is(t, k, "char");
                    constant = constant || Is(t, k, "const");
                    written = written || Is(t, k, "&") || Is(t, k, "*");
                }
                if (text && (constant || !written))
                    found.push_back({file.name, t[i].line, t[i - 1].text});
            }
            i = close;
        }
    }
    return found;
}

std::set<std::string> DeclaredFunctions(const std::string& header)
{
    const std::vector<SToken> t = Tokens(header);
    std::set<std::string> names;
    // The brackets open at each point; only the top level of namespaces counts.
    std::vector<bool> namespaces;
    bool atTop = true;
    size_t start = 0;
    for (size_t i = 0; i <= t.size(); ++i) {
        const bool end = i == t.size() || Is(t, i, ";") || Is(t, i, "{") || Is(t, i, "}");
        if (!end)
            continue;
        if (atTop) {
            for (size_t k = start; k < i; ++k) {
                if (Is(t, k, "#")) { // a directive: the rest of its line
                    const int line = t[k].line;
                    while (k + 1 < i && t[k + 1].line == line)
                        ++k;
                    continue;
                }
                if (IsIdent(t, k) && Is(t, k + 1, "(") && k > start && !Keyword(t[k].text) && TypeBefore(t, k)) {
                    names.insert(t[k].text);
                    break;
                }
            }
        }
        if (i < t.size() && Is(t, i, "{")) {
            bool isNamespace = false;
            for (size_t k = start; k < i; ++k)
                isNamespace = isNamespace || Is(t, k, "namespace");
            namespaces.push_back(isNamespace);
        } else if (i < t.size() && Is(t, i, "}") && !namespaces.empty())
            namespaces.pop_back();
        atTop = true;
        for (const bool n : namespaces)
            atTop = atTop && n;
        start = i + 1;
    }
    return names;
}

std::set<std::string> NamesUsed(const std::string& text)
{
    std::set<std::string> names;
    for (const SToken& token : Tokens(text))
        if (token.kind == EKind::Ident)
            names.insert(token.text);
    return names;
}

} // namespace SourceScan
