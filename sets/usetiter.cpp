/*
 * UnicodeSetIterator: the code points of each range in turn, then the strings.
 */
#include "qel/usetiter.h"

#include "qel/uniset.h"

// Steps through a UnicodeSet held by pointer, so the set has to outlive the iterator. reset()
// reads the range and string counts and loads the first range; next() and nextRange() then use up
// nextElement..endElement, load further ranges, and turn to the strings last. Both share that
// cursor, so calls can be mixed: after next() returns the first element of 61..7A, nextRange()
// returns 62..7A. The counts are not read again until the next reset(), so a set that changes
// needs one.
U_NAMESPACE_BEGIN

UOBJECT_DEFINE_RTTI_IMPLEMENTATION(UnicodeSetIterator)

UnicodeSetIterator::UnicodeSetIterator(const UnicodeSet &s)
        : codepoint(0), codepointEnd(0), string(nullptr), set(nullptr), endRange(-1), range(0), endElement(-1),
          nextElement(0), nextString(0), stringCount(0), cpString(nullptr) {
    reset(s);
}

UnicodeSetIterator::UnicodeSetIterator()
        : codepoint(0), codepointEnd(0), string(nullptr), set(nullptr), endRange(-1), range(0), endElement(-1),
          nextElement(0), nextString(0), stringCount(0), cpString(nullptr) {
    reset();
}

UnicodeSetIterator::~UnicodeSetIterator() { delete cpString; }

UBool UnicodeSetIterator::next() {
    if (nextElement <= endElement) {
        codepoint = codepointEnd = nextElement++;
        string = nullptr;
        return TRUE;
    }
    if (range < endRange) {
        loadRange(++range);
        codepoint = codepointEnd = nextElement++;
        string = nullptr;
        return TRUE;
    }
    if (nextString >= stringCount) {
        return FALSE;
    }
    codepoint = (UChar32)IS_STRING;
    string = set->getString(nextString++);
    return TRUE;
}

UBool UnicodeSetIterator::nextRange() {
    string = nullptr;
    if (nextElement <= endElement) {
        codepointEnd = endElement;
        codepoint = nextElement;
        nextElement = endElement + 1;
        return TRUE;
    }
    if (range < endRange) {
        loadRange(++range);
        codepointEnd = endElement;
        codepoint = nextElement;
        nextElement = endElement + 1;
        return TRUE;
    }
    if (nextString >= stringCount) {
        return FALSE;
    }
    codepoint = (UChar32)IS_STRING;
    string = set->getString(nextString++);
    return TRUE;
}

void UnicodeSetIterator::reset(const UnicodeSet &uSet) {
    set = &uSet;
    reset();
}

// Without a set both counts describe nothing, and next() returns FALSE at once because nextElement
// 0 is already past endElement -1.
void UnicodeSetIterator::reset() {
    if (set == nullptr) {
        endRange = -1;
        stringCount = 0;
    } else {
        endRange = set->getRangeCount() - 1;
        stringCount = set->getStringCount();
    }
    range = 0;
    endElement = -1;
    nextElement = 0;
    if (endRange >= 0) {
        loadRange(range);
    }
    nextString = 0;
    string = nullptr;
}

void UnicodeSetIterator::loadRange(int32_t iRange) {
    nextElement = set->getRangeStart(iRange);
    endElement = set->getRangeEnd(iRange);
}

// For a code point the string is built on demand in cpString, which the iterator owns and reuses.
// The result therefore changes with a later getString() on another code point. After nextRange()
// it holds only the first code point of the range.
const UnicodeString *UnicodeSetIterator::getString() {
    if (string == nullptr && codepoint != (UChar32)IS_STRING) {
        if (cpString == nullptr) {
            cpString = new UnicodeString();
        }
        if (cpString == nullptr) {
            return nullptr;
        }
        cpString->setTo((UChar32)codepoint);
        string = cpString;
    }
    return string;
}

U_NAMESPACE_END
