// Name lists of the enumerations read from stored XML, in value order.
#include "framework/io/YEnumNames.h"

#include "framework/core/YException.h"
#include "framework/io/YIOSupport.h"

#include <algorithm>

namespace {
// Position in the list is the value, counted from 0: "Peak" is 0 and "Notch" is 8. Stored
// documents hold the text, so a respelled name no longer matches older files, and a name inserted
// in the middle shifts the value of every name after it.
const char* const FilterTypeNames[] = {
    "Peak",
    "LowShelf",
    "HighShelf",
    "LowPass",
    "HighPass",
    "LowPass6",
    "HighPass6",
    "BandPass",
    "Notch",
};
// The 9 must agree with the number of names above, so adding a name means changing both. The table
// and its list have internal linkage; other source files reach them through the functions defined
// below.
YEnumNameTableN<9> FilterTypeTable(FilterTypeNames);
} // namespace

// Never fails: text the table does not know gives 0, the same result as "Peak". A caller who must
// tell the two apart has to ask the table itself through YFilterTypeTable.
int32_t YParseFilterType(const YString& text)
{
    // Parse reports an unknown name with a negative number. Raising that to 0 keeps the result
    // usable as a position in the list.
    return std::max(FilterTypeTable.Parse(text), 0);
}

namespace {
// The first step is irregular: "LP 6" is 0, and from then on the number in the name is 12 times
// the value. "LP 48" is 4 and "LP 120" is 10. Code that computes the number from the value has to
// treat 0 separately.
const char* const LowPassSlopeNames[] = {
    "LP 6",
    "LP 12",
    "LP 24",
    "LP 36",
    "LP 48",
    "LP 60",
    "LP 72",
    "LP 84",
    "LP 96",
    "LP 108",
    "LP 120",
};
YEnumNameTableN<11> LowPassSlopeTable(LowPassSlopeNames);
} // namespace

// The prefix is part of the name. "HP 24" is not in this list and so gives 0, the value of "LP 6",
// instead of 2.
int32_t YParseLowPassSlope(const YString& text)
{
    return std::max(LowPassSlopeTable.Parse(text), 0);
}

namespace {
// Runs parallel to the low-pass list: equal numbers have equal values, so "HP 24" and "LP 24" are
// both 2. A step added to one list alone would end that match.
const char* const HighPassSlopeNames[] = {
    "HP 6",
    "HP 12",
    "HP 24",
    "HP 36",
    "HP 48",
    "HP 60",
    "HP 72",
    "HP 84",
    "HP 96",
    "HP 108",
    "HP 120",
};
YEnumNameTableN<11> HighPassSlopeTable(HighPassSlopeNames);
} // namespace

// An unknown name becomes 0, which is "HP 6", the first real slope in the list; no value is kept
// for "not recognised".
int32_t YParseHighPassSlope(const YString& text)
{
    return std::max(HighPassSlopeTable.Parse(text), 0);
}

namespace {
// Alphabetical only from "Abkhazian" to "Zulu". "Default" and "C" hold 0 and 1 in front, and
// "Nynorsk" stands last as 141. Sorting it in among the N names would raise the value of each
// language behind it by one.
const char* const LanguageNames[] = {
    "Default",
    "C",
    "Abkhazian",
    "Afan",
    "Afar",
    "Afrikaans",
    "Albanian",
    "Amharic",
    "Arabic",
    "Armenian",
    "Assamese",
    "Aymara",
    "Azerbaijani",
    "Bashkir",
    "Basque",
    "Bengali",
    "Bhutani",
    "Bihari",
    "Bislama",
    "Breton",
    "Bulgarian",
    "Burmese",
    "Byelorussian",
    "Cambodian",
    "Catalan",
    "Chinese",
    "Corsican",
    "Croatian",
    "Czech",
    "Danish",
    "Dutch",
    "English",
    "Esperanto",
    "Estonian",
    "Faroese",
    "Fiji",
    "Finnish",
    "French",
    "Frisian",
    "Gaelic",
    "Galician",
    "Georgian",
    "German",
    "Greek",
    "Greenlandic",
    "Guarani",
    "Gujarati",
    "Hausa",
    "Hebrew",
    "Hindi",
    "Hungarian",
    "Icelandic",
    "Indonesian",
    "Interlingua",
    "Interlingue",
    "Inuktitut",
    "Inupiak",
    "Irish",
    "Italian",
    "Japanese",
    "Javanese",
    "Kannada",
    "Kashmiri",
    "Kazakh",
    "Kinyarwanda",
    "Kirghiz",
    "Korean",
    "Kurdish",
    "Kurundi",
    "Laothian",
    "Latin",
    "Latvian",
    "Lingala",
    "Lithuanian",
    "Macedonian",
    "Malagasy",
    "Malay",
    "Malayalam",
    "Maltese",
    "Maori",
    "Marathi",
    "Moldavian",
    "Mongolian",
    "Nauru",
    "Nepali",
    "Norwegian",
    "Occitan",
    "Oriya",
    "Pashto",
    "Persian",
    "Polish",
    "Portuguese",
    "Punjabi",
    "Quechua",
    "RhaetoRomance",
    "Romanian",
    "Russian",
    "Samoan",
    "Sangho",
    "Sanskrit",
    "Serbian",
    "SerboCroatian",
    "Sesotho",
    "Setswana",
    "Shona",
    "Sindhi",
    "Singhalese",
    "Siswati",
    "Slovak",
    "Slovenian",
    "Somali",
    "Spanish",
    "Sundanese",
    "Swahili",
    "Swedish",
    "Tagalog",
    "Tajik",
    "Tamil",
    "Tatar",
    "Telugu",
    "Thai",
    "Tibetan",
    "Tigrinya",
    "Tonga",
    "Tsonga",
    "Turkish",
    "Turkmen",
    "Twi",
    "Uigur",
    "Ukrainian",
    "Urdu",
    "Uzbek",
    "Vietnamese",
    "Volapuk",
    "Welsh",
    "Wolof",
    "Xhosa",
    "Yiddish",
    "Yoruba",
    "Zhuang",
    "Zulu",
    "Nynorsk",
};
// 142 names, so the valid values run from 0 to 141.
YEnumNameTableN<142> LanguageTable(LanguageNames);
} // namespace

// An unknown language is read as "Default", since that name holds position 0. The original text is
// lost at this point: writing the value back with YLanguageToName gives "Default", not what was
// read.
int32_t YParseLanguage(const YString& text)
{
    return std::max(LanguageTable.Parse(text), 0);
}

// The inverse of YParseLanguage for names in the list. The value goes to the table unchecked, so
// what an out-of-range number yields is decided by NameOf.
const char* YLanguageToName(int32_t value)
{
    return LanguageTable.NameOf(value);
}

namespace {
// The names are single words without spaces and must be matched in that form, as in "BurkinaFaso".
// The order is not strictly alphabetical, "IvoryCoast" for instance follows "CostaRica", so the
// list must not be searched by halving or sorted again.
const char* const CountryNames[] = {
    "Default",
    "Afghanistan",
    "Albania",
    "Algeria",
    "AmericanSamoa",
    "Andorra",
    "Angola",
    "Anguilla",
    "Antarctica",
    "AntiguaAndBarbuda",
    "Argentina",
    "Armenia",
    "Aruba",
    "Australia",
    "Austria",
    "Azerbaijan",
    "Bahamas",
    "Bahrain",
    "Bangladesh",
    "Barbados",
    "Belarus",
    "Belgium",
    "Belize",
    "Benin",
    "Bermuda",
    "Bhutan",
    "Bolivia",
    "BosniaAndHerzegowina",
    "Botswana",
    "BouvetIsland",
    "Brazil",
    "BritishIndianOceanTerritory",
    "BruneiDarussalam",
    "Bulgaria",
    "BurkinaFaso",
    "Burundi",
    "Cambodia",
    "Cameroon",
    "Canada",
    "CapeVerde",
    "CaymanIslands",
    "CentralAfricanRepublic",
    "Chad",
    "Chile",
    "China",
    "ChristmasIsland",
    "CocosIslands",
    "Colombia",
    "Comoros",
    "DemocraticRepublicOfCongo",
    "PeoplesRepublicOfCongo",
    "CookIslands",
    "CostaRica",
    "IvoryCoast",
    "Croatia",
    "Cuba",
    "Cyprus",
    "CzechRepublic",
    "Denmark",
    "Djibouti",
    "Dominica",
    "DominicanRepublic",
    "EastTimor",
    "Ecuador",
    "Egypt",
    "ElSalvador",
    "EquatorialGuinea",
    "Eritrea",
    "Estonia",
    "Ethiopia",
    "FalklandIslands",
    "FaroeIslands",
    "Fiji",
    "Finland",
    "France",
    "MetropolitanFrance",
    "FrenchGuiana",
    "FrenchPolynesia",
    "FrenchSouthernTerritories",
    "Gabon",
    "Gambia",
    "Georgia",
    "Germany",
    "Ghana",
    "Gibraltar",
    "Greece",
    "Greenland",
    "Grenada",
    "Guadeloupe",
    "Guam",
    "Guatemala",
    "Guinea",
    "GuineaBissau",
    "Guyana",
    "Haiti",
    "HeardAndMcDonaldIslands",
    "Honduras",
    "HongKong",
    "Hungary",
    "Iceland",
    "India",
    "Indonesia",
    "Iran",
    "Iraq",
    "Ireland",
    "Israel",
    "Italy",
    "Jamaica",
    "Japan",
    "Jordan",
    "Kazakhstan",
    "Kenya",
    "Kiribati",
    "DemocraticRepublicOfKorea",
    "RepublicOfKorea",
    "Kuwait",
    "Kyrgyzstan",
    "Lao",
    "Latvia",
    "Lebanon",
    "Lesotho",
    "Liberia",
    "LibyanArabJamahiriya",
    "Liechtenstein",
    "Lithuania",
    "Luxembourg",
    "Macau",
    "Macedonia",
    "Madagascar",
    "Malawi",
    "Malaysia",
    "Maldives",
    "Mali",
    "Malta",
    "MarshallIslands",
    "Martinique",
    "Mauritania",
    "Mauritius",
    "Mayotte",
    "Mexico",
    "Micronesia",
    "Moldova",
    "Monaco",
    "Mongolia",
    "Montserrat",
    "Morocco",
    "Mozambique",
    "Myanmar",
    "Namibia",
    "Nauru",
    "Nepal",
    "Netherlands",
    "NetherlandsAntilles",
    "NewCaledonia",
    "NewZealand",
    "Nicaragua",
    "Niger",
    "Nigeria",
    "Niue",
    "NorfolkIsland",
    "NorthernMarianaIslands",
    "Norway",
    "Oman",
    "Pakistan",
    "Palau",
    "PalestinianTerritory",
    "Panama",
    "PapuaNewGuinea",
    "Paraguay",
    "Peru",
    "Philippines",
    "Pitcairn",
    "Poland",
    "Portugal",
    "PuertoRico",
    "Qatar",
    "Reunion",
    "Romania",
    "RussianFederation",
    "Rwanda",
    "SaintKittsAndNevis",
    "StLucia",
    "StVincentAndTheGrenadines",
    "Samoa",
    "SanMarino",
    "SaoTomeAndPrincipe",
    "SaudiArabia",
    "Senegal",
    "Seychelles",
    "SierraLeone",
    "Singapore",
    "Slovakia",
    "Slovenia",
    "SolomonIslands",
    "Somalia",
    "SouthAfrica",
    "SouthGeorgiaAndTheSouthSandwichIslands",
    "Spain",
    "SriLanka",
    "StHelena",
    "StPierreAndMiquelon",
    "Sudan",
    "Suriname",
    "SvalbardAndJanMayenIslands",
    "Swaziland",
    "Sweden",
    "Switzerland",
    "SyrianArabRepublic",
    "Taiwan",
    "Tajikistan",
    "Tanzania",
    "Thailand",
    "Togo",
    "Tokelau",
    "Tonga",
    "TrinidadAndTobago",
    "Tunisia",
    "Turkey",
    "Turkmenistan",
    "TurksAndCaicosIslands",
    "Tuvalu",
    "Uganda",
    "Ukraine",
    "UnitedArabEmirates",
    "UnitedKingdom",
    "UnitedStates",
    "UnitedStatesMinorOutlyingIslands",
    "Uruguay",
    "Uzbekistan",
    "Vanuatu",
    "VaticanCityState",
    "Venezuela",
    "VietNam",
    "BritishVirginIslands",
    "USVirginIslands",
    "WallisAndFutunaIslands",
    "WesternSahara",
    "Yemen",
    "Yugoslavia",
    "Zambia",
    "Zimbabwe",
};
// 241 names: "Default" is 0 and "Zimbabwe" is 240.
YEnumNameTableN<241> CountryTable(CountryNames);
} // namespace

// Falls back to "Default" for an unknown country. Some names, such as "Fiji" and "Tonga", are also
// languages but have other values there, so the results of the two parsers must not be mixed.
int32_t YParseCountry(const YString& text)
{
    return std::max(CountryTable.Parse(text), 0);
}

const char* YCountryToName(int32_t value)
{
    return CountryTable.NameOf(value);
}

namespace {
// Ordered from lowest to highest, so a larger value means a higher priority. These are positions
// from 0 to 6 and not the priority numbers of the operating system.
const char* const ThreadPriorityNames[] = {
    "Idle",
    "Lowest",
    "Low",
    "Normal",
    "High",
    "Highest",
    "Critical",
};
YEnumNameTableN<7> ThreadPriorityTable(ThreadPriorityNames);
} // namespace

// Unknown text gives 0, which here means "Idle", the lowest priority, and not "Normal", which is
// 3. A caller who wants normal priority for a missing setting must choose it before calling.
int32_t YParseThreadPriority(const YString& text)
{
    return std::max(ThreadPriorityTable.Parse(text), 0);
}

const char* YThreadPriorityToName(int32_t value)
{
    return ThreadPriorityTable.NameOf(value);
}

namespace {
// "Free 1" stands between the "Mode" and the "Smooth" names, so the number in a name does not give
// its value: "Mode 3" is 2, "Free 1" is 3 and "Smooth 1" is 4.
const char* const EnvelopePointKindNames[] = {
    "Mode 1",
    "Mode 2",
    "Mode 3",
    "Free 1",
    "Smooth 1",
    "Smooth 2",
    "Stairs",
    "Pulses",
};
YEnumNameTableN<8> EnvelopePointKindTable(EnvelopePointKindNames);
} // namespace

// Unknown kinds are read as "Mode 1", the name at position 0.
int32_t YParseEnvelopePointKind(const YString& text)
{
    return std::max(EnvelopePointKindTable.Parse(text), 0);
}

const char* YEnvelopePointKindToName(int32_t value)
{
    return EnvelopePointKindTable.NameOf(value);
}

namespace {
// Both names also open the point-kind list with the same values, 0 and 1. The lists are still
// separate: "Mode 3" is 2 there but unknown here, and so is read as 0.
const char* const EnvelopeSmoothingTypeNames[] = {
    "Mode 1",
    "Mode 2",
};
YEnumNameTableN<2> EnvelopeSmoothingTypeTable(EnvelopeSmoothingTypeNames);
} // namespace

int32_t YParseEnvelopeSmoothingType(const YString& text)
{
    return std::max(EnvelopeSmoothingTypeTable.Parse(text), 0);
}

const char* YEnvelopeSmoothingTypeToName(int32_t value)
{
    return EnvelopeSmoothingTypeTable.NameOf(value);
}

namespace {
// "Center" is the middle value, 1, and not the fallback: unknown text is read as "Left". The
// alignment list further down numbers its horizontal part differently, with center first.
const char* const HorizontalObjectLayoutNames[] = {
    "Left",
    "Center",
    "Right",
};
YEnumNameTableN<3> HorizontalObjectLayoutTable(HorizontalObjectLayoutNames);
} // namespace

int32_t YParseHorizontalObjectLayout(const YString& text)
{
    return std::max(HorizontalObjectLayoutTable.Parse(text), 0);
}

const char* YHorizontalObjectLayoutToName(int32_t value)
{
    return HorizontalObjectLayoutTable.NameOf(value);
}

namespace {
// Matches the horizontal list in form: the near edge is 0, the center 1 and the far edge 2.
// Unknown text therefore means "Top".
const char* const VerticalObjectLayoutNames[] = {
    "Top",
    "Center",
    "Bottom",
};
YEnumNameTableN<3> VerticalObjectLayoutTable(VerticalObjectLayoutNames);
} // namespace

int32_t YParseVerticalObjectLayout(const YString& text)
{
    return std::max(VerticalObjectLayoutTable.Parse(text), 0);
}

const char* YVerticalObjectLayoutToName(int32_t value)
{
    return VerticalObjectLayoutTable.NameOf(value);
}

namespace {
const char* const BitmapFillNames[] = {
    "Stretch",
    "HPattern",
    "VPattern",
    "Pattern",
};
YEnumNameTableN<4> BitmapFillTable(BitmapFillNames);
} // namespace

// Stricter than the parsers above: an unknown name is reported as an error and not replaced by
// "Stretch". Code that reads this attribute must be ready for the exception or supply a known
// name.
int32_t YParseBitmapFill(const YString& text)
{
    int32_t value = BitmapFillTable.Parse(text);
    // The test is for less than 0 because 0 is a valid result, "Stretch". The rejected text takes
    // the place of {0}, so for "Tile" the message ends in "(Tile).".
    if (value < 0)
        YIOSupport::ThrowFormattedUntranslated("Invalid YBitmapFill identifier to parse ({0}).", text, YException::General);
    return value;
}

namespace {
// "None" is an ordinary entry with the value 0, so a result of 0 means that the name was found,
// not that parsing failed. "AddAndOverflow" closes the list as 16.
const char* const ColorOpNames[] = {
    "None",
    "Alphablend",
    "Modulate",
    "Copy",
    "Overlay",
    "Color",
    "Invert",
    "Add",
    "Subtract",
    "Lighten",
    "Darken",
    "Difference",
    "IncContrast",
    "DecContrast",
    "LightenByContrast",
    "DarkenByContrast",
    "AddAndOverflow",
};
YEnumNameTableN<17> ColorOpTable(ColorOpNames);
} // namespace

// Rejects unknown names as YParseBitmapFill does, so a misspelled operation is not silently turned
// into "None".
int32_t YParseColorOp(const YString& text)
{
    int32_t value = ColorOpTable.Parse(text);
    if (value < 0)
        YIOSupport::ThrowFormattedUntranslated("Invalid YColorOp identifier to parse ({0}).", text, YException::General);
    return value;
}

namespace {
// "Rectangular" holds position 0 and so also stands for every name the parser does not know.
const char* const SignalWindowTypeNames[] = {
    "Rectangular",
    "Hamming",
    "Hann",
    "Blackman",
    "Cosine",
    "Lanczos",
    "Bartlett",
    "Gauss",
    "Kaiser",
};
YEnumNameTableN<9> SignalWindowTypeTable(SignalWindowTypeNames);
} // namespace

int32_t YParseSignalWindowType(const YString& text)
{
    return std::max(SignalWindowTypeTable.Parse(text), 0);
}

namespace {
// From here on most lists are in lower case, and NameOf hands out this spelling. The values run
// from "empty", 0, to "menubar", 20.
const char* const ControlTypeNames[] = {
    "empty",
    "nobackground",
    "window",
    "panel",
    "control",
    "static",
    "button",
    "captionbutton",
    "checkbox",
    "tracker",
    "rotator",
    "hscrollbar",
    "vscrollbar",
    "edit",
    "switcher",
    "progressbar",
    "listbox",
    "treecontrol",
    "tabset",
    "menu",
    "menubar",
};
YEnumNameTableN<21> ControlTypeTable(ControlTypeNames);
} // namespace

// An unknown type becomes "empty", not "control", which is 4.
int32_t YParseControlType(const YString& text)
{
    return std::max(ControlTypeTable.Parse(text), 0);
}

const char* YControlTypeToName(int32_t value)
{
    return ControlTypeTable.NameOf(value);
}

namespace {
const char* const CaptionTypeNames[] = {
    "none",
    "small",
    "normal",
    "large",
};
YEnumNameTableN<4> CaptionTypeTable(CaptionTypeNames);
} // namespace

// Unknown text gives "none", so a misspelled size is read as no caption at all and not as
// "normal", which is 2.
int32_t YParseCaptionType(const YString& text)
{
    return std::max(CaptionTypeTable.Parse(text), 0);
}

const char* YCaptionTypeToName(int32_t value)
{
    return CaptionTypeTable.NameOf(value);
}

namespace {
// The value is the horizontal part plus the vertical part: center 0, left 1, right 2, and center
// 0, top 4, bottom 8. So "left,top" is 1 + 4 = 5 and "right,bottom" is 2 + 8 = 10. No horizontal
// part has the number 3, so "yyy" and "xxx" fill positions 3 and 7; without them the top and
// bottom names would move to wrong values.
const char* const AlignmentNames[] = {
    "center,center",
    "left,center",
    "right,center",
    "yyy",
    "center,top",
    "left,top",
    "right,top",
    "xxx",
    "center,bottom",
    "left,bottom",
    "right,bottom",
};
YEnumNameTableN<11> AlignmentTable(AlignmentNames);
} // namespace

// The text must have the list's form, horizontal part first and no space after the comma. 0 is the
// valid "center,center", so only a negative result counts as unknown, and it raises an error
// instead of centering the object.
int32_t YParseAlignment(const YString& text)
{
    int32_t value = AlignmentTable.Parse(text);
    if (value < 0)
        YIOSupport::ThrowFormattedUntranslated("Invalid YAlignment identifier to parse ({0}).", text, YException::General);
    return value;
}

namespace {
// "yes" and "no" are 3 and 4 here, but 0 and 1 in the list of standard bitmaps; the numbers have
// meaning only together with their own list.
const char* const ModalValueNames[] = {
    "none",
    "ok",
    "cancel",
    "yes",
    "no",
};
YEnumNameTableN<5> ModalValueTable(ModalValueNames);
} // namespace

int32_t YParseModalValue(const YString& text)
{
    return std::max(ModalValueTable.Parse(text), 0);
}

const char* YModalValueToName(int32_t value)
{
    return ModalValueTable.NameOf(value);
}

namespace {
// Three states, so the value is not a plain truth value: "grayed" is 2 and would pass a test for
// non-zero just as "on" does.
const char* const CheckBoxStateNames[] = {
    "off",
    "on",
    "grayed",
};
YEnumNameTableN<3> CheckBoxStateTable(CheckBoxStateNames);
} // namespace

int32_t YParseCheckBoxState(const YString& text)
{
    return std::max(CheckBoxStateTable.Parse(text), 0);
}

const char* YCheckBoxStateToName(int32_t value)
{
    return CheckBoxStateTable.NameOf(value);
}

namespace {
// The names are keys for single measurements, and the value is the position of the key, not the
// measurement. "alphaenabled", for example, is 10 whatever number is stored under it.
const char* const StyleMetricNames[] = {
    "deflayoutspace",
    "scrollerlayoutspace",
    "xspaceinycontent",
    "yspaceinycontent",
    "xborderinycontent",
    "yborderinycontent",
    "defaultlistboxitemheight",
    "listboxitemcheckboxsize",
    "defaulttreeitemheight",
    "treeitemcheckboxsize",
    "alphaenabled",
    "alphadisabled",
    "tabsetleftsize",
    "tabsetrightsize",
    "tabsetoverlapsize",
    "menubarleftsize",
    "menubarrightsize",
    "menubaroverlapsize",
    "checkboxiconsize",
    "maxstdiconsizex",
    "maxstdiconsizey",
    "maxstdbitmapsizex",
    "maxstdbitmapsizey",
    "hsplittersize",
    "vsplittersize",
    "windowbordersizex",
    "windowbordersizey",
};
YEnumNameTableN<27> StyleMetricTable(StyleMetricNames);
} // namespace

// An unknown key gives 0 and so looks exactly like "deflayoutspace". A caller who stores a number
// under the result would then overwrite that metric; asking YStyleMetricTable directly keeps the
// negative answer.
int32_t YParseStyleMetric(const YString& text)
{
    return std::max(StyleMetricTable.Parse(text), 0);
}

namespace {
const char* const StdCursorNames[] = {
    "arrow",
    "wait",
    "cross",
    "ibeam",
    "link",
    "no",
    "pen",
    "eraser",
    "selection",
    "move",
    "size",
    "arrowud",
    "arrowlr",
    "hollow",
};
YEnumNameTableN<14> StdCursorTable(StdCursorNames);
} // namespace

// Unknown cursors become "arrow". "no" is a cursor here, value 5, and not an answer as in the
// modal list.
int32_t YParseStdCursor(const YString& text)
{
    return std::max(StdCursorTable.Parse(text), 0);
}

const char* YStdCursorToName(int32_t value)
{
    return StdCursorTable.NameOf(value);
}

namespace {
// "normal" comes first and is thus the fallback of the parser; the four large sizes follow each
// other as 4 to 7.
const char* const StdFontNames[] = {
    "normal",
    "bold",
    "italic",
    "small",
    "large1",
    "large2",
    "large3",
    "large4",
};
YEnumNameTableN<8> StdFontTable(StdFontNames);
} // namespace

int32_t YParseStdFont(const YString& text)
{
    return std::max(StdFontTable.Parse(text), 0);
}

const char* YStdFontToName(int32_t value)
{
    return StdFontTable.NameOf(value);
}

namespace {
// The three check box icons are in the order of the check box states, from 47 on: state "grayed",
// 2, corresponds to 47 + 2 = 49, "checkboxgrayed". New names are best added at the end, which
// leaves the existing values as they are.
const char* const StdIconNames[] = {
    "left",
    "right",
    "up",
    "down",
    "add",
    "delete",
    "moveup",
    "movedown",
    "duplicate",
    "report",
    "list",
    "eye",
    "plus",
    "minus",
    "mul",
    "div",
    "close",
    "maximize",
    "unmaximize",
    "minimize",
    "help",
    "collapse",
    "load",
    "save",
    "saveas",
    "deletefile",
    "directory",
    "directoryup",
    "cancel",
    "ok",
    "default",
    "enable",
    "pencil",
    "selector",
    "eraser",
    "arrow",
    "clipboardcopy",
    "clipboardpaste",
    "process",
    "play",
    "pause",
    "zoomin",
    "zoomout",
    "zoomdefault",
    "bullet1",
    "bullet2",
    "bullet3",
    "checkboxoff",
    "checkboxon",
    "checkboxgrayed",
    "www",
    "mail",
    "phone",
};
YEnumNameTableN<53> StdIconTable(StdIconNames);
} // namespace

// An unknown icon is read as "left", a visible arrow name and not an empty icon, because this list
// has no entry for "none".
int32_t YParseStdIcon(const YString& text)
{
    return std::max(StdIconTable.Parse(text), 0);
}

const char* YStdIconToName(int32_t value)
{
    return StdIconTable.NameOf(value);
}

namespace {
const char* const StdBitmapNames[] = {
    "yes",
    "no",
    "notice",
    "question",
    "exclamation",
};
YEnumNameTableN<5> StdBitmapTable(StdBitmapNames);
} // namespace

// Unknown text gives 0, which is "yes" in this list.
int32_t YParseStdBitmap(const YString& text)
{
    return std::max(StdBitmapTable.Parse(text), 0);
}

const char* YStdBitmapToName(int32_t value)
{
    return StdBitmapTable.NameOf(value);
}

namespace {
const char* const StdColorNames[] = {
    "text",
    "shape",
    "highlight",
    "light",
    "dark",
    "red",
    "green",
    "blue",
};
YEnumNameTableN<8> StdColorTable(StdColorNames);
} // namespace

// Accepts only the names in the list; any other color text, such as a numeric one, ends as 0,
// "text".
int32_t YParseStdColor(const YString& text)
{
    return std::max(StdColorTable.Parse(text), 0);
}

const char* YStdColorToName(int32_t value)
{
    return StdColorTable.NameOf(value);
}

namespace {
// Spaces, plus signs and brackets belong to the names. "Left" and "Right" are 1 and 2 here because
// "Left + Right" comes first; in ChannelModeNames below they are 0 and 1.
const char* const PluginChannelModeNames[] = {
    "Left + Right",
    "Left",
    "Right",
    "Mono",
    "Stereo",
    "Mono + Stereo",
    "Left + Right (neg)",
    "Surround",
};
YEnumNameTableN<8> PluginChannelModeTable(PluginChannelModeNames);
} // namespace

int32_t YParsePluginChannelMode(const YString& text)
{
    return std::max(PluginChannelModeTable.Parse(text), 0);
}

namespace {
// This list and the two multi-parameter lists have no parser of their own here. They are used
// through their table functions at the end, so the caller handles a negative Parse result.
const char* const RangeModeNames[] = {"Up and down", "Full range", "Up only", "Down only", "Interval"};
YEnumNameTableN<5> RangeModeTable(RangeModeNames);
const char* const MultiParameterModeNames[] = {"Normal", "Switch", "Trigger"};
YEnumNameTableN<3> MultiParameterModeTable(MultiParameterModeNames);
const char* const MultiParameterValueModeNames[] = {"Percents", "By first parameter"};
YEnumNameTableN<2> MultiParameterValueModeTable(MultiParameterValueModeNames);
const char* const ChannelModeNames[] = {"Left", "Right", "Mix", "Left and right"};
YEnumNameTableN<4> ChannelModeTable(ChannelModeNames);
// Each entry doubles the one before, so the size is 1024 shifted left by the value: "8192" is 3,
// and 1024 << 3 is 8192.
const char* const FFTSizeNames[] = {"1024", "2048", "4096", "8192", "16384"};
YEnumNameTableN<5> FFTSizeTable(FFTSizeNames);
// The analyser's channel mode and FFT size fall back to their third item.
constexpr int32_t AnalyzerFallback = 2;
} // namespace

// Falls back to 2, "Mix", and not to 0 like most parsers here, since 0 would select the left
// channel alone.
int32_t YParseChannelMode(const YString& text)
{
    int32_t value = ChannelModeTable.Parse(text);
    // Empty text is tested separately, so a missing setting gives the fallback whatever the table
    // answers for it.
    return text.IsEmpty() || value < 0 ? AnalyzerFallback : value;
}

// Returns the position and not the size: "1024" gives 0. Missing or unknown text gives 2, which
// stands for 4096 points.
int32_t YParseFFTSize(const YString& text)
{
    int32_t value = FFTSizeTable.Parse(text);
    return text.IsEmpty() || value < 0 ? AnalyzerFallback : value;
}


// Gives out the table itself, the same object YParseFilterType uses, and not a copy. It has static
// storage, so the reference stays valid while the program runs and the caller must not delete it.
// C++ sets no order for dynamic initialization across source files, so initializers of globals
// elsewhere should not depend on it.
YEnumNameTable& YFilterTypeTable()
{
    return FilterTypeTable;
}

YEnumNameTable& YLowPassSlopeTable()
{
    return LowPassSlopeTable;
}

YEnumNameTable& YHighPassSlopeTable()
{
    return HighPassSlopeTable;
}

YEnumNameTable& YLanguageTable()
{
    return LanguageTable;
}

YEnumNameTable& YCountryTable()
{
    return CountryTable;
}

YEnumNameTable& YThreadPriorityTable()
{
    return ThreadPriorityTable;
}

YEnumNameTable& YEnvelopePointKindTable()
{
    return EnvelopePointKindTable;
}

YEnumNameTable& YEnvelopeSmoothingTypeTable()
{
    return EnvelopeSmoothingTypeTable;
}

YEnumNameTable& YHorizontalObjectLayoutTable()
{
    return HorizontalObjectLayoutTable;
}

YEnumNameTable& YVerticalObjectLayoutTable()
{
    return VerticalObjectLayoutTable;
}

// Parse on this table returns a negative number for an unknown name, so it can test a name without
// the exception of YParseBitmapFill.
YEnumNameTable& YBitmapFillTable()
{
    return BitmapFillTable;
}

YEnumNameTable& YColorOpTable()
{
    return ColorOpTable;
}

YEnumNameTable& YSignalWindowTypeTable()
{
    return SignalWindowTypeTable;
}

YEnumNameTable& YControlTypeTable()
{
    return ControlTypeTable;
}

YEnumNameTable& YCaptionTypeTable()
{
    return CaptionTypeTable;
}

// Listing this table's names also shows the fillers at 3 and 7, which are not alignments to offer
// to a user.
YEnumNameTable& YAlignmentTable()
{
    return AlignmentTable;
}

YEnumNameTable& YModalValueTable()
{
    return ModalValueTable;
}

YEnumNameTable& YCheckBoxStateTable()
{
    return CheckBoxStateTable;
}

YEnumNameTable& YStyleMetricTable()
{
    return StyleMetricTable;
}

YEnumNameTable& YStdCursorTable()
{
    return StdCursorTable;
}

YEnumNameTable& YStdFontTable()
{
    return StdFontTable;
}

YEnumNameTable& YStdIconTable()
{
    return StdIconTable;
}

YEnumNameTable& YStdBitmapTable()
{
    return StdBitmapTable;
}

YEnumNameTable& YStdColorTable()
{
    return StdColorTable;
}

YEnumNameTable& YPluginChannelModeTable()
{
    return PluginChannelModeTable;
}

// The return type leaves out the number of names, so callers need not change when a list grows.
YEnumNameTable& YRangeModeTable()
{
    return RangeModeTable;
}

YEnumNameTable& YMultiParameterModeTable()
{
    return MultiParameterModeTable;
}

YEnumNameTable& YMultiParameterValueModeTable()
{
    return MultiParameterValueModeTable;
}

YEnumNameTable& YChannelModeTable()
{
    return ChannelModeTable;
}

// The fallback to 4096 is in YParseFFTSize and not in the table; whoever parses through this
// reference must apply it again.
YEnumNameTable& YFFTSizeTable()
{
    return FFTSizeTable;
}
