// The readers of the names items: unames.qel (character names) and
// pnames.qel (property and value names), over this build's data package.
// The first byte picks one of three programs:
// - a random name: what u_charFromName finds (in every choice, two invalid
//   ones too) carries that name, compared without case; an extended name
//   "<category-X>" has one to six hex digits giving a code point up to
//   10FFFF; a failure is U_ILLEGAL_CHAR_FOUND with 0xFFFF, or
//   U_ILLEGAL_ARGUMENT_ERROR for an invalid choice or an empty name;
// - a random code point in every choice: u_charName follows the buffer
//   convention (measuring, exact fit, one byte short), the extended name is
//   never empty, and u_charFromName of the name, also in lower case, gives
//   the code point back (or one that carries the same name);
//   u_enumCharNames over the code point reports the same name;
// - a random property or value alias: a name that resolves is loosely equal
//   to one of the names printed for its number, and resolving does not
//   change when case, spaces and underscores are shuffled.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "props/propname.h"
#include "qel/uchar.h"
#include "qel/udata.h"

namespace {

using qelfuzz::ExactCopy;
using qelfuzz::Input;

std::string upper(std::string s) {
    for (char &c : s)
        if (c >= 'a' && c <= 'z') c = (char)(c - 'a' + 'A');
    return s;
}

std::string lower(std::string s) {
    for (char &c : s)
        if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
    return s;
}

// The name of c in choice through an exact-size buffer.
std::string nameOf(UChar32 c, CharNameChoice choice) {
    UErrorCode ec = U_ZERO_ERROR;
    int32_t len = u_charName(c, choice, nullptr, 0, &ec);
    FUZZ_CHECK(len == 0 ? U_SUCCESS(ec) : ec == U_BUFFER_OVERFLOW_ERROR);
    if (len == 0) return std::string();
    std::string zeros((size_t)len, '\0');
    ExactCopy buf(zeros.data(), zeros.size());
    ec = U_ZERO_ERROR;
    FUZZ_CHECK(u_charName(c, choice, reinterpret_cast<char *>(buf.data()), len, &ec) == len);
    FUZZ_CHECK(ec == U_STRING_NOT_TERMINATED_WARNING);
    std::string name(reinterpret_cast<const char *>(buf.data()), (size_t)len);
    if (len > 1) {
        ec = U_ZERO_ERROR;
        u_charName(c, choice, reinterpret_cast<char *>(buf.data()), len - 1, &ec);
        FUZZ_CHECK(ec == U_BUFFER_OVERFLOW_ERROR);
        FUZZ_CHECK(std::memcmp(buf.data(), name.data(), (size_t)len - 1) == 0);
    }
    FUZZ_CHECK(std::strlen(name.c_str()) == name.size());
    return name;
}

struct Found {
    UChar32 c = -1;
    std::string name;
};

UBool remember(void *context, UChar32 code, CharNameChoice, const char *name, int32_t length) {
    Found *f = static_cast<Found *>(context);
    FUZZ_CHECK(f->c < 0 && (int32_t)std::strlen(name) == length);
    f->c = code;
    f->name.assign(name, (size_t)length);
    return true;
}

// "<...-HEX>": the hex digits after the last '-' (1 to 6, at most 10FFFF).
bool extendedValue(const std::string &upperName, UChar32 &value) {
    size_t dash = upperName.rfind('-');
    if (upperName.size() < 4 || upperName[0] != '<' || upperName.back() != '>' || dash == std::string::npos) return false;
    std::string hex = upperName.substr(dash + 1, upperName.size() - dash - 2);
    if (hex.empty() || hex.size() > 6 || hex.find_first_not_of("0123456789ABCDEF") != std::string::npos) return false;
    value = (UChar32)std::stoul(hex, nullptr, 16);
    return value <= 0x10FFFF;
}

void randomName(Input &in) {
    // 4 and 7 are invalid; a negative choice would be outside the C++
    // enum's range (the unit tests pass those from C-like code).
    static const int32_t choices[] = {0, 1, 2, 3, 4, 7};
    int32_t choice = choices[in.below(6)];
    std::vector<uint8_t> rest = in.rest();
    std::string name(rest.begin(), rest.end());
    name = name.substr(0, std::strlen(name.c_str()));
    ExactCopy copy(name.c_str(), name.size() + 1);
    UErrorCode ec = U_ZERO_ERROR;
    UChar32 c = u_charFromName((CharNameChoice)choice, reinterpret_cast<const char *>(copy.data()), &ec);
    if (choice < 0 || choice > 3 || name.empty()) {
        FUZZ_CHECK(ec == U_ILLEGAL_ARGUMENT_ERROR);
        return;
    }
    if (U_FAILURE(ec)) {
        FUZZ_CHECK(ec == U_ILLEGAL_CHAR_FOUND && c == 0xFFFF);
        return;
    }
    FUZZ_CHECK(c >= 0 && c <= 0x10FFFF);
    std::string want = nameOf(c, (CharNameChoice)choice);
    if (upper(name) == upper(want)) return;
    // Only the extended choice finds code points by another name: an
    // extended name with the code point's value.
    UChar32 v = -1;
    FUZZ_CHECK(choice == CHAR_NAME_EXTENDED);
    FUZZ_CHECK(upper(name) == nameOf(c, CHAR_NAME_UNICODE_1_0) || (extendedValue(upper(name), v) && v == c));
}

void roundTrip(Input &in) {
    UChar32 c = (UChar32)(in.u32() % 0x110000);
    if (in.below(16) == 15) c = (UChar32)in.u32();  // anything, negative too
    for (int choice = 0; choice < 4; ++choice) {
        std::string name = nameOf(c, (CharNameChoice)choice);
        if (c < 0 || c > 0x10FFFF) {
            FUZZ_CHECK(name.empty());
            continue;
        }
        if (choice == CHAR_NAME_EXTENDED) FUZZ_CHECK(!name.empty());
        Found f;
        UErrorCode ec = U_ZERO_ERROR;
        u_enumCharNames(c, c + 1, remember, &f, (CharNameChoice)choice, &ec);
        FUZZ_CHECK(U_SUCCESS(ec));
        FUZZ_CHECK(name.empty() ? f.c < 0 : (f.c == c && f.name == name));
        if (name.empty()) continue;
        for (const std::string &n : {name, lower(name)}) {
            ExactCopy copy(n.c_str(), n.size() + 1);
            ec = U_ZERO_ERROR;
            UChar32 back = u_charFromName((CharNameChoice)choice, reinterpret_cast<const char *>(copy.data()), &ec);
            FUZZ_CHECK(U_SUCCESS(ec));
            FUZZ_CHECK(back == c || nameOf(back, (CharNameChoice)choice) == name);
        }
    }
}

// Case flipped, '_' and ' ' exchanged, '-' kept: the same loose name.
std::string shuffled(const std::string &s, Input &in) {
    std::string out;
    for (char c : s) {
        if (c >= 'a' && c <= 'z') c = (char)(c - 'a' + 'A');
        else if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
        else if (c == '_') c = ' ';
        else if (c == ' ') c = '_';
        out += c;
        if (in.below(8) == 0) out += "_- \t"[in.below(4)];
    }
    return out;
}

void propertyAlias(Input &in) {
    static const UProperty props[] = {UCHAR_ALPHABETIC, UCHAR_POSIX_ALNUM, UCHAR_BLOCK,
                                      UCHAR_CANONICAL_COMBINING_CLASS, UCHAR_GENERAL_CATEGORY,
                                      UCHAR_GENERAL_CATEGORY_MASK, UCHAR_SCRIPT, UCHAR_LINE_BREAK,
                                      UCHAR_NFC_QUICK_CHECK, UCHAR_AGE, UCHAR_INVALID_CODE};
    int32_t which = (int32_t)in.below(sizeof(props) / sizeof(props[0]) + 1) - 1;  // -1: property names
    uint32_t shuffleSeed = in.byte();
    std::vector<uint8_t> rest = in.rest();
    std::string alias(rest.begin(), rest.end());
    alias = alias.substr(0, std::strlen(alias.c_str()));
    ExactCopy copy(alias.c_str(), alias.size() + 1);
    const char *a = reinterpret_cast<const char *>(copy.data());
    uint8_t seedBytes[64];
    for (size_t i = 0; i < sizeof(seedBytes); ++i) seedBytes[i] = (uint8_t)(shuffleSeed * 37u + i * 101u);
    Input shuffler(seedBytes, sizeof(seedBytes));
    std::string other = shuffled(alias, shuffler);
    FUZZ_CHECK(uprv_compareASCIIPropertyNames(a, other.c_str()) == 0);
    if (which < 0) {
        UProperty p = u_getPropertyEnum(a);
        FUZZ_CHECK(u_getPropertyEnum(other.c_str()) == p);
        if (p == UCHAR_INVALID_CODE) return;
        bool named = false;
        for (int k = 0; k < 4; ++k) {  // 0..3: the enum's range, and the longest name groups
            const char *n = u_getPropertyName(p, (UPropertyNameChoice)k);
            named = named || (n != nullptr && uprv_compareASCIIPropertyNames(n, a) == 0);
        }
        FUZZ_CHECK(named);
        return;
    }
    UProperty p = props[which];
    int32_t v = u_getPropertyValueEnum(p, a);
    FUZZ_CHECK(u_getPropertyValueEnum(p, other.c_str()) == v);
    if (v == -1) return;
    bool named = false;
    for (int k = 0; k < 4; ++k) {  // 0..3: the enum's range, and the longest name groups
        const char *n = u_getPropertyValueName(p, v, (UPropertyNameChoice)k);
        named = named || (n != nullptr && uprv_compareASCIIPropertyNames(n, a) == 0);
    }
    FUZZ_CHECK(named);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static bool init = [] {
        u_setDataDirectory(QEL_FUZZ_DATA_DIR);
        return true;
    }();
    (void)init;
    Input in(data, size);
    switch (in.below(3)) {
    case 0: randomName(in); break;
    case 1: roundTrip(in); break;
    default: propertyAlias(in); break;
    }
    return 0;
}
