// JSON sources of resource bundles (see jsonsource.h and README.md).
//
// Mapping: object -> table, array -> array, string -> string, integer ->
// integer; an object whose one member has a key starting with '$' is a
// typed value: {"$alias": "path"}, {"$bin": "hex digits"}, {"$intv": [..]}.
// '$' is not an invariant character, so no bundle key can start with it.
// At the top level, "$noFallback": true sets the no-fallback attribute.
#include "tools/qelrc/jsonsource.h"

#include <cstdio>
#include <cstring>
#include <set>

namespace qelrc {

namespace {

// Recursive-descent parser that walks one byte cursor, at_, over the text and builds ResNode
// values in place. A method that succeeds leaves at_ just past what it read. One that fails has
// recorded a message through fail() and returns false, which callers pass straight up, so nothing
// resumes after an error and the nodes built so far stay in the bundle.
class Parser {
public:
    Parser(const std::string &text, std::string &error) : s_(text), error_(error) {}

    // Hands the bundle to parseMembers for the root alone; nested tables get a null pointer there,
    // which is what confines the '$' options to the top level. Whitespace may follow the closing
    // brace, but other text is an error.
    bool parseBundle(Bundle &bundle) {
        skipSpace();
        if (!expect('{')) {
            return false;
        }
        bundle.root = ResNode::table();
        if (!parseMembers(bundle.root, &bundle, 0)) {
            return false;
        }
        skipSpace();
        if (at_ != s_.size()) {
            return fail("text after the root table");
        }
        return true;
    }

private:
    // Records the message with the line and column of at_ and returns false, so a caller can write
    // return fail(...). The first message wins. Callers move at_ back beforehand when the error
    // belongs to an earlier token. Both numbers start at 1 and columns count bytes: for an open
    // brace, a newline, two spaces and a bad byte, at_ is 4 and the position is 2:3.
    bool fail(const std::string &message) {
        if (error_.empty()) {
            size_t line = 1, column = 1;
            for (size_t i = 0; i < at_ && i < s_.size(); ++i) {
                if (s_[i] == '\n') {
                    ++line;
                    column = 1;
                } else {
                    ++column;
                }
            }
            error_ = std::to_string(line) + ":" + std::to_string(column) + ": " + message;
        }
        return false;
    }

    void skipSpace() {
        while (at_ < s_.size() && (s_[at_] == ' ' || s_[at_] == '\t' || s_[at_] == '\n' || s_[at_] == '\r')) {
            ++at_;
        }
    }

    // Consumes c after optional whitespace, or fails. Use peek() where the character is optional,
    // because a failure here records an error that ends the parse.
    bool expect(char c) {
        skipSpace();
        if (at_ < s_.size() && s_[at_] == c) {
            ++at_;
            return true;
        }
        return fail(std::string("expected '") + c + "'");
    }

    // Skips whitespace but leaves c itself unread and records no error, so a caller that accepts
    // the character has to advance at_ itself.
    bool peek(char c) {
        skipSpace();
        return at_ < s_.size() && s_[at_] == c;
    }

    // The members of an object after its '{'. With bundle, '$' options of the root are allowed.
    bool parseMembers(ResNode &table, Bundle *bundle, int depth) {
        // An empty object is settled before the loop, since the loop demands a key at once. For
        // the same reason a comma before the closing brace is rejected.
        if (peek('}')) {
            ++at_;
            return true;
        }
        std::set<std::string> seen;
        for (;;) {
            std::u16string key16;
            skipSpace();
            // Errors about the key are reported at its opening quote, although they are found
            // after at_ has moved past it.
            size_t keyAt = at_;
            if (!parseString(key16)) {
                return false;
            }
            std::string key;
            for (char16_t c : key16) {
                // The check makes the narrowing to char below lossless, and quoteKey depends on it
                // when it widens keys again.
                if (c >= 0x80) {
                    at_ = keyAt;
                    return fail("a key has a character outside ASCII");
                }
                key.push_back((char)c);
            }
            if (!expect(':')) {
                return false;
            }
            if (!seen.insert(key).second) {
                at_ = keyAt;
                return fail("the key \"" + key + "\" occurs twice in one table");
            }
            // In a nested table this also catches a '$' key that follows ordinary members, and one
            // whose '$' was written as an escape, which the raw look-ahead in parseValue does not
            // see.
            if (!key.empty() && key[0] == '$') {
                if (bundle == nullptr || key != "$noFallback") {
                    at_ = keyAt;
                    return fail("unknown option \"" + key + "\"");
                }
                skipSpace();
                // compare() clamps the length at the end of the text, so a truncated word simply
                // does not match. It would throw if at_ were beyond the size, which the bounds
                // checks before each advance prevent.
                if (s_.compare(at_, 4, "true") == 0) {
                    bundle->noFallback = true;
                    at_ += 4;
                } else if (s_.compare(at_, 5, "false") == 0) {
                    at_ += 5;
                } else {
                    return fail("$noFallback takes true or false");
                }
            } else {
                // The item is appended first and parsed in place, which keeps source order and
                // avoids copying subtrees. The reference stays valid because the nested call
                // appends to the child's own containers, not to this table.
                table.items.emplace_back(key, ResNode());
                if (!parseValue(table.items.back().second, depth + 1)) {
                    return false;
                }
            }
            skipSpace();
            if (peek(',')) {
                ++at_;
                continue;
            }
            return expect('}');
        }
    }

    bool parseValue(ResNode &n, int depth) {
        // Bounds the recursion, and so the stack used by hostile or broken input. Values directly
        // in the root have depth 1, so 500 nested levels are accepted and the next one fails.
        if (depth > 500) {
            return fail("values nested too deeply");
        }
        skipSpace();
        if (at_ >= s_.size()) {
            return fail("expected a value");
        }
        char c = s_[at_];
        if (c == '"') {
            n.kind = ResNode::STRING;
            return parseString(n.str);
        }
        if (c == '[') {
            ++at_;
            n = ResNode::array();
            if (peek(']')) {
                ++at_;
                return true;
            }
            for (;;) {
                n.elems.emplace_back();
                if (!parseValue(n.elems.back(), depth + 1)) {
                    return false;
                }
                if (peek(',')) {
                    ++at_;
                    continue;
                }
                return expect(']');
            }
        }
        if (c == '{') {
            ++at_;
            // Looks ahead for a quote followed by '$' to tell a typed value from a table. On a
            // match at_ stays on the quote, where parseTyped needs it; otherwise it goes back to
            // just after the brace.
            size_t save = at_;
            skipSpace();
            if (at_ + 1 < s_.size() && s_[at_] == '"' && s_[at_ + 1] == '$') {
                return parseTyped(n);
            }
            at_ = save;
            n = ResNode::table();
            return parseMembers(n, nullptr, depth);
        }
        if (c == '-' || (c >= '0' && c <= '9')) {
            int64_t v;
            if (!parseInteger(v)) {
                return false;
            }
            // The range joins the signed and unsigned readings of 28 bits: the lower bound is
            // -2^27, the upper 2^28 - 1. Thus -1 and 268435455 are both accepted although their
            // low 28 bits are equal.
            if (v < -0x8000000 || v > 0xfffffff) {
                return fail("an integer resource takes 28 bits (-134217728..268435455)");
            }
            n.kind = ResNode::INT;
            n.intValue = (int32_t)v;
            return true;
        }
        return fail("expected a string, number, table or array");
    }

    // Reads the type key, the colon, the payload and the closing brace. The caller has consumed
    // the opening brace and left at_ on the key's quote, as parseString does not skip whitespace.
    bool parseTyped(ResNode &n) {
        std::u16string type16;
        size_t typeAt = at_;
        if (!parseString(type16) || !expect(':')) {
            return false;
        }
        std::string type(type16.begin(), type16.end());
        if (type == "$alias") {
            n.kind = ResNode::ALIAS;
            skipSpace();
            // Tested ahead of parseString to give a message that names the type instead of the
            // general "expected a string".
            if (!peek('"')) {
                return fail("$alias takes a string");
            }
            if (!parseString(n.str)) {
                return false;
            }
        } else if (type == "$bin") {
            n.kind = ResNode::BINARY;
            std::u16string hex;
            skipSpace();
            if (!peek('"')) {
                return fail("$bin takes a string of hexadecimal digits");
            }
            if (!parseString(hex)) {
                return false;
            }
            // With an even length, hex[i + 1] in the loop is always in range. An empty string
            // passes and gives a value of no bytes.
            if (hex.size() % 2 != 0) {
                return fail("$bin takes an even number of hexadecimal digits");
            }
            for (size_t i = 0; i < hex.size(); i += 2) {
                int hi = hexValue(hex[i]), lo = hexValue(hex[i + 1]);
                if (hi < 0 || lo < 0) {
                    return fail("$bin takes hexadecimal digits only");
                }
                // The first digit is the high half: "7f" gives 7 * 16 + 15 = 127.
                n.bytes.push_back((uint8_t)(hi * 16 + lo));
            }
        } else if (type == "$intv") {
            n.kind = ResNode::INT_VECTOR;
            if (!expect('[')) {
                return false;
            }
            if (peek(']')) {
                ++at_;
            } else {
                for (;;) {
                    skipSpace();
                    int64_t v;
                    if (!parseInteger(v)) {
                        return false;
                    }
                    // Vector elements take the full 32-bit range, unlike a plain integer value,
                    // which is held to 28 bits.
                    if (v < INT32_MIN || v > INT32_MAX) {
                        return fail("an integer vector holds 32-bit signed integers");
                    }
                    n.ints.push_back((int32_t)v);
                    if (peek(',')) {
                        ++at_;
                        continue;
                    }
                    if (!expect(']')) {
                        return false;
                    }
                    break;
                }
            }
        } else {
            at_ = typeAt;
            return fail("unknown typed value \"" + type + "\" (use $alias, $bin or $intv)");
        }
        // A second member would fail in expect() anyway; this test gives the clearer message.
        if (peek(',')) {
            return fail("a typed value has one member");
        }
        return expect('}');
    }

    // Value of a hexadecimal digit in either case, or -1. It takes a whole UTF-16 unit so that a
    // character such as U+0130 is not cut down to the digit '0'.
    static int hexValue(char16_t c) {
        if (c >= '0' && c <= '9') {
            return c - '0';
        }
        if (c >= 'a' && c <= 'f') {
            return c - 'a' + 10;
        }
        if (c >= 'A' && c <= 'F') {
            return c - 'A' + 10;
        }
        return -1;
    }

    // Reads an optional minus and decimal digits starting exactly at at_; callers skip whitespace
    // first. The result is within 2^40 either way, and callers apply the narrower limit of their
    // resource type.
    bool parseInteger(int64_t &v) {
        bool negative = false;
        if (at_ < s_.size() && s_[at_] == '-') {
            negative = true;
            ++at_;
        }
        if (at_ >= s_.size() || s_[at_] < '0' || s_[at_] > '9') {
            return fail("expected digits");
        }
        if (s_[at_] == '0' && at_ + 1 < s_.size() && s_[at_ + 1] >= '0' && s_[at_ + 1] <= '9') {
            return fail("a number has no leading zeros");
        }
        v = 0;
        while (at_ < s_.size() && s_[at_] >= '0' && s_[at_] <= '9') {
            v = v * 10 + (s_[at_] - '0');
            // Checked after each digit, so v is at most 2^40 before the next multiplication and
            // the int64_t cannot overflow however many digits follow.
            if (v > ((int64_t)1 << 40)) {
                return fail("the number is too large");
            }
            ++at_;
        }
        if (at_ < s_.size() && (s_[at_] == '.' || s_[at_] == 'e' || s_[at_] == 'E')) {
            return fail("resources hold integers only");
        }
        if (negative) {
            v = -v;
        }
        return true;
    }

    // A JSON string to UTF-16: UTF-8 text checked for well-formedness;
    // every \uXXXX escape is one code unit, so lone surrogates survive.
    bool parseString(std::u16string &out) {
        // No whitespace is skipped here: at_ must already be on the opening quote.
        if (at_ >= s_.size() || s_[at_] != '"') {
            return fail("expected a string");
        }
        ++at_;
        out.clear();
        for (;;) {
            if (at_ >= s_.size()) {
                return fail("unterminated string");
            }
            // Unsigned, because with a signed char the bytes from 0x80 up would be negative and be
            // taken for control characters below.
            uint8_t b = (uint8_t)s_[at_];
            if (b == '"') {
                ++at_;
                return true;
            }
            if (b < 0x20) {
                return fail("a control character in a string (escape it)");
            }
            if (b == '\\') {
                if (at_ + 1 >= s_.size()) {
                    return fail("unterminated string");
                }
                char e = s_[at_ + 1];
                at_ += 2;
                switch (e) {
                case '"': out.push_back(u'"'); break;
                case '\\': out.push_back(u'\\'); break;
                case '/': out.push_back(u'/'); break;
                case 'b': out.push_back(u'\b'); break;
                case 'f': out.push_back(u'\f'); break;
                case 'n': out.push_back(u'\n'); break;
                case 'r': out.push_back(u'\r'); break;
                case 't': out.push_back(u'\t'); break;
                case 'u': {
                    if (at_ + 4 > s_.size()) {
                        return fail("\\u takes four hexadecimal digits");
                    }
                    int v = 0;
                    for (int i = 0; i < 4; ++i) {
                        int h = hexValue((char16_t)(uint8_t)s_[at_ + i]);
                        if (h < 0) {
                            return fail("\\u takes four hexadecimal digits");
                        }
                        v = v * 16 + h;
                    }
                    at_ += 4;
                    out.push_back((char16_t)v);
                    break;
                }
                default:
                    at_ -= 2;
                    return fail("unknown escape");
                }
                continue;
            }
            if (b < 0x80) {
                out.push_back((char16_t)b);
                ++at_;
                continue;
            }
            // Multi-byte UTF-8: shortest form, no surrogates, at most U+10FFFF.
            int n = b >= 0xf0 ? 3 : b >= 0xe0 ? 2 : b >= 0xc2 ? 1 : -1;
            // n is the number of trail bytes, or -1 for a byte that cannot lead: a stray trail
            // byte, or C0 and C1, which could only start overlong forms. The test of n comes first
            // so that -1 is never converted to size_t.
            if (n < 0 || b > 0xf4 || at_ + (size_t)n >= s_.size()) {
                return fail("ill-formed UTF-8");
            }
            // The mask keeps the payload bits of the lead byte: 0x1f, 0x0f or 0x07 for one, two or
            // three trail bytes. For E2 82 AC, c goes from 2 to 0x82 to 0x20AC.
            uint32_t c = b & (0x3f >> n);
            for (int i = 1; i <= n; ++i) {
                uint8_t t = (uint8_t)s_[at_ + (size_t)i];
                if ((t & 0xc0) != 0x80) {
                    return fail("ill-formed UTF-8");
                }
                c = (c << 6) | (t & 0x3f);
            }
            // Two-byte forms need no test, since a lead of C2 or more already gives at least 0x80.
            if ((n == 2 && (c < 0x800 || (c >= 0xd800 && c <= 0xdfff))) || (n == 3 && (c < 0x10000 || c > 0x10ffff))) {
                return fail("ill-formed UTF-8");
            }
            if (c >= 0x10000) {
                // 0xd7c0 is 0xd800 less 0x40, the part that 0x10000 adds after the shift. U+1F600
                // gives 0x7D, hence D83D, and then DE00.
                out.push_back((char16_t)(0xd7c0 + (c >> 10)));
                out.push_back((char16_t)(0xdc00 | (c & 0x3ff)));
            } else {
                out.push_back((char16_t)c);
            }
            at_ += (size_t)n + 1;
        }
    }

    // Both are references, so the text and the error string must outlive the parser.
    const std::string &s_;
    std::string &error_;
    // Byte offset of the next unread byte, never greater than s_.size().
    size_t at_ = 0;
};

// Appends c in its shortest UTF-8 form: U+00E9 becomes C3 A9. Surrogates are not checked here;
// quote() escapes lone ones and joins pairs before calling.
void appendUtf8(std::string &out, uint32_t c) {
    if (c < 0x80) {
        out.push_back((char)c);
    } else if (c < 0x800) {
        out.push_back((char)(0xc0 | (c >> 6)));
        out.push_back((char)(0x80 | (c & 0x3f)));
    } else if (c < 0x10000) {
        out.push_back((char)(0xe0 | (c >> 12)));
        out.push_back((char)(0x80 | ((c >> 6) & 0x3f)));
        out.push_back((char)(0x80 | (c & 0x3f)));
    } else {
        out.push_back((char)(0xf0 | (c >> 18)));
        out.push_back((char)(0x80 | ((c >> 12) & 0x3f)));
        out.push_back((char)(0x80 | ((c >> 6) & 0x3f)));
        out.push_back((char)(0x80 | (c & 0x3f)));
    }
}

// Writes a JSON string that parseString reads back to the same UTF-16 units. The continue
// statements in the switch go on with the next character of the loop; other characters break out
// to the tests below.
void quote(std::string &out, const std::u16string &s) {
    out.push_back('"');
    for (size_t i = 0; i < s.size(); ++i) {
        char16_t c = s[i];
        switch (c) {
        case u'"': out += "\\\""; continue;
        case u'\\': out += "\\\\"; continue;
        case u'\n': out += "\\n"; continue;
        case u'\t': out += "\\t"; continue;
        case u'\r': out += "\\r"; continue;
        default: break;
        }
        if (c >= 0xd800 && c <= 0xdbff && i + 1 < s.size() && s[i + 1] >= 0xdc00 && s[i + 1] <= 0xdfff) {
            // Joins a surrogate pair: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The
            // extra ++i skips the second half.
            appendUtf8(out, 0x10000 + (((uint32_t)c - 0xd800) << 10) + (s[i + 1] - 0xdc00));
            ++i;
        } else if (c < 0x20 || c == 0x7f || (c >= 0xd800 && c <= 0xdfff)) {
            // Six characters and the terminator fit, as c is a single 16-bit unit. Lone surrogates
            // must be escaped because parseString rejects them as UTF-8.
            char buffer[8];
            snprintf(buffer, sizeof(buffer), "\\u%04X", (unsigned)c);
            out += buffer;
        } else {
            appendUtf8(out, c);
        }
    }
    out.push_back('"');
}

void quoteKey(std::string &out, const std::string &key) { quote(out, std::u16string(key.begin(), key.end())); }

void indent(std::string &out, int depth) { out.append(2 * (size_t)depth, ' '); }

// Writes one value in the syntax parseValue reads, without leading indentation or a final newline;
// the caller supplies those and the commas. depth is the level of the line the value starts on, so
// members go one level deeper and the closing bracket returns to depth.
void writeValue(std::string &out, const ResNode &n, int depth) {
    switch (n.kind) {
    case ResNode::STRING:
        quote(out, n.str);
        break;
    case ResNode::ALIAS:
        out += "{\"$alias\": ";
        quote(out, n.str);
        out += "}";
        break;
    case ResNode::INT:
        out += std::to_string(n.intValue);
        break;
    case ResNode::BINARY: {
        out += "{\"$bin\": \"";
        static const char digits[] = "0123456789abcdef";
        for (uint8_t b : n.bytes) {
            out.push_back(digits[b >> 4]);
            out.push_back(digits[b & 15]);
        }
        out += "\"}";
        break;
    }
    case ResNode::INT_VECTOR: {
        out += "{\"$intv\": [";
        for (size_t i = 0; i < n.ints.size(); ++i) {
            if (i > 0) {
                out += ", ";
            }
            out += std::to_string(n.ints[i]);
        }
        out += "]}";
        break;
    }
    case ResNode::TABLE:
        if (n.items.empty()) {
            out += "{}";
            break;
        }
        // writeSource relies on a non-empty table starting with exactly this brace and newline.
        out += "{\n";
        for (size_t i = 0; i < n.items.size(); ++i) {
            indent(out, depth + 1);
            quoteKey(out, n.items[i].first);
            out += ": ";
            writeValue(out, n.items[i].second, depth + 1);
            out += i + 1 < n.items.size() ? ",\n" : "\n";
        }
        indent(out, depth);
        out += "}";
        break;
    case ResNode::ARRAY:
        if (n.elems.empty()) {
            out += "[]";
            break;
        }
        out += "[\n";
        for (size_t i = 0; i < n.elems.size(); ++i) {
            indent(out, depth + 1);
            writeValue(out, n.elems[i], depth + 1);
            out += i + 1 < n.elems.size() ? ",\n" : "\n";
        }
        indent(out, depth);
        out += "]";
        break;
    }
}

}  // namespace

// The error is cleared because fail() keeps an existing message, and the bundle is reset so that a
// reused one does not keep old items or its no-fallback flag. After a false return the bundle may
// be partly filled.
bool parseSource(const std::string &text, Bundle &bundle, std::string &error) {
    error.clear();
    bundle = Bundle();
    Parser p(text, error);
    return p.parseBundle(bundle);
}

std::string writeSource(const Bundle &bundle) {
    std::string out;
    if (!bundle.noFallback) {
        writeValue(out, bundle.root, 0);
    } else if (bundle.root.items.empty()) {
        // An empty root is written as "{}", so splicing as below would leave a comma before the
        // closing brace, which the parser rejects.
        out = "{\n  \"$noFallback\": true\n}";
    } else {
        std::string body;
        writeValue(body, bundle.root, 0);
        // Dropping the brace of body leaves its newline and indented members, which follow
        // directly after the comma of the option.
        out = "{\n  \"$noFallback\": true," + body.substr(1);
    }
    out.push_back('\n');
    return out;
}

}  // namespace qelrc
