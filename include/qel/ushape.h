/*
 * Arabic shaping: conversion between the Arabic letters of the U+0600 block
 * and their contextual presentation forms (Arabic Presentation Forms-A and
 * -B), lam-alef ligatures, tashkeel (vowel marks), two-cell forms of the
 * seen family and of yeh with hamza, and European / Arabic-Indic digits.
 */
#ifndef QEL_USHAPE_H
#define QEL_USHAPE_H

#include "qel/utypes.h"

/* Text order (mask 0x4). */
#define ASHAPE_TEXT_LOGICAL 0                    /**< input in logical order */
#define ASHAPE_TEXT_VISUAL_LTR 0x4               /**< input in visual left-to-right order */
#define ASHAPE_TEXT_DIRECTION_MASK 0x4

/* Letters (mask 0x18). */
#define ASHAPE_LETTERS_NONE 0                    /**< letters untouched */
#define ASHAPE_LETTERS_SHAPE 0x8                 /**< shape; tashkeel medial where the neighbours join */
#define ASHAPE_LETTERS_UNSHAPE 0x10              /**< presentation forms back to letters */
#define ASHAPE_LETTERS_SHAPE_ISOLATED_TASHKEEL 0x18  /**< shape; tashkeel always isolated */
#define ASHAPE_LETTERS_MASK 0x18

/* Digits (mask 0xE0). */
#define ASHAPE_DIGITS_NONE 0                     /**< digits untouched */
#define ASHAPE_DIGITS_EUROPEAN_TO_ARABIC 0x20    /**< '0'..'9' to the Arabic digit set */
#define ASHAPE_DIGITS_ARABIC_TO_EUROPEAN 0x40    /**< the Arabic digit set to '0'..'9' */
#define ASHAPE_DIGITS_CONTEXT_START_LTR 0x60     /**< European digits after AL, starting as after L */
#define ASHAPE_DIGITS_CONTEXT_START_AL 0x80      /**< European digits after AL, starting as after AL */
#define ASHAPE_DIGITS_MASK 0xe0

/* Digit set (mask 0x300). */
#define ASHAPE_DIGIT_SET_ARABIC_INDIC 0          /**< U+0660..U+0669 */
#define ASHAPE_DIGIT_SET_EXTENDED 0x100          /**< U+06F0..U+06F9 */
#define ASHAPE_DIGIT_SET_MASK 0x300

/* Lam-alef ligatures (mask 0x10003). */
#define ASHAPE_LAMALEF_RESIZE 0                  /**< the text shrinks or grows */
#define ASHAPE_LAMALEF_NEAR 1                    /**< the cell next to the ligature */
#define ASHAPE_LAMALEF_END 2                     /**< spaces at the end of the buffer */
#define ASHAPE_LAMALEF_BEGIN 3                   /**< spaces at the beginning of the buffer */
#define ASHAPE_LAMALEF_AUTO 0x10000              /**< end when shaping; search when unshaping */
#define ASHAPE_LAMALEF_MASK 0x10003

/** Shadda and a vowel become one ligature (with letters 0x18 and lam-alef resize). */
#define ASHAPE_AGGREGATE_TASHKEEL 0x4000
#define ASHAPE_AGGREGATE_TASHKEEL_MASK 0x4000

/** Presentation forms in the input are kept instead of being turned into letters first. */
#define ASHAPE_PRESERVE_PRESENTATION 0x8000
#define ASHAPE_PRESERVE_PRESENTATION_MASK 0x8000

/* Tashkeel (mask 0xE0000). */
#define ASHAPE_TASHKEEL_KEEP 0                   /**< keep */
#define ASHAPE_TASHKEEL_BEGIN 0x40000            /**< remove; spaces at the beginning */
#define ASHAPE_TASHKEEL_END 0x60000              /**< remove; spaces at the end */
#define ASHAPE_TASHKEEL_RESIZE 0x80000           /**< remove; the text shrinks */
#define ASHAPE_TASHKEEL_TATWEEL 0xc0000          /**< medial forms to tatweel, isolated ones to spaces */
#define ASHAPE_TASHKEEL_MASK 0xe0000

/** Seen-family final and isolated forms take the space before them for a tail. */
#define ASHAPE_SEEN_TWO_CELL 0x200000
#define ASHAPE_SEEN_MASK 0x700000

/** Yeh with hamza final and isolated forms become hamza + alef maksura in two cells. */
#define ASHAPE_YEH_HAMZA_TWO_CELL 0x1000000
#define ASHAPE_YEH_HAMZA_MASK 0x3800000

/** With visual input, the begin and end of the lam-alef and tashkeel options exchange meanings. */
#define ASHAPE_SPACES_RELATIVE_TO_TEXT 0x4000000
#define ASHAPE_SPACES_RELATIVE_TO_TEXT_MASK 0x4000000

/** The seen tail is U+FE73 instead of U+200B. */
#define ASHAPE_TAIL_FE73 0x8000000
#define ASHAPE_TAIL_TYPE_MASK 0x8000000

/**
 * Shapes or unshapes Arabic text and converts digits by options (the
 * groups above). source has sourceLength units (-1: NUL-terminated); the
 * result goes to dest with the usual buffer convention and its full length
 * is returned (U_BUFFER_OVERFLOW_ERROR when it does not fit). Bad option
 * combinations and overlapping buffers give U_ILLEGAL_ARGUMENT_ERROR;
 * missing room for two-cell forms or lam-alef expansion gives
 * U_NO_SPACE_AVAILABLE with the text otherwise processed.
 */
U_CAPI int32_t U_EXPORT2 u_shapeArabic(const UChar *source, int32_t sourceLength, UChar *dest,
                                       int32_t destCapacity, uint32_t options, UErrorCode *pErrorCode);

#endif /* QEL_USHAPE_H */
