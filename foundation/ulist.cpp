// StringList and the keyword-value enumeration over it.

#include "foundation/ulist.h"

#include <string.h>

#include "foundation/cmemory.h"

namespace {

// Adds a node at either end. A failing status, a null list or null data
// leave everything alone, data included: the caller still owns it. Only
// an adopted item whose node cannot be allocated is freed (the status then
// tells the caller that the list took it and could not keep it).
void addItem(UList *list, const void *data, UBool ownsData, UErrorCode *status, bool atEnd) {
    if (status == nullptr || U_FAILURE(*status) || list == nullptr || data == nullptr) {
        return;
    }
    UListNode *node = static_cast<UListNode *>(uprv_malloc(sizeof(UListNode)));
    if (node == nullptr) {
        *status = U_MEMORY_ALLOCATION_ERROR;
        if (ownsData) {
            uprv_free(const_cast<void *>(data));
        }
        return;
    }
    node->data = const_cast<void *>(data);
    node->ownsData = ownsData;
    node->next = nullptr;
    node->previous = nullptr;
    // An empty list has no end nodes to link to, so the new node becomes both head and tail. The
    // cursor is left alone: a freshly built list yields nothing from ulist_getNext until
    // ulist_resetList points the cursor at the head.
    if (list->size == 0) {
        list->head = list->tail = node;
        list->position = 0;
    } else if (atEnd) {
        // The old tail must be linked in both directions before tail moves, since it is reached
        // through list->tail. The prepend branch keeps the same order for head.
        node->previous = list->tail;
        list->tail->next = node;
        list->tail = node;
    } else {
        node->next = list->head;
        list->head->previous = node;
        list->head = node;
        ++list->position;  // the cursor's element moved one place back
    }
    ++list->size;
}

}  // namespace

U_CAPI UList *U_EXPORT2 ulist_createEmptyList(UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return nullptr;
    }
    UList *list = static_cast<UList *>(uprv_malloc(sizeof(UList)));
    if (list == nullptr) {
        *status = U_MEMORY_ALLOCATION_ERROR;
        return nullptr;
    }
    list->cursor = nullptr;
    list->head = nullptr;
    list->tail = nullptr;
    list->size = 0;
    list->position = -1;
    return list;
}

U_CAPI void U_EXPORT2 ulist_addItemEndList(UList *list, const void *data, UBool ownsData, UErrorCode *status) {
    addItem(list, data, ownsData, status, true);
}

U_CAPI void U_EXPORT2 ulist_addItemBeginList(UList *list, const void *data, UBool ownsData, UErrorCode *status) {
    addItem(list, data, ownsData, status, false);
}

U_CAPI UBool U_EXPORT2 ulist_containsString(const UList *list, const char *data, int32_t length) {
    if (list == nullptr || data == nullptr || length < 0) {
        return FALSE;
    }
    for (const UListNode *p = list->head; p != nullptr; p = p->next) {
        const char *s = static_cast<const char *>(p->data);
        // The lengths are compared first, so memcmp never reads past the end of a shorter element,
        // and data itself needs no terminator. With data "abc" and length 2, the element "ab"
        // matches and "abc" does not. Length 0 matches only an empty string.
        if (strlen(s) == (size_t)length && memcmp(s, data, (size_t)length) == 0) {
            return TRUE;
        }
    }
    return FALSE;
}

U_CAPI void *U_EXPORT2 ulist_getNext(UList *list) {
    if (list == nullptr || list->cursor == nullptr) {
        return nullptr;
    }
    // The cursor steps on before the data is returned. After the last element it is null, so an
    // item appended then stays unseen until ulist_resetList, while one appended before the last
    // element is fetched is still reached. An owned string remains the list's and must not be
    // freed by the caller.
    UListNode *node = list->cursor;
    list->cursor = node->next;
    ++list->position;
    return node->data;
}

U_CAPI int32_t U_EXPORT2 ulist_getListSize(const UList *list) { return list == nullptr ? -1 : list->size; }

U_CAPI void U_EXPORT2 ulist_resetList(UList *list) {
    if (list != nullptr) {
        list->cursor = list->head;
        list->position = 0;
    }
}

U_CAPI void U_EXPORT2 ulist_deleteList(UList *list) {
    if (list == nullptr) {
        return;
    }
    UListNode *p = list->head;
    while (p != nullptr) {
        // The link is read before the node that holds it is freed.
        UListNode *next = p->next;
        if (p->ownsData) {
            // Adopted data is released with uprv_free, so it must come from the matching
            // allocator.
            uprv_free(p->data);
        }
        uprv_free(p);
        p = next;
    }
    uprv_free(list);
}

// The enumeration owns its list. The list goes first because its address is kept in the record,
// and a pointer obtained from ulist_getListFromEnum dangles afterwards.
U_CAPI void U_EXPORT2 ulist_close_keyword_values_iterator(UEnumeration *en) {
    if (en != nullptr) {
        ulist_deleteList(static_cast<UList *>(en->context));
        uprv_free(en);
    }
}

U_CAPI int32_t U_EXPORT2 ulist_count_keyword_values(UEnumeration *en, UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return -1;
    }
    return ulist_getListSize(static_cast<UList *>(en->context));
}

U_CAPI const char *U_EXPORT2 ulist_next_keyword_value(UEnumeration *en, int32_t *resultLength, UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return nullptr;
    }
    const char *s = static_cast<const char *>(ulist_getNext(static_cast<UList *>(en->context)));
    // At the end of the list *resultLength keeps its previous value, so callers must test the
    // returned pointer.
    if (s != nullptr && resultLength != nullptr) {
        *resultLength = (int32_t)strlen(s);
    }
    return s;
}

U_CAPI void U_EXPORT2 ulist_reset_keyword_values_iterator(UEnumeration *en, UErrorCode *status) {
    if (status != nullptr && U_SUCCESS(*status)) {
        ulist_resetList(static_cast<UList *>(en->context));
    }
}

// The list stays owned by the enumeration and shares its cursor: ulist_getNext on it also advances
// the enumeration.
U_CAPI UList *U_EXPORT2 ulist_getListFromEnum(UEnumeration *en) { return static_cast<UList *>(en->context); }
