/*
 * The numbering of the property values that the Unicode Character Database
 * does not fix, kept by hand in this one place. Each list is an X-macro:
 * X(CONSTANT, value, "short name", "long name"); a 0 short name means the
 * value has none. The public enums of uchar.h and uscript.h are checked
 * against these lists at compile time (props/uchar_defscheck.cpp), the UCD
 * importer (tools/ucd) maps the names in the data files through them, and the
 * property value names are written from them. A number once given is never
 * changed: stored property values and data files depend on it.
 */
#ifndef QEL_PROPS_DEFS_PROPVALUES_H
#define QEL_PROPS_DEFS_PROPVALUES_H

/* General_Category (UCharCategory), the values of u_charType. */
#define QEL_DEFS_GENERAL_CATEGORY(X) \
    X(UNASSIGNED, 0, "Cn", "Unassigned") \
    X(UPPERCASE_LETTER, 1, "Lu", "Uppercase_Letter") \
    X(LOWERCASE_LETTER, 2, "Ll", "Lowercase_Letter") \
    X(TITLECASE_LETTER, 3, "Lt", "Titlecase_Letter") \
    X(MODIFIER_LETTER, 4, "Lm", "Modifier_Letter") \
    X(OTHER_LETTER, 5, "Lo", "Other_Letter") \
    X(NON_SPACING_MARK, 6, "Mn", "Nonspacing_Mark") \
    X(ENCLOSING_MARK, 7, "Me", "Enclosing_Mark") \
    X(COMBINING_SPACING_MARK, 8, "Mc", "Spacing_Mark") \
    X(DECIMAL_DIGIT_NUMBER, 9, "Nd", "Decimal_Number") \
    X(LETTER_NUMBER, 10, "Nl", "Letter_Number") \
    X(OTHER_NUMBER, 11, "No", "Other_Number") \
    X(SPACE_SEPARATOR, 12, "Zs", "Space_Separator") \
    X(LINE_SEPARATOR, 13, "Zl", "Line_Separator") \
    X(PARAGRAPH_SEPARATOR, 14, "Zp", "Paragraph_Separator") \
    X(CONTROL_CHAR, 15, "Cc", "Control") \
    X(FORMAT_CHAR, 16, "Cf", "Format") \
    X(PRIVATE_USE_CHAR, 17, "Co", "Private_Use") \
    X(SURROGATE, 18, "Cs", "Surrogate") \
    X(DASH_PUNCTUATION, 19, "Pd", "Dash_Punctuation") \
    X(START_PUNCTUATION, 20, "Ps", "Open_Punctuation") \
    X(END_PUNCTUATION, 21, "Pe", "Close_Punctuation") \
    X(CONNECTOR_PUNCTUATION, 22, "Pc", "Connector_Punctuation") \
    X(OTHER_PUNCTUATION, 23, "Po", "Other_Punctuation") \
    X(MATH_SYMBOL, 24, "Sm", "Math_Symbol") \
    X(CURRENCY_SYMBOL, 25, "Sc", "Currency_Symbol") \
    X(MODIFIER_SYMBOL, 26, "Sk", "Modifier_Symbol") \
    X(OTHER_SYMBOL, 27, "So", "Other_Symbol") \
    X(INITIAL_PUNCTUATION, 28, "Pi", "Initial_Punctuation") \
    X(FINAL_PUNCTUATION, 29, "Pf", "Final_Punctuation")

/* Numeric_Type (UNumericType). */
#define QEL_DEFS_NUMERIC_TYPE(X) \
    X(NONE, 0, "None", "None") \
    X(DECIMAL, 1, "De", "Decimal") \
    X(DIGIT, 2, "Di", "Digit") \
    X(NUMERIC, 3, "Nu", "Numeric")

/* Hangul_Syllable_Type (UHangulSyllableType). */
#define QEL_DEFS_HANGUL_SYLLABLE_TYPE(X) \
    X(NOT_APPLICABLE, 0, "NA", "Not_Applicable") \
    X(LEADING_JAMO, 1, "L", "Leading_Jamo") \
    X(VOWEL_JAMO, 2, "V", "Vowel_Jamo") \
    X(TRAILING_JAMO, 3, "T", "Trailing_Jamo") \
    X(LV_SYLLABLE, 4, "LV", "LV_Syllable") \
    X(LVT_SYLLABLE, 5, "LVT", "LVT_Syllable")

/* Bidi_Class (UCharDirection), UAX #9. */
#define QEL_DEFS_BIDI_CLASS(X) \
    X(LEFT_TO_RIGHT, 0, "L", "Left_To_Right") \
    X(RIGHT_TO_LEFT, 1, "R", "Right_To_Left") \
    X(EUROPEAN_NUMBER, 2, "EN", "European_Number") \
    X(EUROPEAN_NUMBER_SEPARATOR, 3, "ES", "European_Separator") \
    X(EUROPEAN_NUMBER_TERMINATOR, 4, "ET", "European_Terminator") \
    X(ARABIC_NUMBER, 5, "AN", "Arabic_Number") \
    X(COMMON_NUMBER_SEPARATOR, 6, "CS", "Common_Separator") \
    X(BLOCK_SEPARATOR, 7, "B", "Paragraph_Separator") \
    X(SEGMENT_SEPARATOR, 8, "S", "Segment_Separator") \
    X(WHITE_SPACE_NEUTRAL, 9, "WS", "White_Space") \
    X(OTHER_NEUTRAL, 10, "ON", "Other_Neutral") \
    X(LEFT_TO_RIGHT_EMBEDDING, 11, "LRE", "Left_To_Right_Embedding") \
    X(LEFT_TO_RIGHT_OVERRIDE, 12, "LRO", "Left_To_Right_Override") \
    X(RIGHT_TO_LEFT_ARABIC, 13, "AL", "Arabic_Letter") \
    X(RIGHT_TO_LEFT_EMBEDDING, 14, "RLE", "Right_To_Left_Embedding") \
    X(RIGHT_TO_LEFT_OVERRIDE, 15, "RLO", "Right_To_Left_Override") \
    X(POP_DIRECTIONAL_FORMAT, 16, "PDF", "Pop_Directional_Format") \
    X(DIR_NON_SPACING_MARK, 17, "NSM", "Nonspacing_Mark") \
    X(BOUNDARY_NEUTRAL, 18, "BN", "Boundary_Neutral")

/*
 * Script (UScriptCode, uscript.h). Common 0, Inherited 1 and Thai 38 are
 * fixed by the interface; the rest follow a stable order kept forever: 2..39
 * the scripts of the first Unicode script data, alphabetically by long name,
 * then the later Unicode and ISO 15924 scripts in the order in which they
 * joined this list.
 * Codes without Unicode characters (Blis, Hans, Jpan, ...) exist so that
 * locale data can name them. Short names are the ISO 15924 codes; long
 * names are the Unicode property value names where Unicode has the script.
 */
#define QEL_DEFS_SCRIPT(X) \
    X(COMMON, 0, "Zyyy", "Common") \
    X(INHERITED, 1, "Zinh", "Inherited") \
    X(ARABIC, 2, "Arab", "Arabic") \
    X(ARMENIAN, 3, "Armn", "Armenian") \
    X(BENGALI, 4, "Beng", "Bengali") \
    X(BOPOMOFO, 5, "Bopo", "Bopomofo") \
    X(CHEROKEE, 6, "Cher", "Cherokee") \
    X(COPTIC, 7, "Copt", "Coptic") \
    X(CYRILLIC, 8, "Cyrl", "Cyrillic") \
    X(DESERET, 9, "Dsrt", "Deseret") \
    X(DEVANAGARI, 10, "Deva", "Devanagari") \
    X(ETHIOPIC, 11, "Ethi", "Ethiopic") \
    X(GEORGIAN, 12, "Geor", "Georgian") \
    X(GOTHIC, 13, "Goth", "Gothic") \
    X(GREEK, 14, "Grek", "Greek") \
    X(GUJARATI, 15, "Gujr", "Gujarati") \
    X(GURMUKHI, 16, "Guru", "Gurmukhi") \
    X(HAN, 17, "Hani", "Han") \
    X(HANGUL, 18, "Hang", "Hangul") \
    X(HEBREW, 19, "Hebr", "Hebrew") \
    X(HIRAGANA, 20, "Hira", "Hiragana") \
    X(KANNADA, 21, "Knda", "Kannada") \
    X(KATAKANA, 22, "Kana", "Katakana") \
    X(KHMER, 23, "Khmr", "Khmer") \
    X(LAO, 24, "Laoo", "Lao") \
    X(LATIN, 25, "Latn", "Latin") \
    X(MALAYALAM, 26, "Mlym", "Malayalam") \
    X(MONGOLIAN, 27, "Mong", "Mongolian") \
    X(MYANMAR, 28, "Mymr", "Myanmar") \
    X(OGHAM, 29, "Ogam", "Ogham") \
    X(OLD_ITALIC, 30, "Ital", "Old_Italic") \
    X(ORIYA, 31, "Orya", "Oriya") \
    X(RUNIC, 32, "Runr", "Runic") \
    X(SINHALA, 33, "Sinh", "Sinhala") \
    X(SYRIAC, 34, "Syrc", "Syriac") \
    X(TAMIL, 35, "Taml", "Tamil") \
    X(TELUGU, 36, "Telu", "Telugu") \
    X(THAANA, 37, "Thaa", "Thaana") \
    X(THAI, 38, "Thai", "Thai") \
    X(TIBETAN, 39, "Tibt", "Tibetan") \
    X(CANADIAN_ABORIGINAL, 40, "Cans", "Canadian_Aboriginal") \
    X(YI, 41, "Yiii", "Yi") \
    X(TAGALOG, 42, "Tglg", "Tagalog") \
    X(HANUNOO, 43, "Hano", "Hanunoo") \
    X(BUHID, 44, "Buhd", "Buhid") \
    X(TAGBANWA, 45, "Tagb", "Tagbanwa") \
    X(BRAILLE, 46, "Brai", "Braille") \
    X(CYPRIOT, 47, "Cprt", "Cypriot") \
    X(LIMBU, 48, "Limb", "Limbu") \
    X(LINEAR_B, 49, "Linb", "Linear_B") \
    X(OSMANYA, 50, "Osma", "Osmanya") \
    X(SHAVIAN, 51, "Shaw", "Shavian") \
    X(TAI_LE, 52, "Tale", "Tai_Le") \
    X(UGARITIC, 53, "Ugar", "Ugaritic") \
    X(KATAKANA_OR_HIRAGANA, 54, "Hrkt", "Katakana_Or_Hiragana") \
    X(BUGINESE, 55, "Bugi", "Buginese") \
    X(GLAGOLITIC, 56, "Glag", "Glagolitic") \
    X(KHAROSHTHI, 57, "Khar", "Kharoshthi") \
    X(SYLOTI_NAGRI, 58, "Sylo", "Syloti_Nagri") \
    X(NEW_TAI_LUE, 59, "Talu", "New_Tai_Lue") \
    X(TIFINAGH, 60, "Tfng", "Tifinagh") \
    X(OLD_PERSIAN, 61, "Xpeo", "Old_Persian") \
    X(BALINESE, 62, "Bali", "Balinese") \
    X(BATAK, 63, "Batk", "Batak") \
    X(BLISSYMBOLS, 64, "Blis", "Blissymbols") \
    X(BRAHMI, 65, "Brah", "Brahmi") \
    X(CHAM, 66, "Cham", "Cham") \
    X(CIRTH, 67, "Cirt", "Cirth") \
    X(OLD_CHURCH_SLAVONIC_CYRILLIC, 68, "Cyrs", "Old_Church_Slavonic_Cyrillic") \
    X(DEMOTIC_EGYPTIAN, 69, "Egyd", "Demotic_Egyptian") \
    X(HIERATIC_EGYPTIAN, 70, "Egyh", "Hieratic_Egyptian") \
    X(EGYPTIAN_HIEROGLYPHS, 71, "Egyp", "Egyptian_Hieroglyphs") \
    X(KHUTSURI, 72, "Geok", "Khutsuri") \
    X(SIMPLIFIED_HAN, 73, "Hans", "Simplified_Han") \
    X(TRADITIONAL_HAN, 74, "Hant", "Traditional_Han") \
    X(PAHAWH_HMONG, 75, "Hmng", "Pahawh_Hmong") \
    X(OLD_HUNGARIAN, 76, "Hung", "Old_Hungarian") \
    X(HARAPPAN_INDUS, 77, "Inds", "Harappan_Indus") \
    X(JAVANESE, 78, "Java", "Javanese") \
    X(KAYAH_LI, 79, "Kali", "Kayah_Li") \
    X(LATIN_FRAKTUR, 80, "Latf", "Latin_Fraktur") \
    X(LATIN_GAELIC, 81, "Latg", "Latin_Gaelic") \
    X(LEPCHA, 82, "Lepc", "Lepcha") \
    X(LINEAR_A, 83, "Lina", "Linear_A") \
    X(MANDAIC, 84, "Mand", "Mandaic") \
    X(MAYAN_HIEROGLYPHS, 85, "Maya", "Mayan_Hieroglyphs") \
    X(MEROITIC, 86, "Mero", "Meroitic") \
    X(NKO, 87, "Nkoo", "Nko") \
    X(OLD_TURKIC, 88, "Orkh", "Old_Turkic") \
    X(OLD_PERMIC, 89, "Perm", "Old_Permic") \
    X(PHAGS_PA, 90, "Phag", "Phags_Pa") \
    X(PHOENICIAN, 91, "Phnx", "Phoenician") \
    X(MIAO, 92, "Plrd", "Miao") \
    X(RONGORONGO, 93, "Roro", "Rongorongo") \
    X(SARATI, 94, "Sara", "Sarati") \
    X(ESTRANGELO_SYRIAC, 95, "Syre", "Estrangelo_Syriac") \
    X(WESTERN_SYRIAC, 96, "Syrj", "Western_Syriac") \
    X(EASTERN_SYRIAC, 97, "Syrn", "Eastern_Syriac") \
    X(TENGWAR, 98, "Teng", "Tengwar") \
    X(VAI, 99, "Vaii", "Vai") \
    X(VISIBLE_SPEECH, 100, "Visp", "Visible_Speech") \
    X(CUNEIFORM, 101, "Xsux", "Cuneiform") \
    X(UNWRITTEN_LANGUAGES, 102, "Zxxx", "Unwritten_Languages") \
    X(UNKNOWN, 103, "Zzzz", "Unknown") \
    X(CARIAN, 104, "Cari", "Carian") \
    X(JAPANESE, 105, "Jpan", "Japanese") \
    X(TAI_THAM, 106, "Lana", "Tai_Tham") \
    X(LYCIAN, 107, "Lyci", "Lycian") \
    X(LYDIAN, 108, "Lydi", "Lydian") \
    X(OL_CHIKI, 109, "Olck", "Ol_Chiki") \
    X(REJANG, 110, "Rjng", "Rejang") \
    X(SAURASHTRA, 111, "Saur", "Saurashtra") \
    X(SIGN_WRITING, 112, "Sgnw", "SignWriting") \
    X(SUNDANESE, 113, "Sund", "Sundanese") \
    X(MOON, 114, "Moon", "Moon") \
    X(MEETEI_MAYEK, 115, "Mtei", "Meetei_Mayek") \
    X(IMPERIAL_ARAMAIC, 116, "Armi", "Imperial_Aramaic") \
    X(AVESTAN, 117, "Avst", "Avestan") \
    X(CHAKMA, 118, "Cakm", "Chakma") \
    X(KOREAN, 119, "Kore", "Korean") \
    X(KAITHI, 120, "Kthi", "Kaithi") \
    X(MANICHAEAN, 121, "Mani", "Manichaean") \
    X(INSCRIPTIONAL_PAHLAVI, 122, "Phli", "Inscriptional_Pahlavi") \
    X(PSALTER_PAHLAVI, 123, "Phlp", "Psalter_Pahlavi") \
    X(BOOK_PAHLAVI, 124, "Phlv", "Book_Pahlavi") \
    X(INSCRIPTIONAL_PARTHIAN, 125, "Prti", "Inscriptional_Parthian") \
    X(SAMARITAN, 126, "Samr", "Samaritan") \
    X(TAI_VIET, 127, "Tavt", "Tai_Viet") \
    X(MATHEMATICAL_NOTATION, 128, "Zmth", "Mathematical_Notation") \
    X(SYMBOLS, 129, "Zsym", "Symbols") \
    X(BAMUM, 130, "Bamu", "Bamum") \
    X(LISU, 131, "Lisu", "Lisu") \
    X(NAKHI_GEBA, 132, "Nkgb", "Nakhi_Geba") \
    X(OLD_SOUTH_ARABIAN, 133, "Sarb", "Old_South_Arabian")

/*
 * Block (UBlockCode): 0 is No_Block, then the blocks of Unicode 5.2 in the
 * order of Blocks.txt, 1..197. Blocks have no short names.
 */
#define QEL_DEFS_BLOCK(X) \
    X(NO_BLOCK, 0, 0, "No_Block") \
    X(BASIC_LATIN, 1, 0, "Basic_Latin") \
    X(LATIN_1_SUPPLEMENT, 2, 0, "Latin_1_Supplement") \
    X(LATIN_EXTENDED_A, 3, 0, "Latin_Extended_A") \
    X(LATIN_EXTENDED_B, 4, 0, "Latin_Extended_B") \
    X(IPA_EXTENSIONS, 5, 0, "IPA_Extensions") \
    X(SPACING_MODIFIER_LETTERS, 6, 0, "Spacing_Modifier_Letters") \
    X(COMBINING_DIACRITICAL_MARKS, 7, 0, "Combining_Diacritical_Marks") \
    X(GREEK_AND_COPTIC, 8, 0, "Greek_And_Coptic") \
    X(CYRILLIC, 9, 0, "Cyrillic") \
    X(CYRILLIC_SUPPLEMENT, 10, 0, "Cyrillic_Supplement") \
    X(ARMENIAN, 11, 0, "Armenian") \
    X(HEBREW, 12, 0, "Hebrew") \
    X(ARABIC, 13, 0, "Arabic") \
    X(SYRIAC, 14, 0, "Syriac") \
    X(ARABIC_SUPPLEMENT, 15, 0, "Arabic_Supplement") \
    X(THAANA, 16, 0, "Thaana") \
    X(NKO, 17, 0, "NKo") \
    X(SAMARITAN, 18, 0, "Samaritan") \
    X(DEVANAGARI, 19, 0, "Devanagari") \
    X(BENGALI, 20, 0, "Bengali") \
    X(GURMUKHI, 21, 0, "Gurmukhi") \
    X(GUJARATI, 22, 0, "Gujarati") \
    X(ORIYA, 23, 0, "Oriya") \
    X(TAMIL, 24, 0, "Tamil") \
    X(TELUGU, 25, 0, "Telugu") \
    X(KANNADA, 26, 0, "Kannada") \
    X(MALAYALAM, 27, 0, "Malayalam") \
    X(SINHALA, 28, 0, "Sinhala") \
    X(THAI, 29, 0, "Thai") \
    X(LAO, 30, 0, "Lao") \
    X(TIBETAN, 31, 0, "Tibetan") \
    X(MYANMAR, 32, 0, "Myanmar") \
    X(GEORGIAN, 33, 0, "Georgian") \
    X(HANGUL_JAMO, 34, 0, "Hangul_Jamo") \
    X(ETHIOPIC, 35, 0, "Ethiopic") \
    X(ETHIOPIC_SUPPLEMENT, 36, 0, "Ethiopic_Supplement") \
    X(CHEROKEE, 37, 0, "Cherokee") \
    X(UNIFIED_CANADIAN_ABORIGINAL_SYLLABICS, 38, 0, "Unified_Canadian_Aboriginal_Syllabics") \
    X(OGHAM, 39, 0, "Ogham") \
    X(RUNIC, 40, 0, "Runic") \
    X(TAGALOG, 41, 0, "Tagalog") \
    X(HANUNOO, 42, 0, "Hanunoo") \
    X(BUHID, 43, 0, "Buhid") \
    X(TAGBANWA, 44, 0, "Tagbanwa") \
    X(KHMER, 45, 0, "Khmer") \
    X(MONGOLIAN, 46, 0, "Mongolian") \
    X(UNIFIED_CANADIAN_ABORIGINAL_SYLLABICS_EXTENDED, 47, 0, "Unified_Canadian_Aboriginal_Syllabics_Extended") \
    X(LIMBU, 48, 0, "Limbu") \
    X(TAI_LE, 49, 0, "Tai_Le") \
    X(NEW_TAI_LUE, 50, 0, "New_Tai_Lue") \
    X(KHMER_SYMBOLS, 51, 0, "Khmer_Symbols") \
    X(BUGINESE, 52, 0, "Buginese") \
    X(TAI_THAM, 53, 0, "Tai_Tham") \
    X(BALINESE, 54, 0, "Balinese") \
    X(SUNDANESE, 55, 0, "Sundanese") \
    X(LEPCHA, 56, 0, "Lepcha") \
    X(OL_CHIKI, 57, 0, "Ol_Chiki") \
    X(VEDIC_EXTENSIONS, 58, 0, "Vedic_Extensions") \
    X(PHONETIC_EXTENSIONS, 59, 0, "Phonetic_Extensions") \
    X(PHONETIC_EXTENSIONS_SUPPLEMENT, 60, 0, "Phonetic_Extensions_Supplement") \
    X(COMBINING_DIACRITICAL_MARKS_SUPPLEMENT, 61, 0, "Combining_Diacritical_Marks_Supplement") \
    X(LATIN_EXTENDED_ADDITIONAL, 62, 0, "Latin_Extended_Additional") \
    X(GREEK_EXTENDED, 63, 0, "Greek_Extended") \
    X(GENERAL_PUNCTUATION, 64, 0, "General_Punctuation") \
    X(SUPERSCRIPTS_AND_SUBSCRIPTS, 65, 0, "Superscripts_And_Subscripts") \
    X(CURRENCY_SYMBOLS, 66, 0, "Currency_Symbols") \
    X(COMBINING_DIACRITICAL_MARKS_FOR_SYMBOLS, 67, 0, "Combining_Diacritical_Marks_For_Symbols") \
    X(LETTERLIKE_SYMBOLS, 68, 0, "Letterlike_Symbols") \
    X(NUMBER_FORMS, 69, 0, "Number_Forms") \
    X(ARROWS, 70, 0, "Arrows") \
    X(MATHEMATICAL_OPERATORS, 71, 0, "Mathematical_Operators") \
    X(MISCELLANEOUS_TECHNICAL, 72, 0, "Miscellaneous_Technical") \
    X(CONTROL_PICTURES, 73, 0, "Control_Pictures") \
    X(OPTICAL_CHARACTER_RECOGNITION, 74, 0, "Optical_Character_Recognition") \
    X(ENCLOSED_ALPHANUMERICS, 75, 0, "Enclosed_Alphanumerics") \
    X(BOX_DRAWING, 76, 0, "Box_Drawing") \
    X(BLOCK_ELEMENTS, 77, 0, "Block_Elements") \
    X(GEOMETRIC_SHAPES, 78, 0, "Geometric_Shapes") \
    X(MISCELLANEOUS_SYMBOLS, 79, 0, "Miscellaneous_Symbols") \
    X(DINGBATS, 80, 0, "Dingbats") \
    X(MISCELLANEOUS_MATHEMATICAL_SYMBOLS_A, 81, 0, "Miscellaneous_Mathematical_Symbols_A") \
    X(SUPPLEMENTAL_ARROWS_A, 82, 0, "Supplemental_Arrows_A") \
    X(BRAILLE_PATTERNS, 83, 0, "Braille_Patterns") \
    X(SUPPLEMENTAL_ARROWS_B, 84, 0, "Supplemental_Arrows_B") \
    X(MISCELLANEOUS_MATHEMATICAL_SYMBOLS_B, 85, 0, "Miscellaneous_Mathematical_Symbols_B") \
    X(SUPPLEMENTAL_MATHEMATICAL_OPERATORS, 86, 0, "Supplemental_Mathematical_Operators") \
    X(MISCELLANEOUS_SYMBOLS_AND_ARROWS, 87, 0, "Miscellaneous_Symbols_And_Arrows") \
    X(GLAGOLITIC, 88, 0, "Glagolitic") \
    X(LATIN_EXTENDED_C, 89, 0, "Latin_Extended_C") \
    X(COPTIC, 90, 0, "Coptic") \
    X(GEORGIAN_SUPPLEMENT, 91, 0, "Georgian_Supplement") \
    X(TIFINAGH, 92, 0, "Tifinagh") \
    X(ETHIOPIC_EXTENDED, 93, 0, "Ethiopic_Extended") \
    X(CYRILLIC_EXTENDED_A, 94, 0, "Cyrillic_Extended_A") \
    X(SUPPLEMENTAL_PUNCTUATION, 95, 0, "Supplemental_Punctuation") \
    X(CJK_RADICALS_SUPPLEMENT, 96, 0, "CJK_Radicals_Supplement") \
    X(KANGXI_RADICALS, 97, 0, "Kangxi_Radicals") \
    X(IDEOGRAPHIC_DESCRIPTION_CHARACTERS, 98, 0, "Ideographic_Description_Characters") \
    X(CJK_SYMBOLS_AND_PUNCTUATION, 99, 0, "CJK_Symbols_And_Punctuation") \
    X(HIRAGANA, 100, 0, "Hiragana") \
    X(KATAKANA, 101, 0, "Katakana") \
    X(BOPOMOFO, 102, 0, "Bopomofo") \
    X(HANGUL_COMPATIBILITY_JAMO, 103, 0, "Hangul_Compatibility_Jamo") \
    X(KANBUN, 104, 0, "Kanbun") \
    X(BOPOMOFO_EXTENDED, 105, 0, "Bopomofo_Extended") \
    X(CJK_STROKES, 106, 0, "CJK_Strokes") \
    X(KATAKANA_PHONETIC_EXTENSIONS, 107, 0, "Katakana_Phonetic_Extensions") \
    X(ENCLOSED_CJK_LETTERS_AND_MONTHS, 108, 0, "Enclosed_CJK_Letters_And_Months") \
    X(CJK_COMPATIBILITY, 109, 0, "CJK_Compatibility") \
    X(CJK_UNIFIED_IDEOGRAPHS_EXTENSION_A, 110, 0, "CJK_Unified_Ideographs_Extension_A") \
    X(YIJING_HEXAGRAM_SYMBOLS, 111, 0, "Yijing_Hexagram_Symbols") \
    X(CJK_UNIFIED_IDEOGRAPHS, 112, 0, "CJK_Unified_Ideographs") \
    X(YI_SYLLABLES, 113, 0, "Yi_Syllables") \
    X(YI_RADICALS, 114, 0, "Yi_Radicals") \
    X(LISU, 115, 0, "Lisu") \
    X(VAI, 116, 0, "Vai") \
    X(CYRILLIC_EXTENDED_B, 117, 0, "Cyrillic_Extended_B") \
    X(BAMUM, 118, 0, "Bamum") \
    X(MODIFIER_TONE_LETTERS, 119, 0, "Modifier_Tone_Letters") \
    X(LATIN_EXTENDED_D, 120, 0, "Latin_Extended_D") \
    X(SYLOTI_NAGRI, 121, 0, "Syloti_Nagri") \
    X(COMMON_INDIC_NUMBER_FORMS, 122, 0, "Common_Indic_Number_Forms") \
    X(PHAGS_PA, 123, 0, "Phags_Pa") \
    X(SAURASHTRA, 124, 0, "Saurashtra") \
    X(DEVANAGARI_EXTENDED, 125, 0, "Devanagari_Extended") \
    X(KAYAH_LI, 126, 0, "Kayah_Li") \
    X(REJANG, 127, 0, "Rejang") \
    X(HANGUL_JAMO_EXTENDED_A, 128, 0, "Hangul_Jamo_Extended_A") \
    X(JAVANESE, 129, 0, "Javanese") \
    X(CHAM, 130, 0, "Cham") \
    X(MYANMAR_EXTENDED_A, 131, 0, "Myanmar_Extended_A") \
    X(TAI_VIET, 132, 0, "Tai_Viet") \
    X(MEETEI_MAYEK, 133, 0, "Meetei_Mayek") \
    X(HANGUL_SYLLABLES, 134, 0, "Hangul_Syllables") \
    X(HANGUL_JAMO_EXTENDED_B, 135, 0, "Hangul_Jamo_Extended_B") \
    X(HIGH_SURROGATES, 136, 0, "High_Surrogates") \
    X(HIGH_PRIVATE_USE_SURROGATES, 137, 0, "High_Private_Use_Surrogates") \
    X(LOW_SURROGATES, 138, 0, "Low_Surrogates") \
    X(PRIVATE_USE_AREA, 139, 0, "Private_Use_Area") \
    X(CJK_COMPATIBILITY_IDEOGRAPHS, 140, 0, "CJK_Compatibility_Ideographs") \
    X(ALPHABETIC_PRESENTATION_FORMS, 141, 0, "Alphabetic_Presentation_Forms") \
    X(ARABIC_PRESENTATION_FORMS_A, 142, 0, "Arabic_Presentation_Forms_A") \
    X(VARIATION_SELECTORS, 143, 0, "Variation_Selectors") \
    X(VERTICAL_FORMS, 144, 0, "Vertical_Forms") \
    X(COMBINING_HALF_MARKS, 145, 0, "Combining_Half_Marks") \
    X(CJK_COMPATIBILITY_FORMS, 146, 0, "CJK_Compatibility_Forms") \
    X(SMALL_FORM_VARIANTS, 147, 0, "Small_Form_Variants") \
    X(ARABIC_PRESENTATION_FORMS_B, 148, 0, "Arabic_Presentation_Forms_B") \
    X(HALFWIDTH_AND_FULLWIDTH_FORMS, 149, 0, "Halfwidth_And_Fullwidth_Forms") \
    X(SPECIALS, 150, 0, "Specials") \
    X(LINEAR_B_SYLLABARY, 151, 0, "Linear_B_Syllabary") \
    X(LINEAR_B_IDEOGRAMS, 152, 0, "Linear_B_Ideograms") \
    X(AEGEAN_NUMBERS, 153, 0, "Aegean_Numbers") \
    X(ANCIENT_GREEK_NUMBERS, 154, 0, "Ancient_Greek_Numbers") \
    X(ANCIENT_SYMBOLS, 155, 0, "Ancient_Symbols") \
    X(PHAISTOS_DISC, 156, 0, "Phaistos_Disc") \
    X(LYCIAN, 157, 0, "Lycian") \
    X(CARIAN, 158, 0, "Carian") \
    X(OLD_ITALIC, 159, 0, "Old_Italic") \
    X(GOTHIC, 160, 0, "Gothic") \
    X(UGARITIC, 161, 0, "Ugaritic") \
    X(OLD_PERSIAN, 162, 0, "Old_Persian") \
    X(DESERET, 163, 0, "Deseret") \
    X(SHAVIAN, 164, 0, "Shavian") \
    X(OSMANYA, 165, 0, "Osmanya") \
    X(CYPRIOT_SYLLABARY, 166, 0, "Cypriot_Syllabary") \
    X(IMPERIAL_ARAMAIC, 167, 0, "Imperial_Aramaic") \
    X(PHOENICIAN, 168, 0, "Phoenician") \
    X(LYDIAN, 169, 0, "Lydian") \
    X(KHAROSHTHI, 170, 0, "Kharoshthi") \
    X(OLD_SOUTH_ARABIAN, 171, 0, "Old_South_Arabian") \
    X(AVESTAN, 172, 0, "Avestan") \
    X(INSCRIPTIONAL_PARTHIAN, 173, 0, "Inscriptional_Parthian") \
    X(INSCRIPTIONAL_PAHLAVI, 174, 0, "Inscriptional_Pahlavi") \
    X(OLD_TURKIC, 175, 0, "Old_Turkic") \
    X(RUMI_NUMERAL_SYMBOLS, 176, 0, "Rumi_Numeral_Symbols") \
    X(KAITHI, 177, 0, "Kaithi") \
    X(CUNEIFORM, 178, 0, "Cuneiform") \
    X(CUNEIFORM_NUMBERS_AND_PUNCTUATION, 179, 0, "Cuneiform_Numbers_And_Punctuation") \
    X(EGYPTIAN_HIEROGLYPHS, 180, 0, "Egyptian_Hieroglyphs") \
    X(BYZANTINE_MUSICAL_SYMBOLS, 181, 0, "Byzantine_Musical_Symbols") \
    X(MUSICAL_SYMBOLS, 182, 0, "Musical_Symbols") \
    X(ANCIENT_GREEK_MUSICAL_NOTATION, 183, 0, "Ancient_Greek_Musical_Notation") \
    X(TAI_XUAN_JING_SYMBOLS, 184, 0, "Tai_Xuan_Jing_Symbols") \
    X(COUNTING_ROD_NUMERALS, 185, 0, "Counting_Rod_Numerals") \
    X(MATHEMATICAL_ALPHANUMERIC_SYMBOLS, 186, 0, "Mathematical_Alphanumeric_Symbols") \
    X(MAHJONG_TILES, 187, 0, "Mahjong_Tiles") \
    X(DOMINO_TILES, 188, 0, "Domino_Tiles") \
    X(ENCLOSED_ALPHANUMERIC_SUPPLEMENT, 189, 0, "Enclosed_Alphanumeric_Supplement") \
    X(ENCLOSED_IDEOGRAPHIC_SUPPLEMENT, 190, 0, "Enclosed_Ideographic_Supplement") \
    X(CJK_UNIFIED_IDEOGRAPHS_EXTENSION_B, 191, 0, "CJK_Unified_Ideographs_Extension_B") \
    X(CJK_UNIFIED_IDEOGRAPHS_EXTENSION_C, 192, 0, "CJK_Unified_Ideographs_Extension_C") \
    X(CJK_COMPATIBILITY_IDEOGRAPHS_SUPPLEMENT, 193, 0, "CJK_Compatibility_Ideographs_Supplement") \
    X(TAGS, 194, 0, "Tags") \
    X(VARIATION_SELECTORS_SUPPLEMENT, 195, 0, "Variation_Selectors_Supplement") \
    X(SUPPLEMENTARY_PRIVATE_USE_AREA_A, 196, 0, "Supplementary_Private_Use_Area_A") \
    X(SUPPLEMENTARY_PRIVATE_USE_AREA_B, 197, 0, "Supplementary_Private_Use_Area_B")

/* Line_Break (ULineBreak), UAX #14. */
#define QEL_DEFS_LINE_BREAK(X) \
    X(UNKNOWN, 0, "XX", "Unknown") \
    X(AMBIGUOUS, 1, "AI", "Ambiguous") \
    X(ALPHABETIC, 2, "AL", "Alphabetic") \
    X(BREAK_BOTH, 3, "B2", "Break_Both") \
    X(BREAK_AFTER, 4, "BA", "Break_After") \
    X(BREAK_BEFORE, 5, "BB", "Break_Before") \
    X(MANDATORY_BREAK, 6, "BK", "Mandatory_Break") \
    X(CONTINGENT_BREAK, 7, "CB", "Contingent_Break") \
    X(CLOSE_PUNCTUATION, 8, "CL", "Close_Punctuation") \
    X(COMBINING_MARK, 9, "CM", "Combining_Mark") \
    X(CARRIAGE_RETURN, 10, "CR", "Carriage_Return") \
    X(EXCLAMATION, 11, "EX", "Exclamation") \
    X(GLUE, 12, "GL", "Glue") \
    X(HYPHEN, 13, "HY", "Hyphen") \
    X(IDEOGRAPHIC, 14, "ID", "Ideographic") \
    X(INSEPARABLE, 15, "IN", "Inseparable") \
    X(INFIX_NUMERIC, 16, "IS", "Infix_Numeric") \
    X(LINE_FEED, 17, "LF", "Line_Feed") \
    X(NONSTARTER, 18, "NS", "Nonstarter") \
    X(NUMERIC, 19, "NU", "Numeric") \
    X(OPEN_PUNCTUATION, 20, "OP", "Open_Punctuation") \
    X(POSTFIX_NUMERIC, 21, "PO", "Postfix_Numeric") \
    X(PREFIX_NUMERIC, 22, "PR", "Prefix_Numeric") \
    X(QUOTATION, 23, "QU", "Quotation") \
    X(COMPLEX_CONTEXT, 24, "SA", "Complex_Context") \
    X(SURROGATE, 25, "SG", "Surrogate") \
    X(SPACE, 26, "SP", "Space") \
    X(BREAK_SYMBOLS, 27, "SY", "Break_Symbols") \
    X(ZWSPACE, 28, "ZW", "ZWSpace") \
    X(NEXT_LINE, 29, "NL", "Next_Line") \
    X(WORD_JOINER, 30, "WJ", "Word_Joiner") \
    X(H2, 31, "H2", "H2") \
    X(H3, 32, "H3", "H3") \
    X(JL, 33, "JL", "JL") \
    X(JT, 34, "JT", "JT") \
    X(JV, 35, "JV", "JV") \
    X(CLOSE_PARENTHESIS, 36, "CP", "Close_Parenthesis")

/* Word_Break (UWordBreakValues), UAX #29. */
#define QEL_DEFS_WORD_BREAK(X) \
    X(OTHER, 0, "XX", "Other") \
    X(ALETTER, 1, "LE", "ALetter") \
    X(FORMAT, 2, "FO", "Format") \
    X(KATAKANA, 3, "KA", "Katakana") \
    X(MIDLETTER, 4, "ML", "MidLetter") \
    X(MIDNUM, 5, "MN", "MidNum") \
    X(NUMERIC, 6, "NU", "Numeric") \
    X(EXTENDNUMLET, 7, "EX", "ExtendNumLet") \
    X(CR, 8, "CR", "CR") \
    X(EXTEND, 9, "Extend", "Extend") \
    X(LF, 10, "LF", "LF") \
    X(MIDNUMLET, 11, "MB", "MidNumLet") \
    X(NEWLINE, 12, "NL", "Newline")

/* Sentence_Break (USentenceBreak), UAX #29. */
#define QEL_DEFS_SENTENCE_BREAK(X) \
    X(OTHER, 0, "XX", "Other") \
    X(ATERM, 1, "AT", "ATerm") \
    X(CLOSE, 2, "CL", "Close") \
    X(FORMAT, 3, "FO", "Format") \
    X(LOWER, 4, "LO", "Lower") \
    X(NUMERIC, 5, "NU", "Numeric") \
    X(OLETTER, 6, "LE", "OLetter") \
    X(SEP, 7, "SE", "Sep") \
    X(SP, 8, "SP", "Sp") \
    X(STERM, 9, "ST", "STerm") \
    X(UPPER, 10, "UP", "Upper") \
    X(CR, 11, "CR", "CR") \
    X(EXTEND, 12, "EX", "Extend") \
    X(LF, 13, "LF", "LF") \
    X(SCONTINUE, 14, "SC", "SContinue")

/* Grapheme_Cluster_Break (UGraphemeClusterBreak), UAX #29. */
#define QEL_DEFS_GCB(X) \
    X(OTHER, 0, "XX", "Other") \
    X(CONTROL, 1, "CN", "Control") \
    X(CR, 2, "CR", "CR") \
    X(EXTEND, 3, "EX", "Extend") \
    X(L, 4, "L", "L") \
    X(LF, 5, "LF", "LF") \
    X(LV, 6, "LV", "LV") \
    X(LVT, 7, "LVT", "LVT") \
    X(T, 8, "T", "T") \
    X(V, 9, "V", "V") \
    X(SPACING_MARK, 10, "SM", "SpacingMark") \
    X(PREPEND, 11, "PP", "Prepend")

/* Decomposition_Type (UDecompositionType): none, canonical, then the
 * compatibility tags in the order of the Unicode property value aliases. */
#define QEL_DEFS_DECOMPOSITION_TYPE(X) \
    X(NONE, 0, "None", "none") \
    X(CANONICAL, 1, "Can", "Canonical") \
    X(COMPAT, 2, "Com", "Compat") \
    X(CIRCLE, 3, "Enc", "Circle") \
    X(FINAL, 4, "Fin", "Final") \
    X(FONT, 5, "Font", "font") \
    X(FRACTION, 6, "Fra", "Fraction") \
    X(INITIAL, 7, "Init", "Initial") \
    X(ISOLATED, 8, "Iso", "Isolated") \
    X(MEDIAL, 9, "Med", "Medial") \
    X(NARROW, 10, "Nar", "Narrow") \
    X(NOBREAK, 11, "Nb", "Nobreak") \
    X(SMALL, 12, "Sml", "Small") \
    X(SQUARE, 13, "Sqr", "Square") \
    X(SUB, 14, "Sub", "sub") \
    X(SUPER, 15, "Sup", "Super") \
    X(VERTICAL, 16, "Vert", "Vertical") \
    X(WIDE, 17, "Wide", "wide")

/* Joining_Type (UJoiningType), ArabicShaping.txt. */
#define QEL_DEFS_JOINING_TYPE(X) \
    X(NON_JOINING, 0, "U", "Non_Joining") \
    X(JOIN_CAUSING, 1, "C", "Join_Causing") \
    X(DUAL_JOINING, 2, "D", "Dual_Joining") \
    X(LEFT_JOINING, 3, "L", "Left_Joining") \
    X(RIGHT_JOINING, 4, "R", "Right_Joining") \
    X(TRANSPARENT, 5, "T", "Transparent")

/*
 * Joining_Group (UJoiningGroup), ArabicShaping.txt: the groups of Unicode
 * 5.1 alphabetically, then those added later in the order they came.
 */
#define QEL_DEFS_JOINING_GROUP(X) \
    X(NO_JOINING_GROUP, 0, 0, "No_Joining_Group") \
    X(AIN, 1, 0, "Ain") \
    X(ALAPH, 2, 0, "Alaph") \
    X(ALEF, 3, 0, "Alef") \
    X(BEH, 4, 0, "Beh") \
    X(BETH, 5, 0, "Beth") \
    X(DAL, 6, 0, "Dal") \
    X(DALATH_RISH, 7, 0, "Dalath_Rish") \
    X(E, 8, 0, "E") \
    X(FEH, 9, 0, "Feh") \
    X(FINAL_SEMKATH, 10, 0, "Final_Semkath") \
    X(GAF, 11, 0, "Gaf") \
    X(GAMAL, 12, 0, "Gamal") \
    X(HAH, 13, 0, "Hah") \
    X(HAMZA_ON_HEH_GOAL, 14, 0, "Hamza_On_Heh_Goal") \
    X(HE, 15, 0, "He") \
    X(HEH, 16, 0, "Heh") \
    X(HEH_GOAL, 17, 0, "Heh_Goal") \
    X(HETH, 18, 0, "Heth") \
    X(KAF, 19, 0, "Kaf") \
    X(KAPH, 20, 0, "Kaph") \
    X(KNOTTED_HEH, 21, 0, "Knotted_Heh") \
    X(LAM, 22, 0, "Lam") \
    X(LAMADH, 23, 0, "Lamadh") \
    X(MEEM, 24, 0, "Meem") \
    X(MIM, 25, 0, "Mim") \
    X(NOON, 26, 0, "Noon") \
    X(NUN, 27, 0, "Nun") \
    X(PE, 28, 0, "Pe") \
    X(QAF, 29, 0, "Qaf") \
    X(QAPH, 30, 0, "Qaph") \
    X(REH, 31, 0, "Reh") \
    X(REVERSED_PE, 32, 0, "Reversed_Pe") \
    X(SAD, 33, 0, "Sad") \
    X(SADHE, 34, 0, "Sadhe") \
    X(SEEN, 35, 0, "Seen") \
    X(SEMKATH, 36, 0, "Semkath") \
    X(SHIN, 37, 0, "Shin") \
    X(SWASH_KAF, 38, 0, "Swash_Kaf") \
    X(SYRIAC_WAW, 39, 0, "Syriac_Waw") \
    X(TAH, 40, 0, "Tah") \
    X(TAW, 41, 0, "Taw") \
    X(TEH_MARBUTA, 42, 0, "Teh_Marbuta") \
    X(TETH, 43, 0, "Teth") \
    X(WAW, 44, 0, "Waw") \
    X(YEH, 45, 0, "Yeh") \
    X(YEH_BARREE, 46, 0, "Yeh_Barree") \
    X(YEH_WITH_TAIL, 47, 0, "Yeh_With_Tail") \
    X(YUDH, 48, 0, "Yudh") \
    X(YUDH_HE, 49, 0, "Yudh_He") \
    X(ZAIN, 50, 0, "Zain") \
    X(FE, 51, 0, "Fe") \
    X(KHAPH, 52, 0, "Khaph") \
    X(ZHAIN, 53, 0, "Zhain") \
    X(BURUSHASKI_YEH_BARREE, 54, 0, "Burushaski_Yeh_Barree") \
    X(FARSI_YEH, 55, 0, "Farsi_Yeh") \
    X(NYA, 56, 0, "Nya")

/* East_Asian_Width (UEastAsianWidth), UAX #11. */
#define QEL_DEFS_EAST_ASIAN_WIDTH(X) \
    X(NEUTRAL, 0, "N", "Neutral") \
    X(AMBIGUOUS, 1, "A", "Ambiguous") \
    X(HALFWIDTH, 2, "H", "Halfwidth") \
    X(FULLWIDTH, 3, "F", "Fullwidth") \
    X(NARROW, 4, "Na", "Narrow") \
    X(WIDE, 5, "W", "Wide")

/*
 * Property numbers (UProperty): binary properties 0..56, enumerated
 * properties 0x1000..0x1014, the general category mask 0x2000, the numeric
 * value 0x3000, string and miscellaneous properties 0x4000..0x400C.
 * X(CONSTANT, number, "short name", "long name").
 */
#define QEL_DEFS_PROPERTY(X) \
    X(ALPHABETIC, 0x0000, "Alpha", "Alphabetic") \
    X(ASCII_HEX_DIGIT, 0x0001, "AHex", "ASCII_Hex_Digit") \
    X(BIDI_CONTROL, 0x0002, "Bidi_C", "Bidi_Control") \
    X(BIDI_MIRRORED, 0x0003, "Bidi_M", "Bidi_Mirrored") \
    X(DASH, 0x0004, "Dash", "Dash") \
    X(DEFAULT_IGNORABLE_CODE_POINT, 0x0005, "DI", "Default_Ignorable_Code_Point") \
    X(DEPRECATED, 0x0006, "Dep", "Deprecated") \
    X(DIACRITIC, 0x0007, "Dia", "Diacritic") \
    X(EXTENDER, 0x0008, "Ext", "Extender") \
    X(FULL_COMPOSITION_EXCLUSION, 0x0009, "Comp_Ex", "Full_Composition_Exclusion") \
    X(GRAPHEME_BASE, 0x000A, "Gr_Base", "Grapheme_Base") \
    X(GRAPHEME_EXTEND, 0x000B, "Gr_Ext", "Grapheme_Extend") \
    X(GRAPHEME_LINK, 0x000C, "Gr_Link", "Grapheme_Link") \
    X(HEX_DIGIT, 0x000D, "Hex", "Hex_Digit") \
    X(HYPHEN, 0x000E, "Hyphen", "Hyphen") \
    X(ID_CONTINUE, 0x000F, "IDC", "ID_Continue") \
    X(ID_START, 0x0010, "IDS", "ID_Start") \
    X(IDEOGRAPHIC, 0x0011, "Ideo", "Ideographic") \
    X(IDS_BINARY_OPERATOR, 0x0012, "IDSB", "IDS_Binary_Operator") \
    X(IDS_TRINARY_OPERATOR, 0x0013, "IDST", "IDS_Trinary_Operator") \
    X(JOIN_CONTROL, 0x0014, "Join_C", "Join_Control") \
    X(LOGICAL_ORDER_EXCEPTION, 0x0015, "LOE", "Logical_Order_Exception") \
    X(LOWERCASE, 0x0016, "Lower", "Lowercase") \
    X(MATH, 0x0017, "Math", "Math") \
    X(NONCHARACTER_CODE_POINT, 0x0018, "NChar", "Noncharacter_Code_Point") \
    X(QUOTATION_MARK, 0x0019, "QMark", "Quotation_Mark") \
    X(RADICAL, 0x001A, "Radical", "Radical") \
    X(SOFT_DOTTED, 0x001B, "SD", "Soft_Dotted") \
    X(TERMINAL_PUNCTUATION, 0x001C, "Term", "Terminal_Punctuation") \
    X(UNIFIED_IDEOGRAPH, 0x001D, "UIdeo", "Unified_Ideograph") \
    X(UPPERCASE, 0x001E, "Upper", "Uppercase") \
    X(WHITE_SPACE, 0x001F, "WSpace", "White_Space") \
    X(XID_CONTINUE, 0x0020, "XIDC", "XID_Continue") \
    X(XID_START, 0x0021, "XIDS", "XID_Start") \
    X(CASE_SENSITIVE, 0x0022, "Sensitive", "Case_Sensitive") \
    X(S_TERM, 0x0023, "STerm", "STerm") \
    X(VARIATION_SELECTOR, 0x0024, "VS", "Variation_Selector") \
    X(NFD_INERT, 0x0025, "nfdinert", "NFD_Inert") \
    X(NFKD_INERT, 0x0026, "nfkdinert", "NFKD_Inert") \
    X(NFC_INERT, 0x0027, "nfcinert", "NFC_Inert") \
    X(NFKC_INERT, 0x0028, "nfkcinert", "NFKC_Inert") \
    X(SEGMENT_STARTER, 0x0029, "segstart", "Segment_Starter") \
    X(PATTERN_SYNTAX, 0x002A, "Pat_Syn", "Pattern_Syntax") \
    X(PATTERN_WHITE_SPACE, 0x002B, "Pat_WS", "Pattern_White_Space") \
    X(POSIX_ALNUM, 0x002C, 0, "alnum") \
    X(POSIX_BLANK, 0x002D, 0, "blank") \
    X(POSIX_GRAPH, 0x002E, 0, "graph") \
    X(POSIX_PRINT, 0x002F, 0, "print") \
    X(POSIX_XDIGIT, 0x0030, 0, "xdigit") \
    X(CASED, 0x0031, "Cased", "Cased") \
    X(CASE_IGNORABLE, 0x0032, "CI", "Case_Ignorable") \
    X(CHANGES_WHEN_LOWERCASED, 0x0033, "CWL", "Changes_When_Lowercased") \
    X(CHANGES_WHEN_UPPERCASED, 0x0034, "CWU", "Changes_When_Uppercased") \
    X(CHANGES_WHEN_TITLECASED, 0x0035, "CWT", "Changes_When_Titlecased") \
    X(CHANGES_WHEN_CASEFOLDED, 0x0036, "CWCF", "Changes_When_Casefolded") \
    X(CHANGES_WHEN_CASEMAPPED, 0x0037, "CWCM", "Changes_When_Casemapped") \
    X(CHANGES_WHEN_NFKC_CASEFOLDED, 0x0038, "CWKCF", "Changes_When_NFKC_Casefolded") \
    X(BIDI_CLASS, 0x1000, "bc", "Bidi_Class") \
    X(BLOCK, 0x1001, "blk", "Block") \
    X(CANONICAL_COMBINING_CLASS, 0x1002, "ccc", "Canonical_Combining_Class") \
    X(DECOMPOSITION_TYPE, 0x1003, "dt", "Decomposition_Type") \
    X(EAST_ASIAN_WIDTH, 0x1004, "ea", "East_Asian_Width") \
    X(GENERAL_CATEGORY, 0x1005, "gc", "General_Category") \
    X(JOINING_GROUP, 0x1006, "jg", "Joining_Group") \
    X(JOINING_TYPE, 0x1007, "jt", "Joining_Type") \
    X(LINE_BREAK, 0x1008, "lb", "Line_Break") \
    X(NUMERIC_TYPE, 0x1009, "nt", "Numeric_Type") \
    X(SCRIPT, 0x100A, "sc", "Script") \
    X(HANGUL_SYLLABLE_TYPE, 0x100B, "hst", "Hangul_Syllable_Type") \
    X(NFD_QUICK_CHECK, 0x100C, "NFD_QC", "NFD_Quick_Check") \
    X(NFKD_QUICK_CHECK, 0x100D, "NFKD_QC", "NFKD_Quick_Check") \
    X(NFC_QUICK_CHECK, 0x100E, "NFC_QC", "NFC_Quick_Check") \
    X(NFKC_QUICK_CHECK, 0x100F, "NFKC_QC", "NFKC_Quick_Check") \
    X(LEAD_CANONICAL_COMBINING_CLASS, 0x1010, "lccc", "Lead_Canonical_Combining_Class") \
    X(TRAIL_CANONICAL_COMBINING_CLASS, 0x1011, "tccc", "Trail_Canonical_Combining_Class") \
    X(GRAPHEME_CLUSTER_BREAK, 0x1012, "GCB", "Grapheme_Cluster_Break") \
    X(SENTENCE_BREAK, 0x1013, "SB", "Sentence_Break") \
    X(WORD_BREAK, 0x1014, "WB", "Word_Break") \
    X(GENERAL_CATEGORY_MASK, 0x2000, "gcm", "General_Category_Mask") \
    X(NUMERIC_VALUE, 0x3000, "nv", "Numeric_Value") \
    X(AGE, 0x4000, "age", "Age") \
    X(BIDI_MIRRORING_GLYPH, 0x4001, "bmg", "Bidi_Mirroring_Glyph") \
    X(CASE_FOLDING, 0x4002, "cf", "Case_Folding") \
    X(ISO_COMMENT, 0x4003, "isc", "ISO_Comment") \
    X(LOWERCASE_MAPPING, 0x4004, "lc", "Lowercase_Mapping") \
    X(NAME, 0x4005, "na", "Name") \
    X(SIMPLE_CASE_FOLDING, 0x4006, "scf", "Simple_Case_Folding") \
    X(SIMPLE_LOWERCASE_MAPPING, 0x4007, "slc", "Simple_Lowercase_Mapping") \
    X(SIMPLE_TITLECASE_MAPPING, 0x4008, "stc", "Simple_Titlecase_Mapping") \
    X(SIMPLE_UPPERCASE_MAPPING, 0x4009, "suc", "Simple_Uppercase_Mapping") \
    X(TITLECASE_MAPPING, 0x400A, "tc", "Titlecase_Mapping") \
    X(UNICODE_1_NAME, 0x400B, "na1", "Unicode_1_Name") \
    X(UPPERCASE_MAPPING, 0x400C, "uc", "Uppercase_Mapping")

#endif
