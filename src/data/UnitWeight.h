#pragma once
// Unit weight of parts from their weight formula, and the small rules of the parts and cost-item
// dialogs that go with it. Pure: the data module reads and writes the fields around these calls.
#include <QString>
#include <QStringView>
#include <QVariant>
#include <array>

class TMathsParser;

namespace unitweight {

// Unit weights are kept to KETA significant digits, ties to even. From 1 up, the digits of the whole
// part decide (56.088 with 3 digits gives 56.1, 1250 with 2 gives 1200). Below 1 (negative values
// included), r is written with at most four decimals ("0.0123"; "0" below 0.00005) and every "0" after
// its first character adds a decimal, not only the leading ones: 0.1005 with 3 digits keeps 0.1005,
// as the weights already on file were computed.
double roundToSignificant(double r, int keta);

struct Result {
    enum class Status {
        NoFormula,  // the part has no formula text: nothing is stored
        Computed,   // value holds the rounded unit weight
        Failed,     // the formula cannot give a value; error is the message for the screen
    };
    Status status = Status::NoFormula;
    double value = 0;
    QString error;
};

// CACALC_TANJYU without the datasets. values are VAL1..VAL8 of the part (variables 1..8 of the
// parser); each is read as money first, so it keeps at most four decimals, and a null counts as 0.
// keta is the formula's KETA (0 when null). The parser keeps the values and, unless the formula is
// empty, the compiled formula, as MP_TANJYU does.
Result compute(TMathsParser& parser, const QString& formula, const std::array<QVariant, 8>& values, int keta);

// The CDS_HINMEI field that takes a unit weight of the formula's unit ("kg/m" TANJYU_M, "kg/m2"
// TANJYU_M2, "kg/pcs" TANJYU_PCS); empty for any other unit, which stores nothing.
QString fieldForUnit(QStringView unit);

// Every way the unit of a cost item may spell kilogram, half and full width, and the squared signs.
inline constexpr std::array<QStringView, 18> KilogramSpellings = {
    u"kg", u"KG", u"Kg", u"kG", u"ｋｇ", u"ＫＧ", u"Ｋｇ", u"ｋＧ", u"ｋg",
    u"ｋG", u"Ｋg", u"ＫG", u"kｇ", u"kＧ", u"Kｇ", u"KＧ", u"㎏", u"㌔",
};

// CDS_SAIMOKUTANISetText: the value to store for a typed cost-item unit. Null for an empty text,
// "kg" for a spelling of kilogram, anything else exactly as typed ("t" stays "t").
QVariant costItemUnit(const QString& typed);

// HIN_NAME_SET_MASK: the edit mask of the part name. With the mask switch on and the part's cost item
// known (SAIMOKU_NAME not null), the cost item's HIN_NAME_MASK followed by ";1;_" (literals kept in
// the value, "_" for a blank); an empty result means no mask.
QString partNameMask(bool maskOn, bool costItemKnown, const QString& hinNameMask);

}  // namespace unitweight
