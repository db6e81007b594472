#pragma once
// The cell styles of one report: the template's cellXfs first, in their order (so that indices in the
// template's own XML stay right), then the styles that writes derived from them. Reads and writes
// xl/styles.xml; throws std::runtime_error on XML it cannot read.
#include "XlsxModel.h"

#include <QHash>

#include <string>
#include <unordered_map>
#include <vector>

namespace xlsx {

class StyleTable {
public:
    StyleTable();  // one default style

    // Replaces the table with the styles of a styles.xml part.
    void read(const std::string& xml);
    std::string write() const;
    // Replaces the table with the one style of a workbook without template.
    void reset(const CellStyle& normal);

    int count() const { return int(styles_.size()); }
    const CellStyle& at(int index) const;
    // The index of a style equal to s, added when there is none yet.
    int intern(const CellStyle& s);

    // A change a write makes to a cell's style: cached per (style, change) so that a report that colours
    // thousands of cells derives each new style once.
    enum class Change : quint8 { NumberFormat, Fill, Bold, BoldCentred, Indent, Wrap, DateFormat };
    int derive(int base, Change change, quint32 argb = 0, const QString& numFmt = {});

private:
    // A derivation as cached: asked once a cell for dates and wrapped texts, so kept cheap to look up.
    struct Derivation {
        int base = 0;
        Change change = Change::NumberFormat;
        quint32 argb = 0;
        QString numFmt;
        bool operator==(const Derivation&) const = default;
        friend size_t qHash(const Derivation& d, size_t seed = 0)
        {
            return qHashMulti(seed, d.base, int(d.change), d.argb, d.numFmt);
        }
    };

    std::vector<CellStyle> styles_;
    std::unordered_map<std::string, int> index_;
    QHash<Derivation, int> derived_;
    std::string dxfsXml_;  // differential formats of conditional formatting, kept as they are
    Font defaultFont_;
};

// Format codes of the built-in number formats that do not depend on the locale ("" for others).
QString builtinFormatCode(int id);
int builtinFormatId(const QString& code);  // -1 when the code is not built in

}  // namespace xlsx
