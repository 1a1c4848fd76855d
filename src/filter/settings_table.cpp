// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/settings_table.h"

#include <algorithm>

// The rows name only the columns they fill; the others keep their defaults. GCC 12 warns about
// every column a designated initializer leaves out, whatever its default.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif

namespace logsieve::filter {
namespace {

using C = Criterion;
using D = DesktopOptions;
using F = FilterSettings;
using L = ListName;
using M = Match;
using R = Role;
using S = stats::StatisticsOptions;
using T = SettingType;

// Describes the stored settings as rows of one constant table and answers lookups in it. A row
// ties a section and key to a member of one of three option structures, and may add a control, a
// caption, limits, a load rank and the record field it tests. Lookups by criterion go through an
// index of spans, built from the table at the first call; lookups by member search the table from
// its start. The order of the rows therefore matters: those of a criterion must stay side by side,
// and of two rows with the same member the first is found.
constexpr std::string_view kGeneral = "General";
// Each of the two dates has two rows, one of type Date and one of type IsoDate, which fill the
// same member at rank 20, before the use box at 30. The Date rows stand first, so rowOf finds the
// ones that have a control and a caption.
constexpr std::string_view kDate = "Date";
// The selection row has no key, only its section, list and member. It ranks at 40 and the use box
// at 50, so the bands are read before the box.
constexpr std::string_view kBand = "Band";
// Here the use box ranks first at 60, then the selection at 70 and the SUBMODE switch at 71. The
// switch names no role, so a search for Use or Detail rows passes over it.
constexpr std::string_view kMode = "Mode";
// CQ Zones and ITU Zones each name the other's member as partner, so the two rows have to change
// together. The keys of the flag rows end in a space that belongs to them: "CQ Zone " is another
// key than "CQ Zones".
constexpr std::string_view kZones = "Zones";
// The four details are two pairs on two fields. Sent and No Sent both look at QSL_SENT, the one
// for Y, the other for N or no field at all; Received and No QSL do the same with QSL_RCVD. A
// record without QSL_SENT thus answers to No Sent.
constexpr std::string_view kQsl = "QSL";
// Built like the QSL rows, on LOTW_QSL_SENT and LOTW_QSL_RCVD. The keys Sent, No Sent and Received
// are the same as there, so only the section keeps them apart: a search by key alone would stop at
// the paper QSL row, which stands earlier.
constexpr std::string_view kLotw = "LoTW";
// The third section with the keys Sent, No Sent and Received, ranked at 110 and 115 behind LoTW's
// 100 and 105. The fourth key is different in each of the three: No QSL, No LoTW, No eQSL.
constexpr std::string_view kEqsl = "eQSL";
// The details use M::Present where the QSL rows use M::Letter: what counts is that the
// APP_LOGGER32 field is there, not which letter it holds.
constexpr std::string_view kLogger32 = "Logger32-print";
// The key of the use box is the same text as in the Logger32 section, so section and key have to
// be looked up together. All four details test one field, QSL_PRINT: three for a letter, and Blank
// for its absence.
constexpr std::string_view kTrxManager = "TRX-Manager-print";
// In each of the seven details the key, the value looked for in CONT and the caption are the same
// two letters, and the member's name ends in them. When a row is edited all four have to agree, or
// a box would test for another continent than it shows.
constexpr std::string_view kContinents = "Continents";
// Minutes has the limits 0 and 1440, which is 24 times 60 or one day, and falls back to 10. Same
// band and Same mode fall back to 1, unlike the use box, which names no fallback.
constexpr std::string_view kDuplicates = "Duplicates";
// These rows bind to the statistics options and name no criterion, so rowsOf does not return them;
// settingRows and rowOf do. User Mode ranks at 200 and User Band at 201, the reverse of the order
// in which they are written.
constexpr std::string_view kStatistics = "Statistics";
// The selection uses L::Modes just as the mode filter's does, but fills S::digitalModes. Neither
// row has a key, so the section and the member tell them apart, not the list.
constexpr std::string_view kDigitalModes = "Digital modes";
// Paper, LoTW and eQSL fall back to 1, while Needed only names no fallback and keeps the column's
// default. The keys LoTW and eQSL also occur in the Logger32 section, bound to other members
// there.
constexpr std::string_view kAwards = "Awards";
// The one row bound to the desktop options. Its rank, 250, is the highest in the table, so the
// recent files come after every other ranked row.
constexpr std::string_view kRecentLogs = "Recent logs";
// These rows close the table, apart from the other filters, yet form a criterion of their own, so
// rowsOf(C::Fields) returns both. The key "Field " ends in a space, like those of the zone flags,
// and has to keep it.
constexpr std::string_view kAdifFields = "ADIF Fields";

// In the order of writing. The ranks follow the order of reading: a use box after its group's
// details (except the mode filter's), the country order before the country, the analysed
// source's field names before the field choices.
// clang-format off
const SettingRow kRows[] = {
    {.section = kGeneral, .key = "File Name", .type = T::SourcePath, .member = &F::fileName},
    {.section = kGeneral, .key = "Display errors", .member = &F::displayErrors, .fallback = 1,
     .loadRank = 10, .control = "CheckBox22"},

    {.section = kDate, .key = "Use date filter", .member = &F::useDateFilter, .loadRank = 30,
     .criterion = C::Date, .role = R::Use, .control = "CheckBox1", .caption = "Use Date Range"},
    {.section = kDate, .key = "Date from", .type = T::Date, .member = &F::dateFrom, .loadRank = 20,
     .criterion = C::Date, .role = R::Detail, .control = "DateTimePicker1", .caption = "From:"},
    {.section = kDate, .key = "Date to", .type = T::Date, .member = &F::dateTo, .loadRank = 20,
     .criterion = C::Date, .role = R::Detail, .control = "DateTimePicker2", .caption = "To:"},
    {.section = kDate, .key = "Date from ISO", .type = T::IsoDate, .member = &F::dateFrom,
     .loadRank = 20, .criterion = C::Date},
    {.section = kDate, .key = "Date to ISO", .type = T::IsoDate, .member = &F::dateTo,
     .loadRank = 20, .criterion = C::Date},

    {.section = kBand, .key = "Use band filter", .member = &F::useBandFilter, .loadRank = 50,
     .criterion = C::Band, .role = R::Use, .control = "CheckBox4", .caption = "Use Band Filter"},
    {.section = kBand, .type = T::ListSelection, .member = &F::selectedBands, .keepsCurrent = true,
     .list = L::Bands, .loadRank = 40, .criterion = C::Band},
    {.section = kMode, .key = "Use mode filter", .member = &F::useModeFilter, .loadRank = 60,
     .criterion = C::Mode, .role = R::Use, .control = "CheckBox5", .caption = "Use Mode Filter"},
    {.section = kMode, .type = T::ListSelection, .member = &F::selectedModes, .list = L::Modes,
     .loadRank = 70, .criterion = C::Mode},
    // A record's SUBMODE counts as its mode too: off unless a file switches it on.
    {.section = kMode, .key = "Match SUBMODE", .member = &F::matchSubmode, .loadRank = 71,
     .criterion = C::Mode, .control = "MatchSubmodeBox", .caption = "Match SUBMODE"},

    {.section = kZones, .key = "Use Zones filter", .member = &F::useZonesFilter, .loadRank = 85,
     .criterion = C::Zones, .role = R::Use, .control = "CheckBox28", .caption = "Use Zones Filter"},
    {.section = kZones, .key = "CQ Zones", .type = T::Option, .member = &F::cqZones,
     .partner = &F::ituZones, .loadRank = 80, .criterion = C::Zones, .caption = "CQ Zones Filter"},
    {.section = kZones, .key = "CQ Zone ", .type = T::ZoneFlags, .member = &F::cqZoneSelected,
     .loadRank = 80, .criterion = C::Zones},
    {.section = kZones, .key = "ITU Zones", .type = T::Option, .member = &F::ituZones,
     .partner = &F::cqZones, .loadRank = 80, .criterion = C::Zones, .caption = "ITU Zones Filter"},
    {.section = kZones, .key = "ITU Zone ", .type = T::ZoneFlags, .member = &F::ituZoneSelected,
     .loadRank = 80, .criterion = C::Zones},

    {.section = kQsl, .key = "Use QSL filter", .member = &F::useQslFilter, .loadRank = 95,
     .criterion = C::PaperQsl, .role = R::Use, .control = "CheckBox2", .caption = "Use QSL Filter"},
    {.section = kQsl, .key = "Sent", .member = &F::qslSent, .loadRank = 90,
     .criterion = C::PaperQsl, .role = R::Detail, .match = {"QSL_SENT", "Y", M::Letter},
     .control = "CheckBox8",
     .caption = "Y"},
    {.section = kQsl, .key = "No Sent", .member = &F::qslNoSent, .loadRank = 90,
     .criterion = C::PaperQsl, .role = R::Detail, .match = {"QSL_SENT", "N", M::LetterOrAbsent},
     .control = "CheckBox9",
     .caption = "N or Blank"},
    {.section = kQsl, .key = "Received", .member = &F::qslReceived, .loadRank = 90,
     .criterion = C::PaperQsl, .role = R::Detail, .match = {"QSL_RCVD", "Y", M::Letter},
     .control = "CheckBox11",
     .caption = "Y"},
    {.section = kQsl, .key = "No QSL", .member = &F::qslNoQsl, .loadRank = 90,
     .criterion = C::PaperQsl, .role = R::Detail, .match = {"QSL_RCVD", "N", M::LetterOrAbsent},
     .control = "CheckBox12",
     .caption = "N or Blank"},

    {.section = kLotw, .key = "Use LoTW filter", .member = &F::useLotwFilter, .loadRank = 105,
     .criterion = C::Lotw, .role = R::Use, .control = "CheckBox6", .caption = "Use LoTW Filter"},
    {.section = kLotw, .key = "Sent", .member = &F::lotwSent, .loadRank = 100, .criterion = C::Lotw,
     .role = R::Detail, .match = {"LOTW_QSL_SENT", "Y", M::Letter},
     .control = "CheckBox14",
     .caption = "Y"},
    {.section = kLotw, .key = "No Sent", .member = &F::lotwNoSent, .loadRank = 100,
     .criterion = C::Lotw, .role = R::Detail, .match = {"LOTW_QSL_SENT", "N", M::LetterOrAbsent},
     .control = "CheckBox15",
     .caption = "N or Blank"},
    {.section = kLotw, .key = "Received", .member = &F::lotwReceived, .loadRank = 100,
     .criterion = C::Lotw, .role = R::Detail, .match = {"LOTW_QSL_RCVD", "Y", M::Letter},
     .control = "CheckBox17",
     .caption = "Y"},
    {.section = kLotw, .key = "No LoTW", .member = &F::lotwNoLotw, .loadRank = 100,
     .criterion = C::Lotw, .role = R::Detail, .match = {"LOTW_QSL_RCVD", "N", M::LetterOrAbsent},
     .control = "CheckBox18",
     .caption = "N or Blank"},

    {.section = kEqsl, .key = "Use eQSL filter", .member = &F::useEqslFilter, .loadRank = 115,
     .criterion = C::Eqsl, .role = R::Use, .control = "CheckBox7", .caption = "Use eQSL Filter"},
    {.section = kEqsl, .key = "Sent", .member = &F::eqslSent, .loadRank = 110, .criterion = C::Eqsl,
     .role = R::Detail, .match = {"EQSL_QSL_SENT", "Y", M::Letter},
     .control = "CheckBox20",
     .caption = "Y"},
    {.section = kEqsl, .key = "No Sent", .member = &F::eqslNoSent, .loadRank = 110,
     .criterion = C::Eqsl, .role = R::Detail, .match = {"EQSL_QSL_SENT", "N", M::LetterOrAbsent},
     .control = "CheckBox21",
     .caption = "N or Blank"},
    {.section = kEqsl, .key = "Received", .member = &F::eqslReceived, .loadRank = 110,
     .criterion = C::Eqsl, .role = R::Detail, .match = {"EQSL_QSL_RCVD", "Y", M::Letter},
     .control = "CheckBox23",
     .caption = "Y"},
    {.section = kEqsl, .key = "No eQSL", .member = &F::eqslNoEqsl, .loadRank = 110,
     .criterion = C::Eqsl, .role = R::Detail, .match = {"EQSL_QSL_RCVD", "N", M::LetterOrAbsent},
     .control = "CheckBox24",
     .caption = "N or Blank"},

    {.section = kLogger32, .key = "Use QSL print filter", .member = &F::useLogger32PrintFilter,
     .loadRank = 125, .criterion = C::Logger32Print, .role = R::Use, .control = "CheckBox26",
     .caption = "Use QSL Print Filter"},
    {.section = kLogger32, .key = "QSL", .member = &F::logger32PrintQsl, .loadRank = 120,
     .criterion = C::Logger32Print, .role = R::Detail,
     .match = {"APP_LOGGER32_QSL", "", M::Present},
     .control = "CheckBox37",
     .caption = "Paper QSL"},
    {.section = kLogger32, .key = "LoTW", .member = &F::logger32PrintLotw, .loadRank = 120,
     .criterion = C::Logger32Print, .role = R::Detail,
     .match = {"APP_LOGGER32_LOTW", "", M::Present},
     .control = "CheckBox38",
     .caption = "LoTW QSL"},
    {.section = kLogger32, .key = "eQSL", .member = &F::logger32PrintEqsl, .loadRank = 120,
     .criterion = C::Logger32Print, .role = R::Detail,
     .match = {"APP_LOGGER32_EQSL", "", M::Present},
     .control = "CheckBox39",
     .caption = "eQSL "},

    {.section = kTrxManager, .key = "Use QSL print filter", .member = &F::useTrxManagerPrintFilter,
     .loadRank = 135, .criterion = C::TrxManagerPrint, .role = R::Use, .control = "CheckBox40",
     .caption = "Use QSL"},
    {.section = kTrxManager, .key = "L", .member = &F::trxManagerPrintL, .loadRank = 130,
     .criterion = C::TrxManagerPrint, .role = R::Detail, .match = {"QSL_PRINT", "L", M::Letter},
     .control = "CheckBox41",
     .caption = "L"},
    {.section = kTrxManager, .key = "A", .member = &F::trxManagerPrintA, .loadRank = 130,
     .criterion = C::TrxManagerPrint, .role = R::Detail, .match = {"QSL_PRINT", "A", M::Letter},
     .control = "CheckBox42",
     .caption = "A"},
    {.section = kTrxManager, .key = "N", .member = &F::trxManagerPrintN, .loadRank = 130,
     .criterion = C::TrxManagerPrint, .role = R::Detail, .match = {"QSL_PRINT", "N", M::Letter},
     .control = "CheckBox43",
     .caption = "N"},
    {.section = kTrxManager, .key = "Blank", .member = &F::trxManagerPrintBlank, .loadRank = 130,
     .criterion = C::TrxManagerPrint, .role = R::Detail, .match = {"QSL_PRINT", "", M::Absent},
     .control = "CheckBox44",
     .caption = "Blank"},

    {.section = kContinents, .key = "Use Continent filter", .member = &F::useContinentFilter,
     .loadRank = 145, .criterion = C::Continent, .role = R::Use, .control = "CheckBox27",
     .caption = "Use Cont. Filter"},
    {.section = kContinents, .key = "AF", .member = &F::continentAF, .loadRank = 140,
     .criterion = C::Continent, .role = R::Detail, .match = {"CONT", "AF", M::Value},
     .control = "CheckBox45",
     .caption = "AF"},
    {.section = kContinents, .key = "AN", .member = &F::continentAN, .loadRank = 140,
     .criterion = C::Continent, .role = R::Detail, .match = {"CONT", "AN", M::Value},
     .control = "CheckBox31",
     .caption = "AN"},
    {.section = kContinents, .key = "AS", .member = &F::continentAS, .loadRank = 140,
     .criterion = C::Continent, .role = R::Detail, .match = {"CONT", "AS", M::Value},
     .control = "CheckBox32",
     .caption = "AS"},
    {.section = kContinents, .key = "EU", .member = &F::continentEU, .loadRank = 140,
     .criterion = C::Continent, .role = R::Detail, .match = {"CONT", "EU", M::Value},
     .control = "CheckBox34",
     .caption = "EU"},
    {.section = kContinents, .key = "NA", .member = &F::continentNA, .loadRank = 140,
     .criterion = C::Continent, .role = R::Detail, .match = {"CONT", "NA", M::Value},
     .control = "CheckBox35",
     .caption = "NA"},
    {.section = kContinents, .key = "OC", .member = &F::continentOC, .loadRank = 140,
     .criterion = C::Continent, .role = R::Detail, .match = {"CONT", "OC", M::Value},
     .control = "CheckBox33",
     .caption = "OC"},
    {.section = kContinents, .key = "SA", .member = &F::continentSA, .loadRank = 140,
     .criterion = C::Continent, .role = R::Detail, .match = {"CONT", "SA", M::Value},
     .control = "CheckBox36",
     .caption = "SA"},

    {.section = kGeneral, .key = "Use Country filter", .member = &F::useCountryFilter,
     .loadRank = 152, .criterion = C::Country, .role = R::Use, .control = "CheckBox30",
     .caption = "Use Country Filter"},
    {.section = kGeneral, .key = "Country", .type = T::Country, .member = &F::countryNumber,
     .loadRank = 153, .criterion = C::Country, .role = R::Detail, .control = "ComboBox1"},
    {.section = kGeneral, .key = "Alphabetical Order", .type = T::Option,
     .member = &F::alphabeticalOrder, .partner = &F::adifOrder, .keepsCurrent = true,
     .loadRank = 150, .criterion = C::Country, .control = "RadioButton2",
     .caption = "Countries in Alphabetical Order"},
    {.section = kGeneral, .key = "ADIF Order", .type = T::Option, .member = &F::adifOrder,
     .partner = &F::alphabeticalOrder, .keepsCurrent = true, .loadRank = 151,
     .criterion = C::Country, .control = "RadioButton1",
     .caption = "Countries in ADIF Number Order"},
    {.section = kGeneral, .key = "Use Call filter", .member = &F::useCallFilter, .loadRank = 191,
     .criterion = C::Call, .role = R::Use, .control = "CheckBox46", .caption = "Use Call Filter"},
    {.section = kGeneral, .key = "Call", .type = T::CapitalText, .member = &F::call,
     .loadRank = 190, .criterion = C::Call, .role = R::Detail, .control = "Edit7"},
    {.section = kGeneral, .key = "Use QSO numbers filter", .member = &F::useQsoNumbersFilter,
     .loadRank = 193, .criterion = C::QsoCount, .role = R::Use, .control = "CheckBox25",
     .caption = "Use filter"},
    {.section = kGeneral, .key = "QSO numbers", .type = T::Number, .member = &F::qsoNumbers,
     .fallback = 1, .minimum = 1, .maximum = 10, .loadRank = 192, .criterion = C::QsoCount,
     .role = R::Detail, .control = "SpinEdit1", .caption = "Number of QSO(s)"},
    {.section = kGeneral, .key = "Use Comment filter", .member = &F::useCommentFilter,
     .loadRank = 171, .criterion = C::Comment, .role = R::Use, .control = "CheckBox10",
     .caption = "Use Comment Filter"},
    {.section = kGeneral, .key = "Comment", .type = T::Text, .member = &F::comment, .loadRank = 170,
     .criterion = C::Comment, .role = R::Detail, .match = {"COMMENT", "", M::Value},
     .control = "Edit4"},
    {.section = kGeneral, .key = "Use QSL-Manager filter", .member = &F::useQslManagerFilter,
     .loadRank = 173, .criterion = C::QslManager, .role = R::Use, .control = "CheckBox3",
     .caption = "Use QSL-Mgr Filter"},
    {.section = kGeneral, .key = "QSL-Manager", .type = T::CapitalText, .member = &F::qslManager,
     .loadRank = 172, .criterion = C::QslManager, .role = R::Detail,
     .match = {"QSL_VIA", "", M::Value},
     .control = "Edit2"},
    {.section = kGeneral, .key = "Use Operator filter", .member = &F::useOperatorFilter,
     .loadRank = 175, .criterion = C::Operator, .role = R::Use, .control = "CheckBox29",
     .caption = "Use Operator Filter"},
    {.section = kGeneral, .key = "Operator", .type = T::CapitalText, .member = &F::operatorName,
     .loadRank = 174, .criterion = C::Operator, .role = R::Detail,
     .match = {"OPERATOR", "", M::Value},
     .control = "Edit3"},
    {.section = kGeneral, .key = "Use User filter", .member = &F::useUserFilter, .loadRank = 221,
     .criterion = C::UserField, .role = R::Use, .control = "CheckBox13",
     .caption = "Use User defined Field"},
    {.section = kGeneral, .key = "Content", .type = T::Text, .member = &F::content, .loadRank = 176,
     .criterion = C::UserField, .control = "Edit6", .caption = "Contents"},
    {.section = kGeneral, .key = "User field", .type = T::FieldName, .member = &F::userField,
     .sourceField = true, .list = L::UserFieldBox, .loadRank = 220, .criterion = C::UserField, .role = R::Detail,
     .control = "ComboBox2", .caption = "Field Name"},
    {.section = kGeneral, .key = "Use unique value filter", .member = &F::useUniqueValueFilter,
     .loadRank = 231, .criterion = C::UniqueValue, .role = R::Use, .control = "CheckBox47",
     .caption = "Records with unique value"},
    {.section = kGeneral, .key = "Unique field", .type = T::FieldName, .member = &F::uniqueField,
     .sourceField = true, .list = L::UniqueFieldBox, .loadRank = 230, .criterion = C::UniqueValue,
     .control = "ComboBox3", .caption = "Field Name"},
    {.section = kGeneral, .key = "Use file data filter", .member = &F::useFileDataFilter,
     .keepsCurrent = true, .loadRank = 180, .criterion = C::ExternalData, .role = R::Use,
     .control = "CheckBox19", .caption = "Records compliant with external data"},
    {.section = kGeneral, .key = "File field", .type = T::FieldPosition, .member = &F::fileField,
     .sourceField = true, .list = L::FileFieldBox, .loadRank = 181, .criterion = C::ExternalData, .control = "ComboBox6",
     .caption = "Field Name"},
    {.section = kGeneral, .key = "File field name", .type = T::FieldNameOfPosition,
     .member = &F::fileField, .sourceField = true, .list = L::FileFieldBox, .loadRank = 181,
     .criterion = C::ExternalData},
    {.section = kGeneral, .key = "File with data", .type = T::Path, .member = &F::fileWithData,
     .keepsCurrent = true, .loadRank = 182, .criterion = C::ExternalData, .control = "Edit5",
     .caption = "File name with external data"},
    {.section = kGeneral, .key = "Save as text", .member = &F::saveAsText, .loadRank = 160,
     .control = "CheckBox49", .caption = "Save filtered file as text file"},
    {.section = kGeneral, .key = "Display results", .member = &F::displayResults, .loadRank = 160,
     .control = "CheckBox48", .caption = "Display search results"},
    {.section = kGeneral, .key = "Save as CSV", .member = &F::saveAsCsv, .loadRank = 160,
     .control = "CheckBox50", .caption = "Save filtered file as CSV file"},
    {.section = kGeneral, .key = "CSV separator", .type = T::Separator, .member = &F::csvSeparator,
     .loadRank = 160, .control = "RadioButton5", .caption = "comma"},

    {.section = kDuplicates, .key = "Use duplicates filter", .member = &F::useDuplicatesFilter,
     .loadRank = 241, .criterion = C::Duplicates, .role = R::Use, .control = "UseDuplicatesBox",
     .caption = "Use duplicates filter"},
    {.section = kDuplicates, .key = "Minutes", .type = T::Number, .member = &F::duplicateMinutes,
     .fallback = 10, .minimum = 0, .maximum = 1440, .loadRank = 240, .criterion = C::Duplicates,
     .role = R::Detail, .control = "DuplicateMinutesBox", .caption = "Minutes apart at most"},
    {.section = kDuplicates, .key = "Same band", .member = &F::duplicatesSameBand, .fallback = 1,
     .loadRank = 240, .criterion = C::Duplicates, .role = R::Detail, .control = "SameBandBox",
     .caption = "Same band"},
    {.section = kDuplicates, .key = "Same mode", .member = &F::duplicatesSameMode, .fallback = 1,
     .loadRank = 240, .criterion = C::Duplicates, .role = R::Detail, .control = "SameModeBox",
     .caption = "Same mode"},

    {.section = kStatistics, .key = "User Band", .type = T::StatisticsChoice,
     .member = &S::userBand, .list = L::UserBandChoices, .loadRank = 201},
    {.section = kStatistics, .key = "User Mode", .type = T::StatisticsChoice,
     .member = &S::userMode, .list = L::UserModeChoices, .loadRank = 200},

    {.section = kDigitalModes, .key = "All digital as one", .member = &S::allDigitalAsOne,
     .loadRank = 210},
    {.section = kDigitalModes, .type = T::ListSelection, .member = &S::digitalModes,
     .list = L::Modes, .loadRank = 211},

    {.section = kAwards, .key = "Paper", .member = &S::awardPaper, .fallback = 1, .loadRank = 212},
    {.section = kAwards, .key = "LoTW", .member = &S::awardLotw, .fallback = 1, .loadRank = 212},
    {.section = kAwards, .key = "eQSL", .member = &S::awardEqsl, .fallback = 1, .loadRank = 212},
    {.section = kAwards, .key = "Needed only", .member = &S::awardNeededOnly, .loadRank = 212},
    {.section = kRecentLogs, .key = "File", .type = T::RecentFiles, .member = &D::recentLogs,
     .maximum = 8, .loadRank = 250},

    // Read back by the analysis of the source, as soon as it has found the header.
    {.section = kAdifFields, .key = "Use fields filter", .member = &F::useFieldsFilter,
     .sourceField = true, .criterion = C::Fields, .role = R::Use, .control = "CheckBox16",
     .caption = "Use ADIF Fields Filter"},
    {.section = kAdifFields, .key = "Field ", .type = T::FieldList, .member = &F::extractFields,
     .sourceField = true, .criterion = C::Fields},
};
// clang-format on

// As "Switch-off all filters" unticks them: by the number of their use box.
constexpr Criterion kSwitchOffOrder[] = {
    C::Date,         C::PaperQsl, C::QslManager,      C::Band,      C::Mode,
    C::Lotw,         C::Eqsl,     C::Comment,         C::UserField, C::Fields,
    C::ExternalData, C::QsoCount, C::Logger32Print,   C::Continent, C::Zones,
    C::Operator,     C::Country,  C::TrxManagerPrint, C::Call,      C::UniqueValue,
    C::Duplicates,
};

// Where each criterion's rows stand in the table: together, in one run.
struct Groups {
  // One span for each criterion, found by the enumerator's number. The size reaches just as far as
  // C::Duplicates, so that one has to keep the highest number: a criterion added after it would
  // index past the end until the size is taken from the new one. A criterion without rows keeps an
  // empty span.
  std::span<const SettingRow> rows[static_cast<std::size_t>(C::Duplicates) + 1];
  // Goes through the table run by run, a run being neighbouring rows with the same criterion. The
  // first two rows have none and end at 2; the five date rows follow as all.subspan(2, 5), the two
  // band rows as all.subspan(7, 2) and the three mode rows as all.subspan(9, 3). Were a
  // criterion's rows split by another's, the later run would replace the earlier one, whose rows
  // rowsOf would then no longer return.
  Groups() {
    // The spans cut from this one point into kRows itself. No row is copied, and the spans stay
    // valid because kRows lasts as long as the program.
    const std::span<const SettingRow> all = kRows;
    for (std::size_t i = 0; i < all.size();) {
      // Starting one past i gives a run at least its first row, so i moves on in every round and
      // the loop ends.
      std::size_t end = i + 1;
      while (end < all.size() && all[end].criterion == all[i].criterion) ++end;
      auto& group = rows[static_cast<std::size_t>(all[i].criterion)];
      // Rows without a criterion stand in three separate runs: two at the start, four on saving
      // and displaying, and nine from the statistics to the recent logs. If they were stored, the
      // last run would pass for the whole group, so the span of C::None is left empty instead.
      if (all[i].criterion != C::None) group = all.subspan(i, end - i);
      i = end;
    }
  }
};

const Groups& groups() {
  // Built at the first call, not at program start. C++ initializes a local static once even when
  // several threads arrive together, and from then on the index is only read.
  static const Groups kGroups;
  return kGroups;
}

}  // namespace

// All rows in the order of writing, those without a criterion included. Code that reads settings
// has to go by loadRank instead: the date use box, rank 30, stands ahead of both dates, rank 20.
std::span<const SettingRow> settingRows() {
  return kRows;
}

// For C::Zones this gives five rows, the use box first, then an option and its flags for each kind
// of zone; for C::None it gives none. The criterion's number is not checked against the array, so
// it must not exceed that of C::Duplicates.
std::span<const SettingRow> rowsOf(Criterion criterion) {
  return groups().rows[static_cast<std::size_t>(criterion)];
}

// Each criterion that has rows has exactly one with the role Use, and it is the first of its run.
// The result of the search is dereferenced without a check, so C::None, whose span is empty, must
// not be passed, and a new criterion needs its use row before it is asked for here.
const SettingRow& useRow(Criterion criterion) {
  const auto rows = rowsOf(criterion);
  return *std::find_if(rows.begin(), rows.end(),
                       [](const SettingRow& row) { return row.role == Role::Use; });
}

// Compares the member column alone; a partner does not count. Where two rows fill one member the
// first in the table is returned: for F::fileField that is File field with its combo box, not File
// field name. The member must be bound by some row, because the result is dereferenced without a
// check.
const SettingRow& rowOf(const Binding& member) {
  return *std::find_if(std::begin(kRows), std::end(kRows),
                       [&](const SettingRow& row) { return row.member == member; });
}

// Holds the 21 criteria that have a use row, so useRow can be called for each entry. The order
// follows the control names: CheckBox1 for the date, CheckBox2 for the paper QSL, CheckBox3 for
// the QSL manager, on to CheckBox47 for the unique value. The duplicates come last, as their box
// has no number. The list is not derived from the table: a criterion added there but not here
// would be missed when all filters are switched off.
std::span<const Criterion> switchOffOrder() {
  return kSwitchOffOrder;
}

}  // namespace logsieve::filter
