#pragma once
// The app's one-pass JSON text reader, shared by json::parse and the readers that take records straight
// from the text (no tree in between): values into Json, or strings and numbers read where they lie.

#include "core/Json.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace json::detail {

// A one-pass reader of JSON text into Json, giving what nlohmann's parser gives (the same value kinds,
// duplicate keys keep their first place and their last value, strict UTF-8, a leading BOM skipped) at a
// fraction of its cost. Nesting deeper than kMaxDepth hands the text to nlohmann's own parser, which
// needs no stack for depth.
class Reader
{
public:
    static constexpr int kMaxDepth = 200;
    struct Malformed {};
    struct TooDeep {};

    Reader(const char *begin, const char *end) : p(begin), e(end) {}

    Json document()
    {
        if (e - p >= 1 && uchar(*p) == 0xEF) {
            if (e - p < 3 || uchar(p[1]) != 0xBB || uchar(p[2]) != 0xBF)
                throw Malformed{};
            p += 3;
        }
        Json out;
        value(out, 0);
        space();
        // nlohmann's parser takes a NUL byte for the end of the text.
        if (p != e && *p != '\0')
            throw Malformed{};
        return out;
    }

    // --- pull reading: a reader walks the text itself, values read where they lie -------------
    // A leading BOM skipped (as document() does).
    void skipBom()
    {
        if (e - p >= 1 && uchar(*p) == 0xEF) {
            if (e - p < 3 || uchar(p[1]) != 0xBB || uchar(p[2]) != 0xBF)
                throw Malformed{};
            p += 3;
        }
    }
    // The next byte past blanks (the end of the text is malformed here).
    char peek()
    {
        space();
        if (p == e)
            throw Malformed{};
        return *p;
    }
    void expect(char c)
    {
        if (peek() != c)
            throw Malformed{};
        ++p;
    }
    // Past `open`: true when the container closes at once.
    bool opensEmpty(char open, char close)
    {
        expect(open);
        space();
        if (p != e && *p == close) {
            ++p;
            return true;
        }
        return false;
    }
    bool next(char close) { return another(close); }
    // A string at the next position: true with its bytes in [b, end) when it holds no escape (checked as
    // string() checks it); false, the position unmoved, when it holds one (read it with readString).
    bool plainString(const char *&b, const char *&end)
    {
        expect('"');
        const char *start = p;
        while (p != e) {
            const unsigned c = uchar(*p);
            if (c == '"') {
                b = start;
                end = p++;
                return true;
            }
            if (c == '\\') {
                p = start - 1;
                return false;
            }
            if (c < 0x20)
                throw Malformed{};
            if (c < 0x80)
                ++p;
            else
                multibyte();
        }
        throw Malformed{};
    }
    void readString(std::string &out)
    {
        if (peek() != '"')
            throw Malformed{};
        string(out);
    }
    void readValue(Json &out, int depth) { value(out, depth); }
    // A value passed over, checked as readValue checks it, with nothing made of it.
    void skipValue(int depth) { skip(depth); }
    // Where the reading stands (past the last value read; at the next value's first byte after peek()),
    // and the text's end.
    const char *position() const { return p; }
    const char *end() const { return e; }
    // Past the next n bytes: a value's text the caller has found equal to one this reading checked.
    void passChecked(std::size_t n) { p += std::ptrdiff_t(std::min<std::size_t>(n, std::size_t(e - p))); }
    // Past the document's value: only blanks (or a NUL byte) may follow.
    void finish()
    {
        space();
        if (p != e && *p != '\0')
            throw Malformed{};
    }

private:
    const char *p;
    const char *const e;
    std::vector<std::pair<std::string, Json>> members;
    std::string scratch; // the texts skip() passes over

    static unsigned uchar(char c) { return static_cast<unsigned char>(c); }

    void space()
    {
        while (p != e && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t'))
            ++p;
    }

    // After a member or an element: true past a ',' (another follows), false past `close`.
    bool another(char close)
    {
        space();
        if (p == e)
            throw Malformed{};
        if (*p == ',') {
            ++p;
            return true;
        }
        if (*p != close)
            throw Malformed{};
        ++p;
        return false;
    }

    void literal(const char *word, std::size_t n)
    {
        if (std::size_t(e - p) < n || std::memcmp(p, word, n) != 0)
            throw Malformed{};
        p += n;
    }

    void value(Json &out, int depth)
    {
        space();
        if (p == e)
            throw Malformed{};
        switch (*p) {
        case '{': {
            if (depth >= kMaxDepth)
                throw TooDeep{};
            ++p;
            // Members gather on a stack shared by every level and move into the object at its end, so
            // the object's storage is allocated once (growing it would copy each const key).
            const std::size_t first = members.size();
            space();
            if (p != e && *p == '}') {
                ++p;
                out = Json(Json::value_t::object);
                return;
            }
            for (;;) {
                space();
                if (p == e || *p != '"')
                    throw Malformed{};
                std::string key;
                string(key);
                space();
                if (p == e || *p != ':')
                    throw Malformed{};
                ++p;
                Json item;
                value(item, depth + 1);
                // A repeated key keeps its first place and takes the later value.
                auto same = std::find_if(members.begin() + std::ptrdiff_t(first), members.end(),
                                         [&](const auto &m) { return m.first == key; });
                if (same != members.end())
                    same->second = std::move(item);
                else
                    members.emplace_back(std::move(key), std::move(item));
                if (another('}'))
                    continue;
                out = Json(Json::value_t::object);
                auto &object = out.get_ref<Json::object_t &>();
                object.reserve(members.size() - first);
                for (std::size_t i = first; i < members.size(); ++i)
                    object.Container::emplace_back(std::move(members[i].first), std::move(members[i].second));
                members.resize(first);
                return;
            }
        }
        case '[': {
            if (depth >= kMaxDepth)
                throw TooDeep{};
            ++p;
            out = Json(Json::value_t::array);
            auto &array = out.get_ref<Json::array_t &>();
            space();
            if (p != e && *p == ']') {
                ++p;
                return;
            }
            for (;;) {
                array.emplace_back();
                value(array.back(), depth + 1);
                if (!another(']'))
                    return;
            }
        }
        case '"': {
            std::string text;
            string(text);
            out = std::move(text);
            return;
        }
        case 't':
            literal("true", 4);
            out = true;
            return;
        case 'f':
            literal("false", 5);
            out = false;
            return;
        case 'n':
            literal("null", 4);
            out = nullptr;
            return;
        default:
            number(out);
        }
    }

    void skip(int depth)
    {
        space();
        if (p == e)
            throw Malformed{};
        switch (*p) {
        case '{':
            if (depth >= kMaxDepth)
                throw TooDeep{};
            ++p;
            space();
            if (p != e && *p == '}') {
                ++p;
                return;
            }
            do {
                space();
                if (p == e || *p != '"')
                    throw Malformed{};
                scratch.clear();
                string(scratch);
                space();
                if (p == e || *p != ':')
                    throw Malformed{};
                ++p;
                skip(depth + 1);
            } while (another('}'));
            return;
        case '[':
            if (depth >= kMaxDepth)
                throw TooDeep{};
            ++p;
            space();
            if (p != e && *p == ']') {
                ++p;
                return;
            }
            do
                skip(depth + 1);
            while (another(']'));
            return;
        case '"':
            scratch.clear();
            string(scratch);
            return;
        case 't':
            literal("true", 4);
            return;
        case 'f':
            literal("false", 5);
            return;
        case 'n':
            literal("null", 4);
            return;
        default: {
            Json n;
            number(n);
        }
        }
    }

    unsigned hex4()
    {
        if (e - p < 4)
            throw Malformed{};
        unsigned v = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = *p++;
            v <<= 4;
            if (c >= '0' && c <= '9')
                v |= unsigned(c - '0');
            else if (c >= 'a' && c <= 'f')
                v |= unsigned(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                v |= unsigned(c - 'A' + 10);
            else
                throw Malformed{};
        }
        return v;
    }

    static void put(std::string &out, unsigned cp)
    {
        if (cp < 0x80) {
            out.push_back(char(cp));
        } else if (cp < 0x800) {
            out.push_back(char(0xC0 | (cp >> 6)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(char(0xE0 | (cp >> 12)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (cp >> 18)));
            out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        }
    }

    // One UTF-8 sequence of two to four bytes starting at p, as RFC 3629 allows it.
    void multibyte()
    {
        const unsigned b = uchar(*p);
        int more = 0;
        unsigned lo = 0x80, hi = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) {
            more = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            more = 2;
            if (b == 0xE0)
                lo = 0xA0;
            else if (b == 0xED)
                hi = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            more = 3;
            if (b == 0xF0)
                lo = 0x90;
            else if (b == 0xF4)
                hi = 0x8F;
        } else {
            throw Malformed{};
        }
        if (e - p <= more)
            throw Malformed{};
        for (int i = 1; i <= more; ++i) {
            const unsigned c = uchar(p[i]);
            if (c < (i == 1 ? lo : 0x80) || c > (i == 1 ? hi : 0xBF))
                throw Malformed{};
        }
        p += more + 1;
    }

    // A string from its opening quote at p; appends its content to `out`.
    void string(std::string &out)
    {
        ++p;
        for (;;) {
            const char *run = p;
            while (p != e) {
                const unsigned c = uchar(*p);
                if (c == '"' || c == '\\' || c < 0x20)
                    break;
                if (c < 0x80)
                    ++p;
                else
                    multibyte();
            }
            out.append(run, std::size_t(p - run));
            if (p == e)
                throw Malformed{};
            const char c = *p++;
            if (c == '"')
                return;
            if (c != '\\')
                throw Malformed{}; // a control character
            if (p == e)
                throw Malformed{};
            switch (*p++) {
            case '"': out.push_back('"'); break;
            case '\\': out.push_back('\\'); break;
            case '/': out.push_back('/'); break;
            case 'b': out.push_back('\b'); break;
            case 'f': out.push_back('\f'); break;
            case 'n': out.push_back('\n'); break;
            case 'r': out.push_back('\r'); break;
            case 't': out.push_back('\t'); break;
            case 'u': {
                unsigned cp = hex4();
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    if (e - p < 2 || p[0] != '\\' || p[1] != 'u')
                        throw Malformed{};
                    p += 2;
                    const unsigned low = hex4();
                    if (low < 0xDC00 || low > 0xDFFF)
                        throw Malformed{};
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                    throw Malformed{};
                }
                put(out, cp);
                break;
            }
            default:
                throw Malformed{};
            }
        }
    }

    void number(Json &out)
    {
        const char *start = p;
        const bool negative = *p == '-';
        if (negative)
            ++p;
        auto digit = [&] { return p != e && *p >= '0' && *p <= '9'; };
        if (!digit())
            throw Malformed{};
        if (*p == '0')
            ++p;
        else
            while (digit())
                ++p;
        bool whole = true;
        if (p != e && *p == '.') {
            whole = false;
            ++p;
            if (!digit())
                throw Malformed{};
            while (digit())
                ++p;
        }
        if (p != e && (*p == 'e' || *p == 'E')) {
            whole = false;
            ++p;
            if (p != e && (*p == '+' || *p == '-'))
                ++p;
            if (!digit())
                throw Malformed{};
            while (digit())
                ++p;
        }
        if (whole) {
            if (negative) {
                std::int64_t v = 0;
                const auto r = std::from_chars(start, p, v);
                if (r.ec == std::errc() && r.ptr == p) {
                    out = v;
                    return;
                }
            } else {
                std::uint64_t v = 0;
                const auto r = std::from_chars(start, p, v);
                if (r.ec == std::errc() && r.ptr == p) {
                    out = v;
                    return;
                }
            }
        }
        double d = 0;
        const auto r = std::from_chars(start, p, d);
        if (r.ec != std::errc() || r.ptr != p) {
            // Out of range: strtod decides, as nlohmann's parser does (an underflow is kept).
            std::string copy(start, p);
            const lconv *loc = localeconv();
            const char point = loc && loc->decimal_point ? *loc->decimal_point : '.';
            for (char &ch : copy)
                if (ch == '.')
                    ch = point;
            d = std::strtod(copy.c_str(), nullptr);
        }
        if (!std::isfinite(d))
            throw Malformed{};
        out = d;
    }
};

} // namespace json::detail

namespace json {
// Whether the text is one JSON value (what parse() reads without discarding), checked without making it.
inline bool accepts(const char *begin, const char *end)
{
    try {
        detail::Reader r(begin, end);
        r.skipBom();
        r.skipValue(0);
        r.finish();
        return true;
    } catch (const detail::Reader::Malformed &) {
        return false;
    } catch (const detail::Reader::TooDeep &) {
        return Json::accept(begin, end);
    }
}
} // namespace json
