// The converter alias table on arbitrary names and on damaged items.
//
// Names (byte 0 even; the rest is two names separated by a newline):
// - the comparison form holds only lower-case letters and digits, and no
//   more of them than the name has bytes (it need not be its own comparison
//   form: "x0-0" strips to "x00", which strips to "x0");
// - ucnv_compareNames agrees in sign with strcmp of the two comparison
//   forms and is antisymmetric;
// - a name and a respelling of it (other case, other separators) compare
//   equal and find the same converter with the same status and option flag,
//   and a found name is among the aliases of its converter.
// Items (byte 0 odd): the data package's cnvalias.qel with the input's
// (offset, byte) pairs written into it and cut to a length; the load check
// stays inside the exact-size copy; swapping to big-endian into another
// buffer and in place succeed or fail alike with the same bytes, and a
// successful swap swapped back gives the item again.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "conversion/ucnv_io.h"
#include "data/udataswp.h"
#include "fuzz/fuzz_support.h"
#include "qel/ucnv.h"
#include "qel/udata.h"

namespace {

using qelfuzz::ExactCopy;
using qelfuzz::Input;

int sign(int x) { return x < 0 ? -1 : x > 0 ? 1 : 0; }

std::string form(const std::string &name) {
    std::vector<char> buf(name.size() + 1);
    return ucnv_io_stripASCIIForCompare(buf.data(), name.c_str());
}

// The same name in another spelling: letters in the other case, every
// dropped byte another dropped byte. Its comparison form is the same.
std::string respell(const std::string &name) {
    std::string r = name;
    for (char &c : r) {
        unsigned char u = (unsigned char)c;
        if ((u | 0x20) >= 'a' && (u | 0x20) <= 'z') {
            c = (char)(u ^ 0x20);
        } else if (!(u >= '0' && u <= '9')) {
            c = u == '_' ? '\xE9' : '_';
        }
    }
    return r;
}

void names(const std::vector<uint8_t> &rest) {
    std::string text(rest.begin(), rest.end());
    text = text.substr(0, text.find('\0'));
    size_t nl = text.find('\n');
    std::string a = text.substr(0, nl), b = nl == std::string::npos ? "" : text.substr(nl + 1);
    std::string fa = form(a), fb = form(b);
    for (char c : fa) FUZZ_CHECK((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'));
    FUZZ_CHECK(fa.size() <= a.size());
    FUZZ_CHECK(sign(ucnv_compareNames(a.c_str(), b.c_str())) == sign(strcmp(fa.c_str(), fb.c_str())));
    FUZZ_CHECK(sign(ucnv_compareNames(a.c_str(), b.c_str())) == -sign(ucnv_compareNames(b.c_str(), a.c_str())));
    for (const std::string *n : {&a, &b}) {
        std::string other = respell(*n);
        FUZZ_CHECK(form(other) == form(*n) && ucnv_compareNames(n->c_str(), other.c_str()) == 0);
        UErrorCode e1 = U_ZERO_ERROR, e2 = U_ZERO_ERROR;
        UBool o1 = 2, o2 = 2;
        const char *c1 = ucnv_io_getConverterName(n->c_str(), &o1, &e1);
        const char *c2 = ucnv_io_getConverterName(other.c_str(), &o2, &e2);
        FUZZ_CHECK(c1 == c2 && e1 == e2 && o1 == o2);
        if (n->size() >= UCNV_IO_MAX_NAME_LENGTH) FUZZ_CHECK(c1 == nullptr && e1 == U_BUFFER_OVERFLOW_ERROR);
        if (c1 != nullptr) {
            UErrorCode ec = U_ZERO_ERROR;
            uint16_t count = ucnv_countAliases(n->c_str(), &ec);
            bool listed = false;
            for (uint16_t i = 0; i < count; ++i)
                listed = listed || ucnv_compareNames(ucnv_getAlias(n->c_str(), i, &ec), n->c_str()) == 0;
            FUZZ_CHECK(U_SUCCESS(ec) && listed);
        }
    }
}

const std::vector<uint8_t> &committedItem() {
    static std::vector<uint8_t> item = [] {
        UErrorCode ec = U_ZERO_ERROR;
        UDataMemory *m = udata_open(nullptr, "qel", "cnvalias", &ec);
        FUZZ_CHECK(U_SUCCESS(ec));
        const uint8_t *raw = static_cast<const uint8_t *>(udata_getRawMemory(m));
        const uint8_t *payload = static_cast<const uint8_t *>(udata_getMemory(m));
        std::vector<uint8_t> bytes(raw, payload + udata_getLength(m));
        udata_close(m);
        return bytes;
    }();
    return item;
}

void items(Input &in) {
    std::vector<uint8_t> item = committedItem();
    size_t header = item[0] | item[1] << 8;
    size_t cut = in.u16();
    if (cut < item.size()) item.resize(cut);
    while (!in.empty()) {
        size_t at = in.u16();
        uint8_t value = in.byte();
        if (at < item.size()) item[at] = value;
    }
    if (item.size() >= header) {
        ExactCopy payload(item.data() + header, item.size() - header);
        ucnv_io_checkAliasData(payload.data(), (int32_t)payload.size());
    }
    if (item.size() < 24) return;
    UErrorCode ec = U_ZERO_ERROR;
    UDataSwapper *ds = udata_openSwapperForInputData(item.data(), (int32_t)item.size(), true, U_ASCII_FAMILY, &ec);
    if (U_FAILURE(ec)) return;
    ExactCopy in1(item.data(), item.size()), out1(item.data(), item.size()), inPlace(item.data(), item.size());
    UErrorCode e1 = U_ZERO_ERROR, e2 = U_ZERO_ERROR;
    int32_t n1 = ucnv_swapAliases(ds, in1.data(), (int32_t)item.size(), out1.data(), &e1);
    int32_t n2 = ucnv_swapAliases(ds, inPlace.data(), (int32_t)item.size(), inPlace.data(), &e2);
    udata_closeSwapper(ds);
    FUZZ_CHECK(e1 == e2 && n1 == n2);
    if (U_FAILURE(e1)) return;
    FUZZ_CHECK(n1 > 0 && (size_t)n1 <= item.size() && memcmp(out1.data(), inPlace.data(), (size_t)n1) == 0);
    ds = udata_openSwapperForInputData(out1.data(), n1, false, U_ASCII_FAMILY, &ec);
    FUZZ_CHECK(U_SUCCESS(ec));
    ExactCopy back(out1.data(), (size_t)n1);
    FUZZ_CHECK(ucnv_swapAliases(ds, out1.data(), n1, back.data(), &ec) == n1 && U_SUCCESS(ec));
    FUZZ_CHECK(memcmp(back.data(), item.data(), (size_t)n1) == 0);
    udata_closeSwapper(ds);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static bool init = [] {
        u_setDataDirectory(QEL_FUZZ_DATA_DIR);
        return true;
    }();
    (void)init;
    Input in(data, size);
    if (in.byte() % 2 == 0) {
        names(in.rest());
    } else {
        items(in);
    }
    return 0;
}
