/*
 * StringList: a doubly-linked list of NUL-terminated byte strings with a
 * cursor, and an enumeration over it. Exported for companion libraries
 * that collect keyword values and hand them out as a UEnumeration whose
 * context is the list.
 */
#ifndef QEL_ULIST_H
#define QEL_ULIST_H

#include "foundation/uenumimp.h"
#include "qel/utypes.h"

/** A node: the string, its neighbours, and whether the list frees the string. */
typedef struct UListNode UListNode;
struct UListNode {
    void *data;
    UListNode *next;
    UListNode *previous;
    UBool ownsData;
};

/** The list: cursor is the next node ulist_getNext returns. */
typedef struct StringList StringList;
struct StringList {
    UListNode *cursor;
    UListNode *head;
    UListNode *tail;
    int32_t size;
    int32_t position;
};
/** The list under its function-family name. */
typedef StringList UList;

/** An empty list (position -1); null with U_MEMORY_ALLOCATION_ERROR when memory runs out. */
U_CAPI UList *U_EXPORT2 ulist_createEmptyList(UErrorCode *status);

/**
 * Appends data. With ownsData the list frees data when it is deleted. A
 * failing status, a null list or null data do nothing (data stays the
 * caller's); when the node cannot be allocated the status becomes
 * U_MEMORY_ALLOCATION_ERROR and adopted data is freed at once, so that it
 * does not leak.
 */
U_CAPI void U_EXPORT2 ulist_addItemEndList(UList *list, const void *data, UBool ownsData, UErrorCode *status);

/** Prepends data; see ulist_addItemEndList. */
U_CAPI void U_EXPORT2 ulist_addItemBeginList(UList *list, const void *data, UBool ownsData, UErrorCode *status);

/** True when some element has exactly length bytes equal to data. */
U_CAPI UBool U_EXPORT2 ulist_containsString(const UList *list, const char *data, int32_t length);

/** The element at the cursor, advancing it; null at the end (and before ulist_resetList). */
U_CAPI void *U_EXPORT2 ulist_getNext(UList *list);

/** Number of elements; -1 for a null list. */
U_CAPI int32_t U_EXPORT2 ulist_getListSize(const UList *list);

/** Moves the cursor to the first element. */
U_CAPI void U_EXPORT2 ulist_resetList(UList *list);

/** Frees the nodes, the strings the list owns, and the list; null does nothing. */
U_CAPI void U_EXPORT2 ulist_deleteList(UList *list);

/* Enumeration functions over a list held as the context of a UEnumeration. */

/** closeFn: deletes the list and frees the record. */
U_CAPI void U_EXPORT2 ulist_close_keyword_values_iterator(UEnumeration *en);
/** countFn: the list size, -1 for a failing status. */
U_CAPI int32_t U_EXPORT2 ulist_count_keyword_values(UEnumeration *en, UErrorCode *status);
/** nextFn: the next string of the list and its strlen. */
U_CAPI const char *U_EXPORT2 ulist_next_keyword_value(UEnumeration *en, int32_t *resultLength, UErrorCode *status);
/** resetFn: back to the first string. */
U_CAPI void U_EXPORT2 ulist_reset_keyword_values_iterator(UEnumeration *en, UErrorCode *status);
/** The list behind such an enumeration. */
U_CAPI UList *U_EXPORT2 ulist_getListFromEnum(UEnumeration *en);

#endif /* QEL_ULIST_H */
