// The six sheets of the printed construction ledger. Each reads what the ledger screen handed over
// (its datasets' rows in view and its grids' columns) and appends its pages to the one report; an
// error anywhere leaves the sheet and ends the whole print (the host's one error path).
#include "Fap_syukei.h"

#include "ColumnBlockPrinter.h"
#include "Fpreview_vb.h"
#include "ValueFormat.h"
#include "xlsx/TXlsReport.h"

#include <platform/Money.h>

#include <QDateTime>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

using Sheet = PrintRequest::Sheet;

const QString SummaryCode = u"黑黑黑黑黑"_s;

QString pageText(int page, int pages)
{
    return u"%1　/　%2"_s.arg(page).arg(pages);
}

const QString& dateCode()
{
    static const QString t = u"&D 作成"_s;
    return t;
}

// The value of a field; a field the dataset does not have is an error naming it.
QVariant field(const Sheet& s, const char* dataSet, int row, const QString& name)
{
    const int i = s.fieldIndex(name);
    if (i < 0)
        throw XlsReportError(u"%1 に項目 %2 がありません。"_s.arg(QString::fromLatin1(dataSet), name));
    return row >= 0 && row < s.values.size() ? s.values[row].value(i) : QVariant();
}

// An amount as the field holds it, to four decimals; null when the field holds none.
Money money(const QVariant& v)
{
    if (printvalue::isNull(v))
        return Money();
    if (v.metaType() == QMetaType::fromType<Money>())
        return v.value<Money>();
    const std::optional<double> d = printvalue::number(v);
    return d ? Money(*d) : Money();
}

// A percentage as a fraction: ÷ 100, kept to four decimals with halves to even.
Money ratio(const Money& percent)
{
    if (percent.isNull())
        return Money();
    const qint64 raw = percent.raw();
    qint64 q = raw / 100;
    const qint64 r = raw % 100;
    if (std::abs(r) > 50 || (std::abs(r) == 50 && q % 2 != 0))
        q += raw < 0 ? -1 : 1;
    return Money::fromRaw(q);
}

QString text(const QVariant& v)
{
    return printvalue::isNull(v) ? QString() : v.toString();
}

int integer(const QVariant& v)
{
    return printvalue::isNull(v) ? 0 : v.toInt();
}

void putDate(XlsCell c, const QVariant& v)
{
    if (printvalue::isNull(v))
        return;
    if (v.typeId() == QMetaType::QDate)
        c.setValue(v.toDate());
    else
        c.setValue(v.toDateTime());
}

}  // namespace

// --- 基本情報: the ledger header on every page, the contracts (11 a page) and the work types (17 a page)

void TF_ap_syukei::A_DAITYO_BExecute()
{
    const QString sheet = u"基本情報"_s;
    SetSheetName(sheet);
    preview()->PAPER_NAME = A4Paper();
    constexpr int ContractRows = 11, WorkTypeRows = 17;
    const int contracts = int(CDS_KOJI_SEIKYU.values.size());
    const int workTypes = int(CDS_KOSYU_GENKA.values.size());
    const int pages = std::max((contracts + ContractRows - 1) / ContractRows, (workTypes + WorkTypeRows - 1) / WorkTypeRows);
    if (pages == 0)
        return;
    const QString& k = KOMI_SUFFIX;
    auto head = [&](const QString& name) { return field(CDS_DAITYO, "CDS_DAITYO", 0, name); };
    static const QStringList texts = {u"TAX_FLG"_s, u"KOJI_CD"_s, u"JYUTYU_KUBUN"_s, u"HAIFU_FLG"_s, u"KOJI_NAME_STR"_s,
                                      u"KOJI_BASYO_STR"_s, u"CUST_NAME_S"_s, u"KOJI_KUBUN_NAME1"_s, u"TYUMONSYA_KUBUN_NAME"_s,
                                      u"EIGYO_NAME"_s, u"TANTO_NAME"_s, u"GIJYUTSUSYA_NAME"_s, u"KANSEI"_s, u"JV"_s,
                                      u"KOJI_BIKOU"_s};
    static const QStringList amounts = {u"KEIYAKU"_s, u"SEIKYU"_s, u"NYUKIN"_s, u"NEBIKI"_s, u"YOSAN"_s, u"GENKA"_s,
                                        u"K_RIEKI"_s, u"S_RIEKI"_s, u"MISYU"_s, u"MISEIKYU"_s};
    static const QStringList ratios = {u"K_RIEKI_RITSU"_s, u"S_RIEKI_RITSU"_s};
    auto headerCells = [&] {
        for (const QString& f : texts) {
            // TAX_FLG prints as the tax mode, KOJI_FLG holds the order kind.
            const QString ph = f == u"TAX_FLG" ? u"**TAX_KUBUN"_s : f == u"JYUTYU_KUBUN" ? u"**KOJI_FLG"_s : u"**"_s + f;
            report().cell(ph).setValue(text(head(f)));
        }
        putDate(report().cell(u"**KOKI_S"_s), head(u"KOKI_S"_s));
        putDate(report().cell(u"**KOKI_E"_s), head(u"KOKI_E"_s));
        // Every figure the field holds is written, 0 included; the sheet's number formats leave a 0
        // blank, as the ledger's screen shows it.
        for (const QString& f : amounts)
            if (const Money m = money(head(f + k)); !m.isNull())
                report().cell(u"**"_s + f).setValue(m);
        for (const QString& f : ratios)
            if (const Money m = ratio(money(head(f + k))); !m.isNull())
                report().cell(u"**"_s + f).setValue(m);
    };
    auto amountCell = [&](const Sheet& s, const char* ds, int row, const QString& ph, const QString& f, int r) {
        if (const Money m = money(field(s, ds, row, f + k)); !m.isNull())
            report().cell(ph, 0, r * RowPitch).setValue(m);
    };
    int contract = 0, workType = 0;
    for (int p = 1; p <= pages; ++p) {
        report().openPage(sheet, u"1"_s);
        report().setPageTexts(sheet, pageText(p, pages), dateCode());
        headerCells();
        for (int r = 0; r < ContractRows && contract < contracts; ++r, ++contract) {
            const Sheet& s = CDS_KOJI_SEIKYU;
            const char* ds = "CDS_KOJI_SEIKYU";
            if (text(field(s, ds, contract, u"K_CD"_s)) == SummaryCode)
                report().cell(u"**K_NAME_K"_s, 0, r * RowPitch).setSetting614(22);
            report().cell(u"**K_NAME_K"_s, 0, r * RowPitch).setValue(text(field(s, ds, contract, u"K_NAME"_s)));
            report().cell(u"**K_KUBUN_K"_s, 0, r * RowPitch).setValue(text(field(s, ds, contract, u"K_KUBUN"_s)));
            amountCell(s, ds, contract, u"**KEIYAKU_K"_s, u"KEIYAKU"_s, r);
            amountCell(s, ds, contract, u"**SEIKYU_K"_s, u"SEIKYU"_s, r);
            amountCell(s, ds, contract, u"**NYUKIN_K"_s, u"NYUKIN"_s, r);
            amountCell(s, ds, contract, u"**NEBIKI_K"_s, u"NEBIKI"_s, r);
            amountCell(s, ds, contract, u"**MI_SEIKYU_K"_s, u"MI_SEIKYU"_s, r);
            amountCell(s, ds, contract, u"**MI_NYUKIN_K"_s, u"MI_NYUKIN"_s, r);
            report().cell(u"**K_BIKOU"_s, 0, r * RowPitch).setValue(text(field(s, ds, contract, u"K_BIKOU"_s)));
        }
        for (int r = 0; r < WorkTypeRows && workType < workTypes; ++r, ++workType) {
            const Sheet& s = CDS_KOSYU_GENKA;
            const char* ds = "CDS_KOSYU_GENKA";
            if (integer(field(s, ds, workType, u"SORT_ID"_s)) == 2)
                report().cell(u"**KOSYU_NAME_S"_s, 0, r * RowPitch).setSetting614(22);
            report().cell(u"**K_NAME_S"_s, 0, r * RowPitch).setValue(text(field(s, ds, workType, u"K_NAME"_s)));
            report().cell(u"**KOSYU_NAME_S"_s, 0, r * RowPitch).setValue(text(field(s, ds, workType, u"KOSYU_NAME"_s)));
            amountCell(s, ds, workType, u"**YOSAN_S"_s, u"YOSAN"_s, r);
            amountCell(s, ds, workType, u"**G410_S"_s, u"G410"_s, r);
            amountCell(s, ds, workType, u"**G420_S"_s, u"G420"_s, r);
            amountCell(s, ds, workType, u"**G430_S"_s, u"G430"_s, r);
            amountCell(s, ds, workType, u"**G450_S"_s, u"G450"_s, r);
            amountCell(s, ds, workType, u"**GENKA_S"_s, u"GENKA"_s, r);
            if (const Money m = ratio(money(field(s, ds, workType, u"YOSAN_HI"_s + k))); !m.isNull())
                report().cell(u"**YOSAN_HI_S"_s, 0, r * RowPitch).setValue(m);
        }
        report().closePage();
    }
}

// --- 原価明細: the cost lines in view, 17 a page two template rows apart, and their total

void TF_ap_syukei::A_DAITYO_MExecute()
{
    const QString sheet = u"原価明細"_s;
    SetSheetName(sheet);
    SetRowPitch(2);
    preview()->PAPER_NAME = A4Paper();
    constexpr int Rows = 17;
    const Sheet& s = CDS_GENKA_MEISAI;
    const char* ds = "CDS_GENKA_MEISAI";
    const int n = int(s.values.size());
    // Room for the total row after the last line.
    const int pages = (n + 1 + Rows - 1) / Rows;
    preview()->PAGE_COUNT += pages;
    // The line's cells and how each is written; the fields are looked up once, not per line.
    enum class Kind { Text, Date, Quantity, UnitPrice, Amount };
    struct LineCell {
        QString placeholder;
        QString field;
        Kind kind;
        int index = -1;
    };
    QList<LineCell> cells = {{u"**HAIFU_FLG"_s, u"HAIFU_FLG"_s, Kind::Text},        {u"**D_DATE"_s, u"NOHIN_DATE"_s, Kind::Date},
                             {u"**GYOSYA"_s, u"GYOSYA_NAME_S"_s, Kind::Text},       {u"**KAMOKU"_s, u"KAMOKU_NAME"_s, Kind::Text},
                             {u"**H_KAMOKU"_s, u"HOJO_KAMOKU_NAME"_s, Kind::Text},  {u"**SAIMOKU"_s, u"SAIMOKU_NAME"_s, Kind::Text},
                             {u"**SU"_s, u"SU"_s, Kind::Quantity},                  {u"**TANI"_s, u"TANI"_s, Kind::Text},
                             {u"**TANKA"_s, u"TANKA"_s, Kind::UnitPrice},           {u"**KINGAKU"_s, u"KINGAKU"_s, Kind::Amount},
                             {u"**TAX"_s, u"TAX"_s, Kind::Amount},                  {u"**KINGAKU_KOMI"_s, u"KINGAKU_KOMI"_s, Kind::Amount},
                             {u"**K_NAME"_s, u"KOSYU_NAME"_s, Kind::Text},          {u"**N_GYOSYA"_s, u"NOHINSAKI_NAME"_s, Kind::Text},
                             {u"**BIKOU"_s, u"DENPYO_BIKOU"_s, Kind::Text}};
    if (n > 0)
        for (LineCell& c : cells) {
            c.index = s.fieldIndex(c.field);
            if (c.index < 0)
                field(s, ds, 0, c.field);  // names the missing field
        }
    int row = 0;
    for (int p = 1; p <= pages; ++p) {
        report().openPage(sheet, u"1"_s);
        report().setPageTexts(sheet, pageText(p, pages), dateCode());
        report().cell(u"**KOJI_NAME_STR"_s).setValue(PARAM_4);
        for (int i = 0; i < Rows; ++i) {
            const int y = i * RowPitch;
            if (row >= n) {
                report().cell(u"**SAIMOKU"_s, 0, y).setSetting614(22);
                report().cell(u"**SAIMOKU"_s, 0, y).setValue(u"合　　　　計"_s);
                for (const QString& t : {u"KINGAKU"_s, u"TAX"_s, u"KINGAKU_KOMI"_s})
                    report().cell(u"**"_s + t, 0, y).setValue(money(field(CDS_DAITYO, "CDS_DAITYO", 0, u"MEISAI_"_s + t)).orZero());
                break;
            }
            const QVariantList& line = s.values[row];
            for (const LineCell& c : cells) {
                const QVariant v = line.value(c.index);
                switch (c.kind) {
                case Kind::Text:
                    report().cell(c.placeholder, 0, y).setValue(text(v));
                    break;
                case Kind::Date:
                    putDate(report().cell(c.placeholder, 0, y), v);
                    break;
                case Kind::Quantity:
                case Kind::UnitPrice:
                    // Read at four decimals, then shown with separators and without trailing zeros.
                    if (const Money m = money(v); !m.isNull())
                        report().cell(c.placeholder, 0, y)
                            .setValue(printvalue::formatNumber(QVariant::fromValue(m), c.kind == Kind::Quantity ? u",0.####"_s : u",0.##"_s));
                    break;
                case Kind::Amount:
                    if (const Money m = money(v); !m.isNull())
                        report().cell(c.placeholder, 0, y).setValue(m);
                    break;
                }
            }
            ++row;
        }
        report().closePage();
    }
}

// --- the column-block sheets: the grid's columns from the first printed one in blocks of as many
// slots as the paper holds, 8 template columns apart, on ColumnBlockPrinter; each page carries its
// block's "b　/　m".

namespace {

using Printer = ColumnBlockPrinter;

// A ledger grid as the printer reads it: every column the grid has, the values of its dataset's rows
// in view (amounts read at four decimals, as the dataset holds them); a field the rows lack is an
// error naming it.
Printer::Source sourceOf(const Sheet& g, const char* dataSet)
{
    Printer::Source s;
    s.columns = g.columns;
    s.rowCount = int(g.values.size());
    QList<int> indexes;
    for (const GridColumn& c : g.columns)
        indexes << g.fieldIndex(c.fieldName);
    s.value = [&g, dataSet, indexes](int row, int column) -> QVariant {
        const int i = indexes.value(column, -1);
        if (i < 0)
            return field(g, dataSet, row, g.columns.value(column).fieldName);
        const QVariant v = g.values[row].value(i);
        if (v.typeId() == QMetaType::QString || printvalue::isNull(v))
            return v;
        const Money m = money(v);
        return m.isNull() ? v : QVariant(m.toDouble());
    };
    s.text = [&g](int row, int column) { return g.rows.value(row).value(column); };
    s.field = [&g, dataSet](int row, const QString& name) { return field(g, dataSet, row, name); };
    return s;
}

// The paper of each sheet, the pages' block text, titles on two lines at ";".
Printer blockPrinter(PaperSize size, const QString& sheet, int slotsA4, int slotsB4, int firstColumn)
{
    Printer p;
    p.choose(size, sheet, Printer::Layout{41, slotsA4, 8}, Printer::Layout{34, slotsB4, 8});
    p.firstColumn = firstColumn;
    p.titleLines = true;
    p.pageStart = [](PrintHost& host, const Printer::Block& b) {
        host.report().setPageTexts(host.SheetName, pageText(b.index + 1, b.count), dateCode());
    };
    return p;
}

Printer::TotalTest sortIdAtLeast(int id)
{
    return [id](const Printer::Source& s, int row) { return integer(s.field(row, u"SORT_ID"_s)) >= id; };
}

}  // namespace

void TF_ap_syukei::printMonthly(const QString& sizeKey, const QString& sheet, int slotsA4, int param, const Sheet& grid,
                                const char* dataSet, int totalFrom)
{
    Printer p = blockPrinter(PAPERS.value(sizeKey, PaperSize::B4), sheet, slotsA4, 15, 1);
    const QString tax = text(field(CDS_DAITYO, "CDS_DAITYO", 0, u"TAX_FLG"_s));
    p.headings = {{u"**KOJI_NAME_STR"_s, param}, {u"**TAX_KUBUN"_s, 0, -1, tax}, {u"**HIN_TITLE"_s, 0, 0}};
    // The row name: the field of the grid's first column.
    p.fixed = {{u"**HIN_NAME"_s, QString(), RowReport::Put::Text, false, 0}};
    p.isTotal = sortIdAtLeast(totalFrom);
    p.totalBold = u"**HIN_NAME"_s;
    p.totalColoured = {u"**HIN_NAME"_s};
    p.value = Printer::Value::WholeNumber;
    p.fill(*this, sourceOf(grid, dataSet));
}

void TF_ap_syukei::A_DAITYO_KExecute()
{
    printMonthly(u"PrintSize_daityo_k"_s, u"科目別原価推移"_s, 7, 1, DAITYO_GRID_K, "CDS_KAMOKU_GENKA", 3);
}

void TF_ap_syukei::A_DAITYO_GExecute()
{
    printMonthly(u"PrintSize_daityo_g"_s, u"仕入先別原価推移"_s, 8, 2, DAITYO_GRID_G, "CDS_GYOSYA_GENKA", 2);
}

void TF_ap_syukei::A_DAITYO_ZExecute()
{
    Printer p = blockPrinter(PAPERS.value(u"PrintSize_daityo_z"_s, PaperSize::B4), u"材料集計"_s, 7, 15, 1);
    const QString tax = text(field(CDS_DAITYO, "CDS_DAITYO", 0, u"TAX_FLG"_s));
    p.headings = {{u"**KOJI_NAME_STR"_s, 3}, {u"**TAX_KUBUN"_s, 0, -1, tax}};
    p.fixed = {{u"**SAIMOKU_NAME"_s, u"SAIMOKU_NAME"_s, RowReport::Put::Text}};
    p.isTotal = [](const Printer::Source& s, int row) {
        return integer(s.field(row, u"SORT_ID"_s)) >= 1 || integer(s.field(row, u"TANI_SORT_ID"_s)) >= 1;
    };
    p.totalBold = u"**SAIMOKU_NAME"_s;
    p.totalColoured = {u"**SAIMOKU_NAME"_s};
    p.value = Printer::Value::WholeNumber;
    // The unit is text, set apart like the labels, written even when empty.
    p.slotWriter = [](XlsCell& cell, const Printer::Source& s, int row, int column) {
        if (s.columns[column].fieldName != u"TANI")
            return false;
        cell.setSetting614(22);
        cell.setValue(text(s.value(row, column)));
        return true;
    };
    p.fill(*this, sourceOf(DAITYO_GRID_Z, "CDS_ZAIRYO"));
}

void TF_ap_syukei::A_DAITYO_NExecute()
{
    Printer p = blockPrinter(PAPERS.value(u"PrintSize_daityo_n"_s, PaperSize::B4), u"請求・入金明細"_s, 6, 14, 3);
    auto head = [this](const QString& name) { return text(field(CDS_DAITYO, "CDS_DAITYO", 0, name)); };
    p.headings = {{u"**KOJI_NAME_STR"_s, 0, -1, head(u"KOJI_CD"_s) + u"　"_s + head(u"KOJI_NAME_STR"_s)},
                  {u"**TAX_KUBUN"_s, 0, -1, head(u"TAX_FLG"_s)}};
    // Columns 0 to 2 print from their fields; the date as its short text.
    p.fixed = {{u"**SEIKYU_DATE"_s, u"SEIKYU_DATE"_s, RowReport::Put::Text},
               {u"**K_NAME"_s, u"K_NAME"_s, RowReport::Put::Text},
               {u"**K_KUBUN"_s, u"K_KUBUN"_s, RowReport::Put::Text}};
    p.isTotal = sortIdAtLeast(3);
    p.totalBold = u"**SEIKYU_DATE"_s;
    p.totalBoldCells = {u"**K_NAME"_s, u"**K_KUBUN"_s};
    p.totalColoured = {u"**SEIKYU_DATE"_s, u"**K_NAME"_s, u"**K_KUBUN"_s};
    // Amounts as they are, not rounded; 0 stays empty. The remark is text on every row.
    p.value = Printer::Value::NonZero;
    p.slotWriter = [](XlsCell& cell, const Printer::Source& s, int row, int column) {
        if (s.columns[column].fieldName != u"K_BIKOU")
            return false;
        cell.setValue(text(s.value(row, column)));
        return true;
    };
    Printer::Source source = sourceOf(DAITYO_GRID_N, "CDS_KOJI_SEIKYU_MEISAI");
    source.field = [g = &DAITYO_GRID_N](int row, const QString& name) -> QVariant {
        const QVariant v = field(*g, "CDS_KOJI_SEIKYU_MEISAI", row, name);
        if (name != u"SEIKYU_DATE")
            return v;
        return printvalue::isNull(v) ? QString() : v.toDate().toString(u"yyyy/MM/dd"_s);
    };
    p.fill(*this, source);
}
