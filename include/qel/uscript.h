/*
 * qel: script codes (ISO 15924) and the Script property of code points.
 *
 * The numbering is kept in props/defs/propvalues.h and is stable: Common 0,
 * Inherited 1, Thai 38; codes without Unicode characters (USCRIPT_JAPANESE,
 * USCRIPT_SIMPLIFIED_HAN, ...) exist for locale data.
 */
#ifndef QEL_USCRIPT_H
#define QEL_USCRIPT_H

#include "qel/utypes.h"

/** Script codes. The ISO 15924 code and the long name follow each value. */
typedef enum UScriptCode {
    /** No script: the result of a failed lookup. */
    USCRIPT_INVALID_CODE = -1,
    USCRIPT_COMMON = 0,  /**< Zyyy, Common */
    USCRIPT_INHERITED = 1,  /**< Zinh, Inherited */
    USCRIPT_ARABIC = 2,  /**< Arab, Arabic */
    USCRIPT_ARMENIAN = 3,  /**< Armn, Armenian */
    USCRIPT_BENGALI = 4,  /**< Beng, Bengali */
    USCRIPT_BOPOMOFO = 5,  /**< Bopo, Bopomofo */
    USCRIPT_CHEROKEE = 6,  /**< Cher, Cherokee */
    USCRIPT_COPTIC = 7,  /**< Copt, Coptic */
    USCRIPT_CYRILLIC = 8,  /**< Cyrl, Cyrillic */
    USCRIPT_DESERET = 9,  /**< Dsrt, Deseret */
    USCRIPT_DEVANAGARI = 10,  /**< Deva, Devanagari */
    USCRIPT_ETHIOPIC = 11,  /**< Ethi, Ethiopic */
    USCRIPT_GEORGIAN = 12,  /**< Geor, Georgian */
    USCRIPT_GOTHIC = 13,  /**< Goth, Gothic */
    USCRIPT_GREEK = 14,  /**< Grek, Greek */
    USCRIPT_GUJARATI = 15,  /**< Gujr, Gujarati */
    USCRIPT_GURMUKHI = 16,  /**< Guru, Gurmukhi */
    USCRIPT_HAN = 17,  /**< Hani, Han */
    USCRIPT_HANGUL = 18,  /**< Hang, Hangul */
    USCRIPT_HEBREW = 19,  /**< Hebr, Hebrew */
    USCRIPT_HIRAGANA = 20,  /**< Hira, Hiragana */
    USCRIPT_KANNADA = 21,  /**< Knda, Kannada */
    USCRIPT_KATAKANA = 22,  /**< Kana, Katakana */
    USCRIPT_KHMER = 23,  /**< Khmr, Khmer */
    USCRIPT_LAO = 24,  /**< Laoo, Lao */
    USCRIPT_LATIN = 25,  /**< Latn, Latin */
    USCRIPT_MALAYALAM = 26,  /**< Mlym, Malayalam */
    USCRIPT_MONGOLIAN = 27,  /**< Mong, Mongolian */
    USCRIPT_MYANMAR = 28,  /**< Mymr, Myanmar */
    USCRIPT_OGHAM = 29,  /**< Ogam, Ogham */
    USCRIPT_OLD_ITALIC = 30,  /**< Ital, Old_Italic */
    USCRIPT_ORIYA = 31,  /**< Orya, Oriya */
    USCRIPT_RUNIC = 32,  /**< Runr, Runic */
    USCRIPT_SINHALA = 33,  /**< Sinh, Sinhala */
    USCRIPT_SYRIAC = 34,  /**< Syrc, Syriac */
    USCRIPT_TAMIL = 35,  /**< Taml, Tamil */
    USCRIPT_TELUGU = 36,  /**< Telu, Telugu */
    USCRIPT_THAANA = 37,  /**< Thaa, Thaana */
    USCRIPT_THAI = 38,  /**< Thai */
    USCRIPT_TIBETAN = 39,  /**< Tibt, Tibetan */
    USCRIPT_CANADIAN_ABORIGINAL = 40,  /**< Cans, Canadian_Aboriginal */
    USCRIPT_YI = 41,  /**< Yiii, Yi */
    USCRIPT_TAGALOG = 42,  /**< Tglg, Tagalog */
    USCRIPT_HANUNOO = 43,  /**< Hano, Hanunoo */
    USCRIPT_BUHID = 44,  /**< Buhd, Buhid */
    USCRIPT_TAGBANWA = 45,  /**< Tagb, Tagbanwa */
    USCRIPT_BRAILLE = 46,  /**< Brai, Braille */
    USCRIPT_CYPRIOT = 47,  /**< Cprt, Cypriot */
    USCRIPT_LIMBU = 48,  /**< Limb, Limbu */
    USCRIPT_LINEAR_B = 49,  /**< Linb, Linear_B */
    USCRIPT_OSMANYA = 50,  /**< Osma, Osmanya */
    USCRIPT_SHAVIAN = 51,  /**< Shaw, Shavian */
    USCRIPT_TAI_LE = 52,  /**< Tale, Tai_Le */
    USCRIPT_UGARITIC = 53,  /**< Ugar, Ugaritic */
    USCRIPT_KATAKANA_OR_HIRAGANA = 54,  /**< Hrkt, Katakana_Or_Hiragana */
    USCRIPT_BUGINESE = 55,  /**< Bugi, Buginese */
    USCRIPT_GLAGOLITIC = 56,  /**< Glag, Glagolitic */
    USCRIPT_KHAROSHTHI = 57,  /**< Khar, Kharoshthi */
    USCRIPT_SYLOTI_NAGRI = 58,  /**< Sylo, Syloti_Nagri */
    USCRIPT_NEW_TAI_LUE = 59,  /**< Talu, New_Tai_Lue */
    USCRIPT_TIFINAGH = 60,  /**< Tfng, Tifinagh */
    USCRIPT_OLD_PERSIAN = 61,  /**< Xpeo, Old_Persian */
    USCRIPT_BALINESE = 62,  /**< Bali, Balinese */
    USCRIPT_BATAK = 63,  /**< Batk, Batak */
    USCRIPT_BLISSYMBOLS = 64,  /**< Blis, Blissymbols */
    USCRIPT_BRAHMI = 65,  /**< Brah, Brahmi */
    USCRIPT_CHAM = 66,  /**< Cham */
    USCRIPT_CIRTH = 67,  /**< Cirt, Cirth */
    USCRIPT_OLD_CHURCH_SLAVONIC_CYRILLIC = 68,  /**< Cyrs, Old_Church_Slavonic_Cyrillic */
    USCRIPT_DEMOTIC_EGYPTIAN = 69,  /**< Egyd, Demotic_Egyptian */
    USCRIPT_HIERATIC_EGYPTIAN = 70,  /**< Egyh, Hieratic_Egyptian */
    USCRIPT_EGYPTIAN_HIEROGLYPHS = 71,  /**< Egyp, Egyptian_Hieroglyphs */
    USCRIPT_KHUTSURI = 72,  /**< Geok, Khutsuri */
    USCRIPT_SIMPLIFIED_HAN = 73,  /**< Hans, Simplified_Han */
    USCRIPT_TRADITIONAL_HAN = 74,  /**< Hant, Traditional_Han */
    USCRIPT_PAHAWH_HMONG = 75,  /**< Hmng, Pahawh_Hmong */
    USCRIPT_OLD_HUNGARIAN = 76,  /**< Hung, Old_Hungarian */
    USCRIPT_HARAPPAN_INDUS = 77,  /**< Inds, Harappan_Indus */
    USCRIPT_JAVANESE = 78,  /**< Java, Javanese */
    USCRIPT_KAYAH_LI = 79,  /**< Kali, Kayah_Li */
    USCRIPT_LATIN_FRAKTUR = 80,  /**< Latf, Latin_Fraktur */
    USCRIPT_LATIN_GAELIC = 81,  /**< Latg, Latin_Gaelic */
    USCRIPT_LEPCHA = 82,  /**< Lepc, Lepcha */
    USCRIPT_LINEAR_A = 83,  /**< Lina, Linear_A */
    USCRIPT_MANDAIC = 84,  /**< Mand, Mandaic */
    USCRIPT_MAYAN_HIEROGLYPHS = 85,  /**< Maya, Mayan_Hieroglyphs */
    USCRIPT_MEROITIC = 86,  /**< Mero, Meroitic */
    USCRIPT_NKO = 87,  /**< Nkoo, Nko */
    USCRIPT_OLD_TURKIC = 88,  /**< Orkh, Old_Turkic */
    USCRIPT_OLD_PERMIC = 89,  /**< Perm, Old_Permic */
    USCRIPT_PHAGS_PA = 90,  /**< Phag, Phags_Pa */
    USCRIPT_PHOENICIAN = 91,  /**< Phnx, Phoenician */
    USCRIPT_MIAO = 92,  /**< Plrd, Miao */
    USCRIPT_RONGORONGO = 93,  /**< Roro, Rongorongo */
    USCRIPT_SARATI = 94,  /**< Sara, Sarati */
    USCRIPT_ESTRANGELO_SYRIAC = 95,  /**< Syre, Estrangelo_Syriac */
    USCRIPT_WESTERN_SYRIAC = 96,  /**< Syrj, Western_Syriac */
    USCRIPT_EASTERN_SYRIAC = 97,  /**< Syrn, Eastern_Syriac */
    USCRIPT_TENGWAR = 98,  /**< Teng, Tengwar */
    USCRIPT_VAI = 99,  /**< Vaii, Vai */
    USCRIPT_VISIBLE_SPEECH = 100,  /**< Visp, Visible_Speech */
    USCRIPT_CUNEIFORM = 101,  /**< Xsux, Cuneiform */
    USCRIPT_UNWRITTEN_LANGUAGES = 102,  /**< Zxxx, Unwritten_Languages */
    USCRIPT_UNKNOWN = 103,  /**< Zzzz, Unknown */
    USCRIPT_CARIAN = 104,  /**< Cari, Carian */
    USCRIPT_JAPANESE = 105,  /**< Jpan, Japanese */
    USCRIPT_TAI_THAM = 106,  /**< Lana, Tai_Tham */
    USCRIPT_LYCIAN = 107,  /**< Lyci, Lycian */
    USCRIPT_LYDIAN = 108,  /**< Lydi, Lydian */
    USCRIPT_OL_CHIKI = 109,  /**< Olck, Ol_Chiki */
    USCRIPT_REJANG = 110,  /**< Rjng, Rejang */
    USCRIPT_SAURASHTRA = 111,  /**< Saur, Saurashtra */
    USCRIPT_SIGN_WRITING = 112,  /**< Sgnw, SignWriting */
    USCRIPT_SUNDANESE = 113,  /**< Sund, Sundanese */
    USCRIPT_MOON = 114,  /**< Moon */
    USCRIPT_MEETEI_MAYEK = 115,  /**< Mtei, Meetei_Mayek */
    USCRIPT_IMPERIAL_ARAMAIC = 116,  /**< Armi, Imperial_Aramaic */
    USCRIPT_AVESTAN = 117,  /**< Avst, Avestan */
    USCRIPT_CHAKMA = 118,  /**< Cakm, Chakma */
    USCRIPT_KOREAN = 119,  /**< Kore, Korean */
    USCRIPT_KAITHI = 120,  /**< Kthi, Kaithi */
    USCRIPT_MANICHAEAN = 121,  /**< Mani, Manichaean */
    USCRIPT_INSCRIPTIONAL_PAHLAVI = 122,  /**< Phli, Inscriptional_Pahlavi */
    USCRIPT_PSALTER_PAHLAVI = 123,  /**< Phlp, Psalter_Pahlavi */
    USCRIPT_BOOK_PAHLAVI = 124,  /**< Phlv, Book_Pahlavi */
    USCRIPT_INSCRIPTIONAL_PARTHIAN = 125,  /**< Prti, Inscriptional_Parthian */
    USCRIPT_SAMARITAN = 126,  /**< Samr, Samaritan */
    USCRIPT_TAI_VIET = 127,  /**< Tavt, Tai_Viet */
    USCRIPT_MATHEMATICAL_NOTATION = 128,  /**< Zmth, Mathematical_Notation */
    USCRIPT_SYMBOLS = 129,  /**< Zsym, Symbols */
    USCRIPT_BAMUM = 130,  /**< Bamu, Bamum */
    USCRIPT_LISU = 131,  /**< Lisu */
    USCRIPT_NAKHI_GEBA = 132,  /**< Nkgb, Nakhi_Geba */
    USCRIPT_OLD_SOUTH_ARABIAN = 133,  /**< Sarb, Old_South_Arabian */
    USCRIPT_CODE_LIMIT = 134
} UScriptCode;

/**
 * The Script property value of codepoint. Unassigned code points, and
 * assigned ones that Scripts.txt does not list, have USCRIPT_UNKNOWN
 * (Zzzz), the default of the Unicode data.
 * Returns USCRIPT_INVALID_CODE when err is null or already a failure, and
 * with U_ILLEGAL_ARGUMENT_ERROR when codepoint is outside 0..0x10FFFF.
 */
U_CAPI UScriptCode U_EXPORT2 uscript_getScript(UChar32 codepoint, UErrorCode *err);

#endif /* QEL_USCRIPT_H */
