/*
 * Turns the text files of the character database into Line records or Unihan values and hands them
 * to a callback one at a time. parse() cuts comments, splits a line into trimmed fields, reads the
 * code points and joins First/Last pairs before it calls back. File and line number are stored in
 * the record before any parsing, so each syntax error can name its place. Errors go through
 * fail(), which ends the process, so the helpers return only valid results.
 */
#include "ucdparse.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace ucd {

// Removing '\r' lets files with CRLF line ends read the same, since getline() strips only the
// '\n'. Blanks inside the text stay.
static std::string trim(const std::string &s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
    return s.substr(b, e - b);
}

// Empty fields are kept so that field positions hold: "0041;;x" gives three fields, and a trailing
// separator gives an empty last one. Empty input gives one empty field, never an empty list.
static std::vector<std::string> split(const std::string &s, char sep) {
    std::vector<std::string> out;
    size_t p = 0;
    for (;;) {
        size_t q = s.find(sep, p);
        out.push_back(trim(s.substr(p, q == std::string::npos ? std::string::npos : q - p)));
        if (q == std::string::npos) break;
        p = q + 1;
    }
    return out;
}

void fail(const std::string &message) {
    std::fprintf(stderr, "genprops: %s\n", message.c_str());
    std::exit(1);
}

void fail(const Line &line, const std::string &message) {
    fail(line.file + ":" + std::to_string(line.lineNumber) + ": " + message);
}

// Pads to at least four digits: 0x41 gives U+0041, 0x1F600 gives U+1F600.
std::string cpName(uint32_t c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
    return buf;
}

std::string looseName(const std::string &name) {
    std::string out;
    for (char ch : name) {
        if (ch == ' ' || ch == '-' || ch == '_' || ch == '\t') continue;
        out += (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch + 32) : ch;
    }
    return out;
}

// At most six digits are accepted, so the sum cannot overflow 32 bits before the range check.
// "11A8" runs through 1, 17, 282 and 4520.
uint32_t parseCodePoint(const Line &where, const std::string &text) {
    if (text.empty() || text.size() > 6) fail(where, "bad code point '" + text + "'");
    uint32_t c = 0;
    for (char ch : text) {
        int d;
        if (ch >= '0' && ch <= '9') d = ch - '0';
        else if (ch >= 'A' && ch <= 'F') d = ch - 'A' + 10;
        else if (ch >= 'a' && ch <= 'f') d = ch - 'a' + 10;
        else fail(where, "bad code point '" + text + "'");
        c = c * 16 + static_cast<uint32_t>(d);
    }
    if (c > 0x10FFFF) fail(where, "code point out of range '" + text + "'");
    return c;
}

// A single code point becomes a range of one, with start equal to end. The line's file and number
// must already be set, as errors are reported through it.
static void parseRange(Line &line, const std::string &text) {
    size_t dots = text.find("..");
    if (dots == std::string::npos) {
        line.start = line.end = parseCodePoint(line, text);
    } else {
        line.start = parseCodePoint(line, trim(text.substr(0, dots)));
        line.end = parseCodePoint(line, trim(text.substr(dots + 2)));
        if (line.end < line.start) fail(line, "range end before start");
    }
}

static bool endsWith(const std::string &s, const char *suffix) {
    std::string t(suffix);
    return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

void requireFiles(const std::string &dir, const std::vector<std::string> &names) {
    std::string missing;
    for (const std::string &name : names) {
        std::ifstream in(dir + "/" + name);
        if (!in) missing += (missing.empty() ? "" : ", ") + name;
    }
    if (!missing.empty()) fail("missing input in the UCD folder " + dir + ": " + missing);
}

std::string fileVersion(const std::string &dir, const std::string &name) {
    std::ifstream in(dir + "/" + name);
    if (!in) fail("cannot read " + name + " in the UCD folder " + dir);
    std::string first;
    std::getline(in, first);
    first = trim(first);
    size_t slash = name.rfind('/');
    std::string base = name.substr(slash == std::string::npos ? 0 : slash + 1);
    std::string stem = base.substr(0, base.rfind('.'));
    std::string prefix = "# " + stem + "-", suffix = ".txt";
    // The length test requires at least one character of version and keeps the subtraction below
    // from wrapping. For Jamo.txt, "# Jamo-5.2.0.txt" yields "5.2.0", while "# Jamo-.txt" stops.
    if (first.compare(0, prefix.size(), prefix) != 0 || !endsWith(first, suffix.c_str()) ||
        first.size() <= prefix.size() + suffix.size())
        fail(name + ":1: expected the header line '" + prefix + "<version>" + suffix + "'");
    std::string version = first.substr(prefix.size(), first.size() - prefix.size() - suffix.size());
    int dots = 0;
    for (char ch : version) {
        if (ch == '.') ++dots;
        else if (ch < '0' || ch > '9') dots = 99;
    }
    if (dots != 2) fail(name + ":1: bad Unicode version '" + version + "'");
    return version;
}

void makeDirs(const std::string &dir) {
    // Creates each prefix in turn, parents first: "a/b" makes "a", then "a/b". Starting at 1 skips
    // the empty prefix of an absolute path, and a folder that already exists is not an error.
    for (size_t pos = 1; pos <= dir.size(); ++pos) {
        if (pos == dir.size() || dir[pos] == '/') {
            std::string d = dir.substr(0, pos);
            if (mkdir(d.c_str(), 0777) != 0 && errno != EEXIST) fail("cannot create " + d);
        }
    }
}

// Callbacks run during reading, so those for earlier lines have already happened when a later line
// stops the program.
void parse(const std::string &dir, const std::string &name, const std::function<void(const Line &)> &fn) {
    std::ifstream in(dir + "/" + name);
    if (!in) fail("cannot read " + name + " in the UCD folder " + dir);
    std::string text;
    int number = 0;
    Line pendingFirst;  // a "<..., First>" line waiting for its "Last"
    bool havePending = false;
    while (std::getline(in, text)) {
        ++number;
        Line line;
        line.file = name;
        line.lineNumber = number;
        std::string body = text;
        size_t hash = body.find('#');
        // The comment is examined before it is cut off because @missing defaults are written
        // inside comments. "# @missing: 0000..10FFFF; Other" arrives as the range 0..10FFFF with
        // the single field "Other".
        if (hash != std::string::npos) {
            std::string comment = trim(body.substr(hash + 1));
            if (comment.compare(0, 8, "@missing") == 0) {
                std::string rest = trim(comment.substr(8));
                if (!rest.empty() && rest[0] == ':') rest = trim(rest.substr(1));
                std::vector<std::string> f = split(rest, ';');
                if (f.size() < 2) fail(line, "malformed @missing line");
                parseRange(line, f[0]);
                line.fields.assign(f.begin() + 1, f.end());
                line.missing = true;
                fn(line);
                continue;
            }
            body = body.substr(0, hash);
        }
        body = trim(body);
        if (body.empty()) continue;
        std::vector<std::string> f = split(body, ';');
        if (f.size() < 2) fail(line, "expected at least two fields");
        parseRange(line, f[0]);
        line.fields.assign(f.begin() + 1, f.end());
        const std::string &label = line.fields[0];
        // While a First line is pending, the next data line must be its Last. The record delivered
        // is the First line with only its end replaced, so AC00 and D7A3 become AC00..D7A3, and
        // the callback sees the ", First>" label and the First line's number.
        if (havePending) {
            if (!endsWith(label, ", Last>") || line.start != line.end)
                fail(line, "a First line must be followed by its Last line");
            if (line.start < pendingFirst.start) fail(line, "Last before First");
            pendingFirst.end = line.start;
            havePending = false;
            fn(pendingFirst);
            continue;
        }
        if (endsWith(label, ", First>")) {
            pendingFirst = line;
            havePending = true;
            continue;
        }
        if (endsWith(label, ", Last>")) fail(line, "Last line without First");
        fn(line);
    }
    // Without this check, a file cut off after a First line would silently lose that range.
    if (havePending) fail(pendingFirst, "First line without Last at the end of the file");
}

void parseUnihan(const std::string &dir, const std::string &name,
                 const std::function<void(uint32_t, const std::string &, const std::string &, int)> &fn) {
    std::ifstream in(dir + "/" + name);
    if (!in) fail("cannot read " + name + " in the UCD folder " + dir);
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        ++number;
        Line where;
        where.file = name;
        where.lineNumber = number;
        std::string body = trim(text);
        // Only a '#' at the start makes a comment here; a later one stays part of the value.
        if (body.empty() || body[0] == '#') continue;
        std::vector<std::string> f = split(body, '\t');
        // The line was trimmed before splitting, so an empty value loses its tab, leaves two
        // fields and stops here.
        if (f.size() != 3 || f[0].compare(0, 2, "U+") != 0) fail(where, "expected U+XXXX<TAB>field<TAB>value");
        fn(parseCodePoint(where, f[0].substr(2)), f[1], f[2], number);
    }
}

}  // namespace ucd
