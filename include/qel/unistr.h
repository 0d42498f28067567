/*
 * qel: UnicodeString, the library's UTF-16 string class.
 *
 * Short strings (up to 13 units) live inside the object. Longer ones live
 * in a heap block with a reference count in front of the characters, which
 * copies share until one of them writes (copy on write). A string can also
 * alias caller memory, read-only or writable, and can be bogus: the state
 * that stands for a null or failed string. Allocation failures never throw;
 * they leave the string bogus.
 *
 * Every operation that takes (start, length) pins its arguments: start to
 * 0..length(), length to 0..length()-start. Index arguments of searches
 * are pinned the same way.
 */
#ifndef QEL_UNISTR_H
#define QEL_UNISTR_H

#include "qel/utypes.h"
#include "qel/rep.h"
#include "qel/stringpiece.h"
#include "qel/bytestream.h"

#ifdef __cplusplus

U_NAMESPACE_BEGIN

class UnicodeString;

/** A new string holding s1 followed by s2. */
U_COMMON_API UnicodeString operator+(const UnicodeString &s1, const UnicodeString &s2);

/**
 * UTF-16 string. Lengths, offsets and capacities count UChar units; a
 * supplementary code point takes two.
 */
class U_COMMON_API UnicodeString : public Replaceable {
public:
    /** Marker for constructors and extract that work on invariant characters. */
    enum EInvariant {
        /** The bytes are invariant characters (7-bit, the same in every charset family). */
        kInvariant
    };

    /* ---------------------------------------------------------------- */
    /* Comparison: each returns -1, 0 or 1 (bogus strings compare -1)    */
    /* ---------------------------------------------------------------- */

    /** Equal: both bogus, or the same units. */
    inline UBool operator==(const UnicodeString &text) const;
    inline UBool operator!=(const UnicodeString &text) const { return !operator==(text); }
    inline UBool operator>(const UnicodeString &text) const { return doCompare(0, length(), text, 0, text.length()) == 1; }
    inline UBool operator<(const UnicodeString &text) const { return doCompare(0, length(), text, 0, text.length()) == -1; }
    inline UBool operator>=(const UnicodeString &text) const { return doCompare(0, length(), text, 0, text.length()) != -1; }
    inline UBool operator<=(const UnicodeString &text) const { return doCompare(0, length(), text, 0, text.length()) != 1; }

    /** Compares this string with text in code unit order. */
    inline int8_t compare(const UnicodeString &text) const { return doCompare(0, length(), text, 0, text.length()); }
    /** Compares [start, start+length) of this string with all of text. */
    inline int8_t compare(int32_t start, int32_t length, const UnicodeString &text) const {
        return doCompare(start, length, text, 0, text.length());
    }
    /** Compares [start, start+length) with [srcStart, srcStart+srcLength) of srcText. */
    inline int8_t compare(int32_t start, int32_t length, const UnicodeString &srcText, int32_t srcStart,
                          int32_t srcLength) const {
        return doCompare(start, length, srcText, srcStart, srcLength);
    }
    /** Compares all of this string with srcLength units of srcChars (-1: NUL-terminated). */
    inline int8_t compare(const UChar *srcChars, int32_t srcLength) const {
        return doCompare(0, length(), srcChars, 0, srcLength);
    }
    /** Compares [start, start+length) with the first length units of srcChars. */
    inline int8_t compare(int32_t start, int32_t length, const UChar *srcChars) const {
        return doCompare(start, length, srcChars, 0, length);
    }
    /** Compares [start, start+length) with srcLength units of srcChars from srcStart. */
    inline int8_t compare(int32_t start, int32_t length, const UChar *srcChars, int32_t srcStart,
                          int32_t srcLength) const {
        return doCompare(start, length, srcChars, srcStart, srcLength);
    }
    /** Compares [start, limit) with [srcStart, srcLimit) of srcText. */
    inline int8_t compareBetween(int32_t start, int32_t limit, const UnicodeString &srcText, int32_t srcStart,
                                 int32_t srcLimit) const {
        int32_t length = pinBetween(start, limit);
        int32_t srcLength = srcText.pinBetween(srcStart, srcLimit);
        return doCompare(start, length, srcText, srcStart, srcLength);
    }

    /** The compare forms in code point order (supplementary code points above U+FFFF). */
    inline int8_t compareCodePointOrder(const UnicodeString &text) const {
        return doCompareCodePointOrder(0, length(), text, 0, text.length());
    }
    inline int8_t compareCodePointOrder(int32_t start, int32_t length, const UnicodeString &srcText) const {
        return doCompareCodePointOrder(start, length, srcText, 0, srcText.length());
    }
    inline int8_t compareCodePointOrder(int32_t start, int32_t length, const UnicodeString &srcText,
                                        int32_t srcStart, int32_t srcLength) const {
        return doCompareCodePointOrder(start, length, srcText, srcStart, srcLength);
    }
    inline int8_t compareCodePointOrder(const UChar *srcChars, int32_t srcLength) const {
        return doCompareCodePointOrder(0, length(), srcChars, 0, srcLength);
    }
    inline int8_t compareCodePointOrder(int32_t start, int32_t length, const UChar *srcChars) const {
        return doCompareCodePointOrder(start, length, srcChars, 0, length);
    }
    inline int8_t compareCodePointOrder(int32_t start, int32_t length, const UChar *srcChars, int32_t srcStart,
                                        int32_t srcLength) const {
        return doCompareCodePointOrder(start, length, srcChars, srcStart, srcLength);
    }
    inline int8_t compareCodePointOrderBetween(int32_t start, int32_t limit, const UnicodeString &srcText,
                                               int32_t srcStart, int32_t srcLimit) const {
        int32_t length = pinBetween(start, limit);
        int32_t srcLength = srcText.pinBetween(srcStart, srcLimit);
        return doCompareCodePointOrder(start, length, srcText, srcStart, srcLength);
    }

    /** True when this string begins with text (an empty text always matches). */
    inline UBool startsWith(const UnicodeString &text) const { return compare(0, text.length(), text, 0, text.length()) == 0; }
    inline UBool startsWith(const UnicodeString &srcText, int32_t srcStart, int32_t srcLength) const {
        srcText.pinIndices(srcStart, srcLength);
        return doCompare(0, srcLength, srcText, srcStart, srcLength) == 0;
    }
    inline UBool startsWith(const UChar *srcChars, int32_t srcLength) const {
        if (srcLength < 0) {
            srcLength = uLength(srcChars);
        }
        return doCompare(0, srcLength, srcChars, 0, srcLength) == 0;
    }
    inline UBool startsWith(const UChar *srcChars, int32_t srcStart, int32_t srcLength) const {
        if (srcLength < 0) {
            srcLength = uLength(srcChars + srcStart);
        }
        return doCompare(0, srcLength, srcChars, srcStart, srcLength) == 0;
    }
    /** True when this string ends with text. */
    inline UBool endsWith(const UnicodeString &text) const {
        return doCompare(length() - text.length(), text.length(), text, 0, text.length()) == 0;
    }
    inline UBool endsWith(const UnicodeString &srcText, int32_t srcStart, int32_t srcLength) const {
        srcText.pinIndices(srcStart, srcLength);
        return doCompare(length() - srcLength, srcLength, srcText, srcStart, srcLength) == 0;
    }
    inline UBool endsWith(const UChar *srcChars, int32_t srcLength) const {
        if (srcLength < 0) {
            srcLength = uLength(srcChars);
        }
        return doCompare(length() - srcLength, srcLength, srcChars, 0, srcLength) == 0;
    }
    inline UBool endsWith(const UChar *srcChars, int32_t srcStart, int32_t srcLength) const {
        if (srcLength < 0) {
            srcLength = uLength(srcChars + srcStart);
        }
        return doCompare(length() - srcLength, srcLength, srcChars, srcStart, srcLength) == 0;
    }

    /* ---------------------------------------------------------------- */
    /* Searching: indexes into this string, -1 when not found            */
    /* ---------------------------------------------------------------- */

    inline int32_t indexOf(const UnicodeString &text) const { return indexOf(text, 0, text.length(), 0, length()); }
    inline int32_t indexOf(const UnicodeString &text, int32_t start) const {
        pinIndex(start);
        return indexOf(text, 0, text.length(), start, length() - start);
    }
    inline int32_t indexOf(const UnicodeString &text, int32_t start, int32_t length) const {
        return indexOf(text, 0, text.length(), start, length);
    }
    /** First occurrence of [srcStart, srcStart+srcLength) of srcText within [start, start+length). */
    inline int32_t indexOf(const UnicodeString &srcText, int32_t srcStart, int32_t srcLength, int32_t start,
                           int32_t length) const {
        if (!srcText.isBogus()) {
            srcText.pinIndices(srcStart, srcLength);
            if (srcLength > 0) {
                return indexOf(srcText.getArrayStart(), srcStart, srcLength, start, length);
            }
        }
        return -1;
    }
    inline int32_t indexOf(const UChar *srcChars, int32_t srcLength, int32_t start) const {
        pinIndex(start);
        return indexOf(srcChars, 0, srcLength, start, length() - start);
    }
    inline int32_t indexOf(const UChar *srcChars, int32_t srcLength, int32_t start, int32_t length) const {
        return indexOf(srcChars, 0, srcLength, start, length);
    }
    /**
     * First occurrence of srcLength units of srcChars from srcStart (-1:
     * NUL-terminated) within [start, start+length). Matches never split a
     * surrogate pair of this string.
     */
    int32_t indexOf(const UChar *srcChars, int32_t srcStart, int32_t srcLength, int32_t start,
                    int32_t length) const;
    /** First occurrence of a unit (a lone surrogate matches only unpaired surrogates). */
    inline int32_t indexOf(UChar c) const { return doIndexOf(c, 0, length()); }
    /** First occurrence of a code point. */
    inline int32_t indexOf(UChar32 c) const { return indexOf(c, 0, length()); }
    inline int32_t indexOf(UChar c, int32_t start) const {
        pinIndex(start);
        return doIndexOf(c, start, length() - start);
    }
    inline int32_t indexOf(UChar32 c, int32_t start) const {
        pinIndex(start);
        return indexOf(c, start, length() - start);
    }
    inline int32_t indexOf(UChar c, int32_t start, int32_t length) const { return doIndexOf(c, start, length); }
    inline int32_t indexOf(UChar32 c, int32_t start, int32_t length) const {
        if ((uint32_t)c < 0xd800) {
            return doIndexOf((UChar)c, start, length);
        }
        return doIndexOf(c, start, length);
    }

    inline int32_t lastIndexOf(const UnicodeString &text) const { return lastIndexOf(text, 0, text.length(), 0, length()); }
    inline int32_t lastIndexOf(const UnicodeString &text, int32_t start) const {
        pinIndex(start);
        return lastIndexOf(text, 0, text.length(), start, length() - start);
    }
    inline int32_t lastIndexOf(const UnicodeString &text, int32_t start, int32_t length) const {
        return lastIndexOf(text, 0, text.length(), start, length);
    }
    inline int32_t lastIndexOf(const UnicodeString &srcText, int32_t srcStart, int32_t srcLength, int32_t start,
                               int32_t length) const {
        if (!srcText.isBogus()) {
            srcText.pinIndices(srcStart, srcLength);
            if (srcLength > 0) {
                return lastIndexOf(srcText.getArrayStart(), srcStart, srcLength, start, length);
            }
        }
        return -1;
    }
    inline int32_t lastIndexOf(const UChar *srcChars, int32_t srcLength, int32_t start) const {
        pinIndex(start);
        return lastIndexOf(srcChars, 0, srcLength, start, length() - start);
    }
    inline int32_t lastIndexOf(const UChar *srcChars, int32_t srcLength, int32_t start, int32_t length) const {
        return lastIndexOf(srcChars, 0, srcLength, start, length);
    }
    /** Last occurrence; see indexOf. */
    int32_t lastIndexOf(const UChar *srcChars, int32_t srcStart, int32_t srcLength, int32_t start,
                        int32_t length) const;
    inline int32_t lastIndexOf(UChar c) const { return doLastIndexOf(c, 0, length()); }
    inline int32_t lastIndexOf(UChar32 c) const { return lastIndexOf(c, 0, length()); }
    inline int32_t lastIndexOf(UChar c, int32_t start) const {
        pinIndex(start);
        return doLastIndexOf(c, start, length() - start);
    }
    inline int32_t lastIndexOf(UChar32 c, int32_t start) const {
        pinIndex(start);
        return lastIndexOf(c, start, length() - start);
    }
    inline int32_t lastIndexOf(UChar c, int32_t start, int32_t length) const { return doLastIndexOf(c, start, length); }
    inline int32_t lastIndexOf(UChar32 c, int32_t start, int32_t length) const {
        if ((uint32_t)c < 0xd800) {
            return doLastIndexOf((UChar)c, start, length);
        }
        return doLastIndexOf(c, start, length);
    }

    /* ---------------------------------------------------------------- */
    /* Character access                                                  */
    /* ---------------------------------------------------------------- */

    /** The unit at offset, or 0xFFFF outside 0..length()-1. */
    inline UChar charAt(int32_t offset) const {
        return (uint32_t)offset < (uint32_t)length() ? getArrayStart()[offset] : (UChar)0xffff;
    }
    inline UChar operator[](int32_t offset) const { return charAt(offset); }
    /** The code point at offset: a unit of a surrogate pair gives the pair; 0xFFFF outside. */
    UChar32 char32At(int32_t offset) const;
    /** The start of the code point that contains offset; 0 for an offset outside the string. */
    int32_t getChar32Start(int32_t offset) const;
    /** The limit of the code point that contains offset; length() for an offset outside the string. */
    int32_t getChar32Limit(int32_t offset) const;
    /** Moves index (pinned) by delta code points, stopping at the ends. */
    int32_t moveIndex32(int32_t index, int32_t delta) const;

    /* ---------------------------------------------------------------- */
    /* Extraction                                                        */
    /* ---------------------------------------------------------------- */

    /** Copies [start, start+length) to dst + dstStart. */
    inline void extract(int32_t start, int32_t length, UChar *dst, int32_t dstStart = 0) const {
        doExtract(start, length, dst, dstStart);
    }
    /**
     * Copies the string into dest by the buffer convention: returns the
     * length, copies only when it fits, NUL-terminates when there is room,
     * U_BUFFER_OVERFLOW_ERROR or U_STRING_NOT_TERMINATED_WARNING otherwise.
     * A bogus string, destCapacity < 0 or a null dest with destCapacity > 0
     * give U_ILLEGAL_ARGUMENT_ERROR.
     */
    int32_t extract(UChar *dest, int32_t destCapacity, UErrorCode &errorCode) const;
    /** Replaces all of target with [start, start+length). */
    inline void extract(int32_t start, int32_t length, UnicodeString &target) const {
        target.replace(0, target.length(), *this, start, length);
    }
    /** Copies [start, limit) to dst + dstStart. */
    inline void extractBetween(int32_t start, int32_t limit, UChar *dst, int32_t dstStart = 0) const {
        int32_t length = pinBetween(start, limit);
        doExtract(start, length, dst, dstStart);
    }
    /** Replaces all of target with [start, limit) (limit < 0: empty). */
    virtual void extractBetween(int32_t start, int32_t limit, UnicodeString &target) const override;
    /**
     * Converts [start, start+length), invariant characters only, into
     * target: returns the length; the bytes are written only when they fit,
     * with a NUL when there is room. targetCapacity < 0 or a null target
     * with capacity > 0 give 0.
     */
    int32_t extract(int32_t start, int32_t length, char *target, int32_t targetCapacity, enum EInvariant inv) const;

    /**
     * A read-only alias of [start, start+length) of this string's buffer,
     * valid while this string is unchanged. Bogus for a bogus string or an
     * open buffer.
     */
    UnicodeString tempSubString(int32_t start = 0, int32_t length = INT32_MAX) const;
    /** tempSubString of [start, limit). */
    inline UnicodeString tempSubStringBetween(int32_t start, int32_t limit = INT32_MAX) const {
        int32_t length = pinBetween(start, limit);
        return tempSubString(start, length);
    }

    /** Appends the string as UTF-8 to sink; unpaired surrogates become U+FFFD. */
    void toUTF8(ByteSink &sink) const;
    /** Appends the UTF-8 form to result (a string class such as std::string) and returns it. */
    template <typename StringClass>
    StringClass &toUTF8String(StringClass &result) const {
        StringByteSink<StringClass> sbs(&result);
        toUTF8(sbs);
        return result;
    }
    /**
     * Converts to UTF-32 by the buffer convention (unpaired surrogates
     * become U+FFFD); returns the number of code points.
     */
    int32_t toUTF32(UChar32 *utf32, int32_t capacity, UErrorCode &errorCode) const;

    /* ---------------------------------------------------------------- */
    /* Length and state                                                  */
    /* ---------------------------------------------------------------- */

    /** Number of units (0 for a bogus string). */
    inline int32_t length() const { return fShortLength >= 0 ? fShortLength : fUnion.fFields.fLength; }
    /** Number of code points in [start, start+length); a pair counts once. */
    int32_t countChar32(int32_t start = 0, int32_t length = INT32_MAX) const;
    /** True when [start, start+length) holds more than number code points. */
    UBool hasMoreChar32Than(int32_t start, int32_t length, int32_t number) const;
    /** True for the empty (or bogus) string. */
    inline UBool isEmpty() const { return fShortLength == 0; }
    /** Units that fit without reallocation. */
    inline int32_t getCapacity() const {
        return (fFlags & kUsingStackBuffer) ? (int32_t)US_STACKBUF_SIZE : fUnion.fFields.fCapacity;
    }
    /** Hash of the units; never 0. */
    inline int32_t hashCode() const { return doHashCode(); }
    /** True for a bogus (null or failed) string. */
    inline UBool isBogus() const { return (UBool)(fFlags & kIsBogus); }

    /* ---------------------------------------------------------------- */
    /* Assignment                                                        */
    /* ---------------------------------------------------------------- */

    /** Copies srcText; heap text is shared until one of them writes; a read-only alias is copied deeply. */
    UnicodeString &operator=(const UnicodeString &srcText);
    /** Like operator= but a read-only alias source makes this string alias the same memory. */
    UnicodeString &fastCopyFrom(const UnicodeString &src);
    inline UnicodeString &operator=(UChar ch) { return doReplace(0, length(), &ch, 0, 1); }
    inline UnicodeString &operator=(UChar32 ch) { return replace(0, length(), ch); }
    /** The rest of srcText from srcStart. */
    inline UnicodeString &setTo(const UnicodeString &srcText, int32_t srcStart) {
        unBogus();
        // INT32_MAX is pinned to the rest of srcText after srcStart is pinned.
        return doReplace(0, length(), srcText, srcStart, INT32_MAX);
    }
    inline UnicodeString &setTo(const UnicodeString &srcText, int32_t srcStart, int32_t srcLength) {
        unBogus();
        return doReplace(0, length(), srcText, srcStart, srcLength);
    }
    inline UnicodeString &setTo(const UnicodeString &srcText) { return copyFrom(srcText); }
    /** srcLength units of srcArray (-1: NUL-terminated). */
    inline UnicodeString &setTo(const UChar *srcChars, int32_t srcLength) {
        unBogus();
        return doReplace(0, length(), srcChars, 0, srcLength);
    }
    inline UnicodeString &setTo(UChar srcChar) {
        unBogus();
        return doReplace(0, length(), &srcChar, 0, 1);
    }
    inline UnicodeString &setTo(UChar32 srcChar) {
        unBogus();
        return replace(0, length(), srcChar);
    }
    /**
     * Makes this string a read-only alias of textLength units of text
     * (-1: NUL-terminated); see the aliasing constructor. Ignored while the
     * buffer is open.
     */
    UnicodeString &setTo(UBool isTerminated, const UChar *text, int32_t textLength);
    /** Makes this string a writable alias of buffer; see the aliasing constructor. */
    UnicodeString &setTo(UChar *buffer, int32_t buffLength, int32_t buffCapacity);
    /** Releases the buffer and makes the string bogus. */
    void setToBogus();
    /** Sets the unit at offset (clamped to 0..length()-1); nothing on an empty string. */
    UnicodeString &setCharAt(int32_t offset, UChar ch);
    /** Replaces the contents with the UTF-8 text of utf8 (ill-formed bytes become U+FFFD). */
    UnicodeString &setToUTF8(const StringPiece &utf8);

    /* ---------------------------------------------------------------- */
    /* Append, insert, replace, remove                                   */
    /* ---------------------------------------------------------------- */

    inline UnicodeString &operator+=(UChar ch) { return append(ch); }
    inline UnicodeString &operator+=(UChar32 ch) { return append(ch); }
    inline UnicodeString &operator+=(const UnicodeString &srcText) { return doReplace(length(), 0, srcText, 0, srcText.length()); }
    inline UnicodeString &append(const UnicodeString &srcText, int32_t srcStart, int32_t srcLength) {
        return doReplace(length(), 0, srcText, srcStart, srcLength);
    }
    inline UnicodeString &append(const UnicodeString &srcText) { return doReplace(length(), 0, srcText, 0, srcText.length()); }
    inline UnicodeString &append(const UChar *srcChars, int32_t srcStart, int32_t srcLength) {
        return doReplace(length(), 0, srcChars, srcStart, srcLength);
    }
    inline UnicodeString &append(const UChar *srcChars, int32_t srcLength) { return doReplace(length(), 0, srcChars, 0, srcLength); }
    /** Appends one unit; a unit that fits into an owned buffer is stored without a call. */
    inline UnicodeString &append(UChar srcChar) {
        int32_t len = length();
        if (fFlags == kShortString) {
            if (len < US_STACKBUF_SIZE) {
                fUnion.fStackBuffer[len] = srcChar;
                fShortLength = (int8_t)(len + 1);
                return *this;
            }
        } else if (fFlags == kLongString && len < fUnion.fFields.fCapacity &&
                   __atomic_load_n(reinterpret_cast<int32_t *>(fUnion.fFields.fArray) - 1, __ATOMIC_ACQUIRE) == 1) {
            fUnion.fFields.fArray[len] = srcChar;
            setLength(len + 1);
            return *this;
        }
        return doReplace(len, 0, &srcChar, 0, 1);
    }
    /** Appends a code point (values outside 0..0x10FFFF append nothing). */
    UnicodeString &append(UChar32 srcChar);

    inline UnicodeString &insert(int32_t start, const UnicodeString &srcText, int32_t srcStart, int32_t srcLength) {
        return doReplace(start, 0, srcText, srcStart, srcLength);
    }
    inline UnicodeString &insert(int32_t start, const UnicodeString &srcText) {
        return doReplace(start, 0, srcText, 0, srcText.length());
    }
    inline UnicodeString &insert(int32_t start, const UChar *srcChars, int32_t srcStart, int32_t srcLength) {
        return doReplace(start, 0, srcChars, srcStart, srcLength);
    }
    inline UnicodeString &insert(int32_t start, const UChar *srcChars, int32_t srcLength) {
        return doReplace(start, 0, srcChars, 0, srcLength);
    }
    inline UnicodeString &insert(int32_t start, UChar srcChar) { return doReplace(start, 0, &srcChar, 0, 1); }
    inline UnicodeString &insert(int32_t start, UChar32 srcChar) { return replace(start, 0, srcChar); }

    inline UnicodeString &replace(int32_t start, int32_t length, const UnicodeString &srcText, int32_t srcStart,
                                  int32_t srcLength) {
        return doReplace(start, length, srcText, srcStart, srcLength);
    }
    inline UnicodeString &replace(int32_t start, int32_t length, const UnicodeString &srcText) {
        return doReplace(start, length, srcText, 0, srcText.length());
    }
    inline UnicodeString &replace(int32_t start, int32_t length, const UChar *srcChars, int32_t srcStart,
                                  int32_t srcLength) {
        return doReplace(start, length, srcChars, srcStart, srcLength);
    }
    inline UnicodeString &replace(int32_t start, int32_t length, const UChar *srcChars, int32_t srcLength) {
        return doReplace(start, length, srcChars, 0, srcLength);
    }
    inline UnicodeString &replace(int32_t start, int32_t length, UChar srcChar) {
        return doReplace(start, length, &srcChar, 0, 1);
    }
    /** Replaces [start, start+length) with a code point (one or two units; nothing for invalid values). */
    UnicodeString &replace(int32_t start, int32_t length, UChar32 srcChar);
    /** Replaces [start, limit) (each pinned; limit below start: an insertion at start) with srcText. */
    inline UnicodeString &replaceBetween(int32_t start, int32_t limit, const UnicodeString &srcText) {
        int32_t length = pinBetween(start, limit);
        return doReplace(start, length, srcText, 0, srcText.length());
    }
    /** Replaces [start, limit) with [srcStart, srcLimit) of srcText, both ranges pinned. */
    inline UnicodeString &replaceBetween(int32_t start, int32_t limit, const UnicodeString &srcText,
                                         int32_t srcStart, int32_t srcLimit) {
        int32_t length = pinBetween(start, limit);
        int32_t srcLength = srcText.pinBetween(srcStart, srcLimit);
        return doReplace(start, length, srcText, srcStart, srcLength);
    }
    /** Replaceable: replaces [start, limit) with text. */
    virtual void handleReplaceBetween(int32_t start, int32_t limit, const UnicodeString &text) override;
    /** UnicodeString carries no metadata: false. */
    virtual UBool hasMetaData() const override;
    /** Replaceable: inserts a copy of [start, limit) at dest (nothing when start >= limit). */
    virtual void copy(int32_t start, int32_t limit, int32_t dest) override;

    /** Replaces every occurrence of oldText by newText, left to right. */
    inline UnicodeString &findAndReplace(const UnicodeString &oldText, const UnicodeString &newText) {
        return findAndReplace(0, length(), oldText, 0, oldText.length(), newText, 0, newText.length());
    }
    inline UnicodeString &findAndReplace(int32_t start, int32_t length, const UnicodeString &oldText,
                                         const UnicodeString &newText) {
        return findAndReplace(start, length, oldText, 0, oldText.length(), newText, 0, newText.length());
    }
    /**
     * Within [start, start+length), replaces every occurrence of the part
     * of oldText by the part of newText; replacement text is not searched
     * again.
     */
    UnicodeString &findAndReplace(int32_t start, int32_t length, const UnicodeString &oldText, int32_t oldStart,
                                  int32_t oldLength, const UnicodeString &newText, int32_t newStart,
                                  int32_t newLength);

    /** Makes the string empty (and clears a bogus state). */
    inline UnicodeString &remove() {
        if (isBogus()) {
            unBogus();
        } else {
            doReplace(0, length(), nullptr, 0, 0);
        }
        return *this;
    }
    inline UnicodeString &remove(int32_t start, int32_t length = INT32_MAX) {
        if (start <= 0 && length == INT32_MAX) {
            return remove();
        }
        return doReplace(start, length, nullptr, 0, 0);
    }
    /** Removes [start, limit) (each pinned to 0..length(); nothing when limit <= start). */
    inline UnicodeString &removeBetween(int32_t start, int32_t limit = INT32_MAX) {
        int32_t length = pinBetween(start, limit);
        return doReplace(start, length, nullptr, 0, 0);
    }
    /** Keeps only [start, limit) (each pinned to 0..length(); empty when limit <= start). */
    inline UnicodeString &retainBetween(int32_t start, int32_t limit = INT32_MAX) {
        if (isBogus()) {
            truncate(limit);  // only a limit of 0 clears the bogus state
            return *this;
        }
        int32_t length = pinBetween(start, limit);
        truncate(start + length);
        return doReplace(0, start, nullptr, 0, 0);
    }

    /** Pads at the front with padChar up to targetLength; false when nothing was done. */
    UBool padLeading(int32_t targetLength, UChar padChar = 0x0020);
    /** Pads at the end with padChar up to targetLength; false when nothing was done. */
    UBool padTrailing(int32_t targetLength, UChar padChar = 0x0020);
    /** Shortens the string to targetLength; true when it was longer. */
    inline UBool truncate(int32_t targetLength) {
        if (isBogus() && targetLength == 0) {
            unBogus();
            return FALSE;
        } else if ((uint32_t)targetLength < (uint32_t)length()) {
            setLength(targetLength);
            if (fFlags & kBufferIsReadonly) {
                fUnion.fFields.fCapacity = targetLength;
            }
            return TRUE;
        }
        return FALSE;
    }
    /** Strips leading and trailing white space (U+0020 and u_isWhitespace). */
    UnicodeString &trim();
    /** Reverses the code points (surrogate pairs stay in order). */
    inline UnicodeString &reverse() { return doReverse(0, length()); }
    inline UnicodeString &reverse(int32_t start, int32_t length) { return doReverse(start, length); }

    /* ---------------------------------------------------------------- */
    /* Direct buffer access                                              */
    /* ---------------------------------------------------------------- */

    /**
     * Opens the buffer for writing with at least minCapacity units (-1:
     * the current capacity), keeping the contents; the length reads 0
     * until releaseBuffer. Null for minCapacity < -1, a bogus string, an
     * already open buffer or allocation failure.
     */
    UChar *getBuffer(int32_t minCapacity);
    /**
     * Closes the open buffer with newLength units (-1: up to the first NUL
     * within the capacity; cut to the capacity). Ignored when the buffer is
     * not open.
     */
    void releaseBuffer(int32_t newLength = -1);
    /** Read-only view of the units (not terminated); null when bogus or open. */
    inline const UChar *getBuffer() const {
        if (fFlags & (kIsBogus | kOpenGetBuffer)) {
            return nullptr;
        }
        return getArrayStart();
    }
    /** The units followed by a NUL (may reallocate); null when bogus, open or out of memory. */
    const UChar *getTerminatedBuffer();

    /* ---------------------------------------------------------------- */
    /* Construction                                                      */
    /* ---------------------------------------------------------------- */

    /** The empty string. */
    inline UnicodeString() : fShortLength(0), fFlags(kShortString) {}
    /**
     * Reserves capacity and fills with count copies of c (one or two units
     * each); only reserves when count <= 0 or c is no code point. Bogus when
     * the allocation fails or the size cannot be represented.
     */
    UnicodeString(int32_t capacity, UChar32 c, int32_t count);
    /** One unit. */
    UnicodeString(UChar ch);
    /** One code point (empty for values outside 0..0x10FFFF). */
    UnicodeString(UChar32 ch);
    /** A copy of the NUL-terminated text. */
    UnicodeString(const UChar *text);
    /** A copy of textLength units (-1: NUL-terminated). */
    UnicodeString(const UChar *text, int32_t textLength);
    /**
     * A read-only alias of caller memory, which must outlive the string:
     * textLength units (-1: NUL-terminated, requires isTerminated); with
     * isTerminated, text[textLength] must be NUL. Invalid arguments give a
     * bogus string; a null text the empty string.
     */
    UnicodeString(UBool isTerminated, const UChar *text, int32_t textLength);
    /**
     * A writable alias of buffer with buffLength units (-1: up to the first
     * NUL) and buffCapacity units of room; the string moves to its own
     * buffer when it needs more. Invalid arguments give a bogus string.
     */
    UnicodeString(UChar *buffer, int32_t buffLength, int32_t buffCapacity);
    /** Invariant characters (-1: NUL-terminated); null gives the empty string. */
    UnicodeString(const char *src, int32_t textLength, enum EInvariant inv);
    /** A copy (heap text is shared until one of them writes). */
    UnicodeString(const UnicodeString &that);
    /** The rest of that from srcStart. */
    UnicodeString(const UnicodeString &src, int32_t srcStart);
    /** srcLength units of that from srcStart. */
    UnicodeString(const UnicodeString &src, int32_t srcStart, int32_t srcLength);
    /** A new copy, or null when memory runs out. */
    virtual Replaceable *clone() const override;
    virtual ~UnicodeString();

    /** A string holding the UTF-8 text (ill-formed bytes become U+FFFD). */
    static UnicodeString fromUTF8(const StringPiece &utf8);
    /** A string holding length code points of utf32 (-1: NUL-terminated); invalid values become U+FFFD. */
    static UnicodeString fromUTF32(const UChar32 *utf32, int32_t length);

    /* ---------------------------------------------------------------- */
    /* Escapes                                                           */
    /* ---------------------------------------------------------------- */

    /**
     * A copy with backslash escapes decoded (\\uXXXX, \\UXXXXXXXX,
     * \\xXX, \\x{...}, octal and the C control escapes); an invalid escape
     * gives the empty string.
     */
    UnicodeString unescape() const;
    /** Decodes the escape at offset (just after the backslash), advances offset; -1 when invalid. */
    UChar32 unescapeAt(int32_t &offset) const;

    UOBJECT_DECLARE_RTTI();

protected:
    virtual int32_t getLength() const override;
    virtual UChar getCharAt(int32_t offset) const override;
    virtual UChar32 getChar32At(int32_t offset) const override;

private:
    enum {
        /** Units in the object. */
        US_STACKBUF_SIZE = 13,
        /** Capacity a growing string is given at least (units). */
        kInvalidUChar = 0xffff,
        kGrowSize = 128,
        kInvalidHashCode = 0,
        kEmptyHashCode = 1,

        kIsBogus = 1,
        kUsingStackBuffer = 2,
        kRefCounted = 4,
        kBufferIsReadonly = 8,
        kOpenGetBuffer = 16,

        kShortString = kUsingStackBuffer,
        kLongString = kRefCounted,
        kReadonlyAlias = kBufferIsReadonly,
        kWritableAlias = 0
    };

    friend U_COMMON_API UnicodeString operator+(const UnicodeString &s1, const UnicodeString &s2);

    /** Length of a NUL-terminated array (0 for null). */
    static int32_t uLength(const UChar *s);

    inline void pinIndex(int32_t &start) const {
        if (start < 0) {
            start = 0;
        } else if (start > length()) {
            start = length();
        }
    }
    /**
     * Pins start and limit to 0..length() and returns the length of
     * [start, limit), 0 when limit <= start. Every ...Between form goes
     * through it, so that no subtraction of unpinned values can overflow.
     */
    inline int32_t pinBetween(int32_t &start, int32_t limit) const {
        pinIndex(start);
        pinIndex(limit);
        return limit > start ? limit - start : 0;
    }
    inline void pinIndices(int32_t &start, int32_t &_length) const {
        int32_t len = length();
        if (start < 0) {
            start = 0;
        } else if (start > len) {
            start = len;
        }
        if (_length < 0) {
            _length = 0;
        } else if (_length > len - start) {
            _length = len - start;
        }
    }
    inline UChar *getArrayStart() { return (fFlags & kUsingStackBuffer) ? fUnion.fStackBuffer : fUnion.fFields.fArray; }
    inline const UChar *getArrayStart() const {
        return (fFlags & kUsingStackBuffer) ? fUnion.fStackBuffer : fUnion.fFields.fArray;
    }
    inline void setLength(int32_t len) {
        if (len <= 127) {
            fShortLength = (int8_t)len;
        } else {
            fShortLength = (int8_t)-1;
            fUnion.fFields.fLength = len;
        }
    }
    inline void setToEmpty() {
        fShortLength = 0;
        fFlags = kShortString;
    }
    inline void setArray(UChar *array, int32_t len, int32_t capacity) {
        setLength(len);
        fUnion.fFields.fArray = array;
        fUnion.fFields.fCapacity = capacity;
    }
    void unBogus();
    UBool isBufferWritable() const;

    int8_t doCompare(int32_t start, int32_t length, const UnicodeString &srcText, int32_t srcStart,
                     int32_t srcLength) const;
    int8_t doCompare(int32_t start, int32_t length, const UChar *srcChars, int32_t srcStart,
                     int32_t srcLength) const;
    int8_t doCompareCodePointOrder(int32_t start, int32_t length, const UnicodeString &srcText,
                                   int32_t srcStart, int32_t srcLength) const;
    int8_t doCompareCodePointOrder(int32_t start, int32_t length, const UChar *srcChars, int32_t srcStart,
                                   int32_t srcLength) const;
    int32_t doIndexOf(UChar c, int32_t start, int32_t length) const;
    int32_t doIndexOf(UChar32 c, int32_t start, int32_t length) const;
    int32_t doLastIndexOf(UChar c, int32_t start, int32_t length) const;
    int32_t doLastIndexOf(UChar32 c, int32_t start, int32_t length) const;
    void doExtract(int32_t start, int32_t length, UChar *dst, int32_t dstStart) const;
    UnicodeString &doReplace(int32_t start, int32_t length, const UnicodeString &srcText, int32_t srcStart,
                             int32_t srcLength);
    UnicodeString &doReplace(int32_t start, int32_t length, const UChar *srcChars, int32_t srcStart,
                             int32_t srcLength);
    UnicodeString &doReverse(int32_t start, int32_t length);
    int32_t doHashCode() const;
    /** UTF-8 of [start, start+length) into target (for the code-page extraction); returns the full length. */
    int32_t toUTF8(int32_t start, int32_t len, char *target, int32_t capacity) const;

    UBool allocate(int32_t capacity);
    void releaseArray();
    void addRef();
    int32_t removeRef();
    int32_t refCount() const;
    UnicodeString &copyFrom(const UnicodeString &src, UBool fastCopy = FALSE);
    UBool cloneArrayIfNeeded(int32_t newCapacity = -1, int32_t growCapacity = -1, UBool doCopyArray = TRUE,
                             int32_t **pBufferToDelete = nullptr, UBool forceClone = FALSE);

    /* Fields: the union's heap part keeps the long length aligned after a 16-bit filler. */
    int8_t fShortLength;
    uint8_t fFlags;
    union StackBufferOrFields {
        UChar fStackBuffer[US_STACKBUF_SIZE];
        struct {
            uint16_t fPadding;
            int32_t fLength;
            UChar *fArray;
            int32_t fCapacity;
        } fFields;
    } fUnion;
};

inline UBool UnicodeString::operator==(const UnicodeString &text) const {
    if (isBogus()) {
        return text.isBogus();
    }
    int32_t len = length(), textLength = text.length();
    return !text.isBogus() && len == textLength && doCompare(0, len, text, 0, textLength) == 0;
}

U_NAMESPACE_END

/** A read-only UnicodeString alias of a UTF-16 literal: UNICODE_STRING("abc", 3). */
#define UNICODE_STRING(cs, _length) U_NAMESPACE_QUALIFIER UnicodeString(TRUE, u##cs, _length)
/** A read-only UnicodeString alias of a NUL-terminated UTF-16 literal. */
#define UNICODE_STRING_SIMPLE(cs) UNICODE_STRING(cs, -1)
/** Shorthand for the invariant-character marker. */
#define US_INV U_NAMESPACE_QUALIFIER UnicodeString::kInvariant

#endif /* __cplusplus */
#endif /* QEL_UNISTR_H */
