// Conversion of a legacy UTrie into a frozen UTrie2.

#include "props/utrie.h"
#include "props/utrie2.h"

namespace {

// Rebuilds a legacy UTrie as a frozen UTrie2 with the same initial value. Enumerated ranges reach
// a callback that writes them into a newly opened trie; lead surrogate code units follow in their
// own loop, and freezing comes last because it ends writing. The context carries one shared error
// code, so a failed write skips the remaining steps and the partly built trie is closed.
struct NewTrieAndStatus {
    UTrie2 *trie;
    uint32_t initialValue;
    UErrorCode *pErrorCode;
    UBool exclusiveLimit;  // true for UTrie ranges (limit exclusive)
};

UBool copyEnumRange(const void *context, UChar32 start, UChar32 limit, uint32_t value) {
    const NewTrieAndStatus *nt = static_cast<const NewTrieAndStatus *>(context);
    // Ranges holding the initial value need no write, as the new trie was opened with that value
    // everywhere.
    if (value != nt->initialValue) {
        if (nt->exclusiveLimit) {
            // utrie2_setRange32 takes an inclusive end: start 0x41 with limit 0x44 becomes
            // 0x41..0x43, and limit 0x42 leaves start == limit, a single code point.
            --limit;
        }
        if (start == limit) {
            utrie2_set32(nt->trie, start, value, nt->pErrorCode);
        } else {
            utrie2_setRange32(nt->trie, start, limit, value, TRUE, nt->pErrorCode);
        }
        // Returning false stops the enumeration at the first failed write.
        return U_SUCCESS(*nt->pErrorCode);
    }
    return TRUE;
}

}  // namespace

U_CAPI UTrie2 *U_EXPORT2 utrie2_fromUTrie(const UTrie *trie1, uint32_t errorValue,
                                          UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return nullptr;
    }
    if (trie1 == nullptr) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
    NewTrieAndStatus context;
    context.trie = utrie2_open(trie1->initialValue, errorValue, pErrorCode);
    if (U_FAILURE(*pErrorCode)) {
        return nullptr;
    }
    context.initialValue = trie1->initialValue;
    context.exclusiveLimit = TRUE;
    context.pErrorCode = pErrorCode;
    utrie_enum(trie1, nullptr, copyEnumRange, &context);
    // The enumeration sees the lead surrogate code points; the code units
    // (which carry the folding values) are copied separately.
    for (UChar32 lead = 0xd800; lead < 0xdc00 && U_SUCCESS(*pErrorCode); ++lead) {
        uint32_t value = trie1->values32 == nullptr ? UTRIE_GET16_FROM_LEAD(trie1, lead)
                                                    : UTRIE_GET32_FROM_LEAD(trie1, lead);
        if (value != trie1->initialValue) {
            utrie2_set32ForLeadSurrogateCodeUnit(context.trie, lead, value, pErrorCode);
        }
    }
    if (U_SUCCESS(*pErrorCode)) {
        // The value width follows the source: 32 bits only if it has a values32 array.
        utrie2_freeze(context.trie,
                      trie1->values32 != nullptr ? UTRIE2_32_VALUE_BITS : UTRIE2_16_VALUE_BITS,
                      pErrorCode);
    }
    if (U_FAILURE(*pErrorCode)) {
        utrie2_close(context.trie);
        return nullptr;
    }
    // The caller owns the result and must close it with utrie2_close.
    return context.trie;
}
