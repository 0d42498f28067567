// StringCharacterIterator: a UCharCharacterIterator over the iterator's own
// copy of a UnicodeString.

#include "qel/schriter.h"

// Iterates over a string that the iterator stores itself, while the inherited methods read it
// through the base class pointer text. That pointer must refer to stringText's buffer, so whatever
// replaces stringText has to set text again afterwards. The constructors first let the base pin
// the positions and then redirect the pointer.
U_NAMESPACE_BEGIN

UOBJECT_DEFINE_RTTI_IMPLEMENTATION(StringCharacterIterator)

StringCharacterIterator::StringCharacterIterator() : UCharCharacterIterator(), stringText() {
    UCharCharacterIterator::setText(stringText.getBuffer(), stringText.length());
}

StringCharacterIterator::StringCharacterIterator(const UnicodeString &textStr)
    : UCharCharacterIterator(textStr.getBuffer(), textStr.getBuffer() != nullptr ? textStr.length() : 0),
      stringText(textStr) {
    // The base was built over the caller's buffer only to pin the range;
    // from here on it reads the copy.
    text = stringText.getBuffer();
}

StringCharacterIterator::StringCharacterIterator(const UnicodeString &textStr, int32_t textPos)
    : UCharCharacterIterator(textStr.getBuffer(), textStr.getBuffer() != nullptr ? textStr.length() : 0, textPos),
      stringText(textStr) {
    text = stringText.getBuffer();
}

StringCharacterIterator::StringCharacterIterator(const UnicodeString &textStr, int32_t textBegin, int32_t textEnd,
                                                 int32_t textPos)
    : UCharCharacterIterator(textStr.getBuffer(), textStr.getBuffer() != nullptr ? textStr.length() : 0, textBegin,
                             textEnd, textPos),
      stringText(textStr) {
    text = stringText.getBuffer();
}

// Copying the base also copies its pointer, which still refers to the other iterator's storage.
// Without the new assignment, text would dangle once that iterator is gone.
StringCharacterIterator::StringCharacterIterator(const StringCharacterIterator &that)
    : UCharCharacterIterator(that), stringText(that.stringText) {
    text = stringText.getBuffer();
}

StringCharacterIterator::~StringCharacterIterator() {}

StringCharacterIterator &StringCharacterIterator::operator=(const StringCharacterIterator &that) {
    UCharCharacterIterator::operator=(that);
    // The string is assigned before getBuffer() is called, because the assignment may replace the
    // buffer.
    stringText = that.stringText;
    text = stringText.getBuffer();
    return *this;
}

UBool StringCharacterIterator::operator==(const ForwardCharacterIterator &that) const {
    if (this == &that) {
        return TRUE;
    }
    // The class IDs must match before the cast. The comparison then uses string contents, since
    // two equal iterators hold separate strings and the base class test of the pointers would tell
    // them apart.
    if (getDynamicClassID() != that.getDynamicClassID()) {
        return FALSE;
    }
    const StringCharacterIterator &r = static_cast<const StringCharacterIterator &>(that);
    return stringText == r.stringText && pos == r.pos && begin == r.begin && end == r.end;
}

CharacterIterator *StringCharacterIterator::clone() const {
    StringCharacterIterator *result = new StringCharacterIterator(*this);
    // The two flags are compared, rather than the copy's alone, so that cloning an iterator over a
    // bogus string still succeeds.
    if (result != nullptr && result->stringText.isBogus() != stringText.isBogus()) {
        // The copy of the text ran out of memory.
        delete result;
        result = nullptr;
    }
    return result;
}

void StringCharacterIterator::setText(const UnicodeString &newText) {
    // Store the string first, since the base must be given the buffer of the new text. The base
    // call also resets the range to the whole text and the position to 0.
    stringText = newText;
    UCharCharacterIterator::setText(stringText.getBuffer(), stringText.getBuffer() != nullptr ? stringText.length() : 0);
}

void StringCharacterIterator::getText(UnicodeString &result) { result = stringText; }

U_NAMESPACE_END
