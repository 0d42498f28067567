/*
 * Compile-time proof that the public enums of uchar.h and uscript.h agree
 * with the hand-kept value numbering of props/defs/propvalues.h, which the
 * UCD importer and the property names use as well. Adding or renumbering a
 * value in one place without the other fails the build.
 */
#include "props/defs/propvalues.h"
#include "qel/uchar.h"
#include "qel/uscript.h"

// The prefix is pasted onto the list's name to form the enumerator, and both parts are turned into
// strings, so a failed assertion names the exact constant. The two name columns of an entry are
// ignored. Each expansion brings its own semicolon, which is why the lists below are invoked
// without one.
#define QEL_CHECK(prefix, constant, value, shortName, longName) \
    static_assert(prefix##constant == (value), #prefix #constant " differs from props/defs/propvalues.h");
// Turns a list into a sum: three entries after the leading 0 give 0 +1 +1 +1, which is 3. The 0
// also keeps the expression valid for an empty list, and + binds tighter than ==, so the asserts
// need no parentheses.
#define QEL_COUNT(constant, value, shortName, longName) +1

// A list calls its macro with four arguments and no prefix, so each enum needs a small wrapper
// that supplies the prefix of its constants. The name passes through as an ordinary argument and
// is macro-expanded on the way, so it must not also be the name of a macro.
#define QEL_CHECK_SCRIPT(c, v, s, l) QEL_CHECK(USCRIPT_, c, v, s, l)
#define QEL_CHECK_BLOCK(c, v, s, l) QEL_CHECK(UBLOCK_, c, v, s, l)
#define QEL_CHECK_GC(c, v, s, l) QEL_CHECK(U_, c, v, s, l)
#define QEL_CHECK_BIDI(c, v, s, l) QEL_CHECK(U_, c, v, s, l)
#define QEL_CHECK_EA(c, v, s, l) QEL_CHECK(U_EA_, c, v, s, l)
#define QEL_CHECK_DT(c, v, s, l) QEL_CHECK(U_DT_, c, v, s, l)
#define QEL_CHECK_LB(c, v, s, l) QEL_CHECK(U_LB_, c, v, s, l)
#define QEL_CHECK_GCB(c, v, s, l) QEL_CHECK(U_GCB_, c, v, s, l)
#define QEL_CHECK_WB(c, v, s, l) QEL_CHECK(U_WB_, c, v, s, l)
#define QEL_CHECK_SB(c, v, s, l) QEL_CHECK(U_SB_, c, v, s, l)
#define QEL_CHECK_NT(c, v, s, l) QEL_CHECK(U_NT_, c, v, s, l)
#define QEL_CHECK_HST(c, v, s, l) QEL_CHECK(U_HST_, c, v, s, l)
#define QEL_CHECK_JT(c, v, s, l) QEL_CHECK(U_JT_, c, v, s, l)
#define QEL_CHECK_JG(c, v, s, l) QEL_CHECK(U_JG_, c, v, s, l)
#define QEL_CHECK_PROP(c, v, s, l) QEL_CHECK(UCHAR_, c, v, s, l)

// Each list expands to one static_assert per entry, leaving no code or data in the object file.
QEL_DEFS_SCRIPT(QEL_CHECK_SCRIPT)
QEL_DEFS_BLOCK(QEL_CHECK_BLOCK)
QEL_DEFS_GENERAL_CATEGORY(QEL_CHECK_GC)
QEL_DEFS_BIDI_CLASS(QEL_CHECK_BIDI)
QEL_DEFS_EAST_ASIAN_WIDTH(QEL_CHECK_EA)
QEL_DEFS_DECOMPOSITION_TYPE(QEL_CHECK_DT)
QEL_DEFS_LINE_BREAK(QEL_CHECK_LB)
QEL_DEFS_GCB(QEL_CHECK_GCB)
QEL_DEFS_WORD_BREAK(QEL_CHECK_WB)
QEL_DEFS_SENTENCE_BREAK(QEL_CHECK_SB)
QEL_DEFS_NUMERIC_TYPE(QEL_CHECK_NT)
QEL_DEFS_HANGUL_SYLLABLE_TYPE(QEL_CHECK_HST)
QEL_DEFS_JOINING_TYPE(QEL_CHECK_JT)
QEL_DEFS_JOINING_GROUP(QEL_CHECK_JG)
QEL_DEFS_PROPERTY(QEL_CHECK_PROP)

/* The counts close each enum: no header value is missing from the definitions. */
static_assert(USCRIPT_CODE_LIMIT == 0 QEL_DEFS_SCRIPT(QEL_COUNT), "script count");
// A header enumerator without a list entry passes the value checks above but raises the count by
// one, so it fails here. An entry listed twice fails as well.
static_assert(UBLOCK_COUNT == 0 QEL_DEFS_BLOCK(QEL_COUNT), "block count");
static_assert(U_CHAR_CATEGORY_COUNT == 0 QEL_DEFS_GENERAL_CATEGORY(QEL_COUNT), "category count");
static_assert(U_CHAR_DIRECTION_COUNT == 0 QEL_DEFS_BIDI_CLASS(QEL_COUNT), "bidi class count");
static_assert(U_EA_COUNT == 0 QEL_DEFS_EAST_ASIAN_WIDTH(QEL_COUNT), "East Asian width count");
static_assert(U_DT_COUNT == 0 QEL_DEFS_DECOMPOSITION_TYPE(QEL_COUNT), "decomposition type count");
static_assert(U_LB_COUNT == 0 QEL_DEFS_LINE_BREAK(QEL_COUNT), "line break count");
static_assert(U_GCB_COUNT == 0 QEL_DEFS_GCB(QEL_COUNT), "grapheme cluster break count");
static_assert(U_WB_COUNT == 0 QEL_DEFS_WORD_BREAK(QEL_COUNT), "word break count");
static_assert(U_SB_COUNT == 0 QEL_DEFS_SENTENCE_BREAK(QEL_COUNT), "sentence break count");
static_assert(U_NT_COUNT == 0 QEL_DEFS_NUMERIC_TYPE(QEL_COUNT), "numeric type count");
static_assert(U_HST_COUNT == 0 QEL_DEFS_HANGUL_SYLLABLE_TYPE(QEL_COUNT), "Hangul syllable type count");
// Property numbers are not contiguous, so the expected count is the sum of the binary, integer and
// string ranges plus a literal 2. Growing a range moves its limit and the sum follows; a property
// added outside the three ranges needs the literal changed too.
static_assert(UCHAR_BINARY_LIMIT + (UCHAR_INT_LIMIT - UCHAR_INT_START) + 2 +
                      (UCHAR_STRING_LIMIT - UCHAR_STRING_START) ==
                  0 QEL_DEFS_PROPERTY(QEL_COUNT),
              "property count");

/* The maxima documented for the Unicode 5.2 tables. */
static_assert(USCRIPT_CODE_LIMIT - 1 == 133 && UBLOCK_COUNT - 1 == 197 && U_EA_COUNT - 1 == 5 &&
                  U_DT_COUNT - 1 == 17 && U_GCB_COUNT - 1 == 11 && U_WB_COUNT - 1 == 12 &&
                  U_SB_COUNT - 1 == 14 && U_LB_COUNT - 1 == 36,
              "maxima of the Unicode 5.2 property values");
