// The six sheets of the printed construction ledger. Each reads what the ledger screen handed over
// (its datasets' rows in view and its grids' columns) and appends its pages to the one report; an
// error anywhere leaves the sheet and ends the whole print (the host's one error path).
#include "Fap_syukei.h"

#include "Fpreview_vb.h"
#include "TXlsReport.h"
#include "ValueFormat.h"

#include <data/Rounding.h>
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
        // Figures of 0 stay empty, as the ledger's header shows them.
        for (const QString& f : amounts)
            if (const Money m = money(head(f + k)); !m.isNull() && m.raw() != 0)
                report().cell(u"**"_s + f).setValue(m);
        for (const QString& f : ratios)
            if (const Money m = ratio(money(head(f + k))); !m.isNull() && m.raw() != 0)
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
    auto f = [&](int row, const QString& name) { return field(s, ds, row, name); };
    auto put = [&](const QString& ph, int i, const QVariant& v) { report().cell(ph, 0, i * RowPitch).setValue(v); };
    auto putMoney = [&](const QString& ph, int i, const Money& m) {
        if (!m.isNull())
            report().cell(ph, 0, i * RowPitch).setValue(m);
    };
    int row = 0;
    for (int p = 1; p <= pages; ++p) {
        report().openPage(sheet, u"1"_s);
        report().setPageTexts(sheet, pageText(p, pages), dateCode());
        report().cell(u"**KOJI_NAME_STR"_s).setValue(PARAM_4);
        for (int i = 0; i < Rows; ++i) {
            if (row >= n) {
                report().cell(u"**SAIMOKU"_s, 0, i * RowPitch).setSetting614(22);
                put(u"**SAIMOKU"_s, i, u"合　　　　計"_s);
                for (const QString& t : {u"KINGAKU"_s, u"TAX"_s, u"KINGAKU_KOMI"_s})
                    putMoney(u"**"_s + t, i, money(field(CDS_DAITYO, "CDS_DAITYO", 0, u"MEISAI_"_s + t)).orZero());
                break;
            }
            put(u"**HAIFU_FLG"_s, i, text(f(row, u"HAIFU_FLG"_s)));
            putDate(report().cell(u"**D_DATE"_s, 0, i * RowPitch), f(row, u"NOHIN_DATE"_s));
            put(u"**GYOSYA"_s, i, text(f(row, u"GYOSYA_NAME_S"_s)));
            put(u"**KAMOKU"_s, i, text(f(row, u"KAMOKU_NAME"_s)));
            put(u"**H_KAMOKU"_s, i, text(f(row, u"HOJO_KAMOKU_NAME"_s)));
            put(u"**SAIMOKU"_s, i, text(f(row, u"SAIMOKU_NAME"_s)));
            if (const Money su = money(f(row, u"SU"_s)); !su.isNull())
                put(u"**SU"_s, i, printvalue::formatNumber(QVariant::fromValue(su), u",0.####"_s));
            put(u"**TANI"_s, i, text(f(row, u"TANI"_s)));
            if (const Money tanka = money(f(row, u"TANKA"_s)); !tanka.isNull())
                put(u"**TANKA"_s, i, printvalue::formatNumber(QVariant::fromValue(tanka), u",0.##"_s));
            putMoney(u"**KINGAKU"_s, i, money(f(row, u"KINGAKU"_s)));
            putMoney(u"**TAX"_s, i, money(f(row, u"TAX"_s)));
            putMoney(u"**KINGAKU_KOMI"_s, i, money(f(row, u"KINGAKU_KOMI"_s)));
            put(u"**K_NAME"_s, i, text(f(row, u"KOSYU_NAME"_s)));
            put(u"**N_GYOSYA"_s, i, text(f(row, u"NOHINSAKI_NAME"_s)));
            put(u"**BIKOU"_s, i, text(f(row, u"DENPYO_BIKOU"_s)));
            ++row;
        }
        report().closePage();
    }
}

// --- the column-block sheets: the grid's columns from the first printed one are cut into blocks of as
// many slots as the paper holds, 8 template columns apart; each block runs through all rows on its own
// pages, which carry "b　/　m" of the block.

struct TF_ap_syukei::BlockSheet {
    QString sizeKey;  // the paper value under the ledger's settings
    QString sheet;    // the A4 sheet; B4 adds "(B4)"
    int slotsA4 = 7;
    int slotsB4 = 15;
    int firstColumn = 1;
    const Sheet* grid = nullptr;
    const char* dataSet = "";
    // The headings besides the column titles, written on every page.
    std::function<void()> headings;
    // Whether a row is a total row, and its label cells (coloured and bold on total rows).
    std::function<bool(int row)> isTotal;
    QStringList labelCells;
    // The row's own cells at row offset y.
    std::function<void(int row, int y)> rowCells;
    // The value of grid column c of a row into cell.
    std::function<void(XlsCell cell, int row, const GridColumn& c)> slotValue;
};

void TF_ap_syukei::printBlocks(const BlockSheet& b)
{
    const Paper paper = PrintHost::paper(SETTINGS.value(b.sizeKey), b.sheet);
    const bool a4 = paper.name == A4Paper();
    const int slots = a4 ? b.slotsA4 : b.slotsB4;
    SetSheetName(paper.sheet);
    SetRowsPerPage(a4 ? 41 : 34);
    SetRowPitch(1);
    preview()->PAPER_NAME = paper.name;
    constexpr int Pitch = 8;
    const QList<GridColumn>& columns = b.grid->columns;
    const int printed = int(columns.size()) - b.firstColumn;
    const int blocks = printed > 0 ? (printed + slots - 1) / slots : 0;
    const int rows = int(b.grid->values.size());
    for (int block = 1; block <= blocks; ++block) {
        const int first = b.firstColumn + (block - 1) * slots;
        const int filled = std::min(slots, int(columns.size()) - first);
        writeHeadings = [&] {
            report().setPageTexts(SheetName, pageText(block, blocks), dateCode());
            b.headings();
            for (int s = 0; s < filled; ++s)
                report().cell(u"**TITLE"_s, s * Pitch, 0).setValue(QString(columns[first + s].caption).replace(u';', u'\n'));
        };
        beginFirstPage();
        for (int row = 0; row < rows; ++row) {
            breakPageIfFull();
            const int y = RowNo * RowPitch;
            if (b.isTotal(row)) {
                for (const QString& label : b.labelCells)
                    report().cell(label, 0, y).setSetting614(22);
                for (const QString& label : b.labelCells)
                    report().cell(label, 0, y).setColor(totalColour());
                for (int s = 0; s < slots; ++s)
                    report().cell(u"**KIN"_s, s * Pitch, y).setColor(totalColour());
            }
            b.rowCells(row, y);
            for (int s = 0; s < filled; ++s)
                b.slotValue(report().cell(u"**KIN"_s, s * Pitch, y), row, columns[first + s]);
            SetRowNo(RowNo + 1);
        }
        report().closePage();
        writeHeadings = nullptr;
    }
}

namespace {

// Whole amounts, halves away from zero; 0 stays empty.
void wholeAmount(XlsCell cell, const QVariant& v)
{
    const std::optional<double> d = printvalue::number(v);
    if (!d)
        return;
    const Money m = rounding::Roundoff(static_cast<long double>(money(v).toLongDouble()));
    if (m.raw() != 0)
        cell.setValue(m);
}

}  // namespace

void TF_ap_syukei::A_DAITYO_KExecute()
{
    BlockSheet b;
    b.sizeKey = u"PrintSize_daityo_k"_s;
    b.sheet = u"科目別原価推移"_s;
    b.slotsA4 = 7;
    b.slotsB4 = 15;
    b.grid = &DAITYO_GRID_K;
    b.dataSet = "CDS_KAMOKU_GENKA";
    b.labelCells = {u"**HIN_NAME"_s};
    const QString heading = PARAM_1;
    const Sheet& g = *b.grid;
    b.headings = [this, heading, &g] {
        report().cell(u"**KOJI_NAME_STR"_s).setValue(heading);
        report().cell(u"**TAX_KUBUN"_s).setValue(text(field(CDS_DAITYO, "CDS_DAITYO", 0, u"TAX_FLG"_s)));
        report().cell(u"**HIN_TITLE"_s).setValue(g.columns.value(0).caption);
    };
    b.isTotal = [&g](int row) { return integer(field(g, "CDS_KAMOKU_GENKA", row, u"SORT_ID"_s)) >= 3; };
    b.rowCells = [this, &g](int row, int y) {
        report().cell(u"**HIN_NAME"_s, 0, y).setValue(text(field(g, "CDS_KAMOKU_GENKA", row, g.columns.value(0).fieldName)));
    };
    b.slotValue = [&g](XlsCell cell, int row, const GridColumn& c) { wholeAmount(cell, field(g, "CDS_KAMOKU_GENKA", row, c.fieldName)); };
    printBlocks(b);
}

void TF_ap_syukei::A_DAITYO_GExecute()
{
    BlockSheet b;
    b.sizeKey = u"PrintSize_daityo_g"_s;
    b.sheet = u"仕入先別原価推移"_s;
    b.slotsA4 = 8;
    b.slotsB4 = 15;
    b.grid = &DAITYO_GRID_G;
    b.dataSet = "CDS_GYOSYA_GENKA";
    b.labelCells = {u"**HIN_NAME"_s};
    const QString heading = PARAM_2;
    const Sheet& g = *b.grid;
    b.headings = [this, heading, &g] {
        report().cell(u"**KOJI_NAME_STR"_s).setValue(heading);
        report().cell(u"**TAX_KUBUN"_s).setValue(text(field(CDS_DAITYO, "CDS_DAITYO", 0, u"TAX_FLG"_s)));
        report().cell(u"**HIN_TITLE"_s).setValue(g.columns.value(0).caption);
    };
    b.isTotal = [&g](int row) { return integer(field(g, "CDS_GYOSYA_GENKA", row, u"SORT_ID"_s)) >= 2; };
    b.rowCells = [this, &g](int row, int y) {
        report().cell(u"**HIN_NAME"_s, 0, y).setValue(text(field(g, "CDS_GYOSYA_GENKA", row, g.columns.value(0).fieldName)));
    };
    b.slotValue = [&g](XlsCell cell, int row, const GridColumn& c) { wholeAmount(cell, field(g, "CDS_GYOSYA_GENKA", row, c.fieldName)); };
    printBlocks(b);
}

void TF_ap_syukei::A_DAITYO_ZExecute()
{
    BlockSheet b;
    b.sizeKey = u"PrintSize_daityo_z"_s;
    b.sheet = u"材料集計"_s;
    b.slotsA4 = 7;
    b.slotsB4 = 15;
    b.grid = &DAITYO_GRID_Z;
    b.dataSet = "CDS_ZAIRYO";
    b.labelCells = {u"**SAIMOKU_NAME"_s};
    const QString heading = PARAM_3;
    const Sheet& g = *b.grid;
    b.headings = [this, heading] {
        report().cell(u"**KOJI_NAME_STR"_s).setValue(heading);
        report().cell(u"**TAX_KUBUN"_s).setValue(text(field(CDS_DAITYO, "CDS_DAITYO", 0, u"TAX_FLG"_s)));
    };
    b.isTotal = [&g](int row) {
        return integer(field(g, "CDS_ZAIRYO", row, u"SORT_ID"_s)) >= 1 || integer(field(g, "CDS_ZAIRYO", row, u"TANI_SORT_ID"_s)) >= 1;
    };
    b.rowCells = [this, &g](int row, int y) {
        report().cell(u"**SAIMOKU_NAME"_s, 0, y).setValue(text(field(g, "CDS_ZAIRYO", row, u"SAIMOKU_NAME"_s)));
    };
    b.slotValue = [&g](XlsCell cell, int row, const GridColumn& c) {
        const QVariant v = field(g, "CDS_ZAIRYO", row, c.fieldName);
        // The unit is text, centred bold like the labels, written even when empty.
        if (c.fieldName == u"TANI") {
            cell.setSetting614(22);
            cell.setValue(text(v));
            return;
        }
        wholeAmount(cell, v);
    };
    printBlocks(b);
}

void TF_ap_syukei::A_DAITYO_NExecute()
{
    BlockSheet b;
    b.sizeKey = u"PrintSize_daityo_n"_s;
    b.sheet = u"請求・入金明細"_s;
    b.slotsA4 = 6;
    b.slotsB4 = 14;
    b.firstColumn = 3;
    b.grid = &DAITYO_GRID_N;
    b.dataSet = "CDS_KOJI_SEIKYU_MEISAI";
    b.labelCells = {u"**SEIKYU_DATE"_s, u"**K_NAME"_s, u"**K_KUBUN"_s};
    const Sheet& g = *b.grid;
    const char* ds = "CDS_KOJI_SEIKYU_MEISAI";
    b.headings = [this] {
        report().cell(u"**KOJI_NAME_STR"_s).setValue(text(field(CDS_DAITYO, "CDS_DAITYO", 0, u"KOJI_CD"_s)) + u"　"_s +
                                                    text(field(CDS_DAITYO, "CDS_DAITYO", 0, u"KOJI_NAME_STR"_s)));
        report().cell(u"**TAX_KUBUN"_s).setValue(text(field(CDS_DAITYO, "CDS_DAITYO", 0, u"TAX_FLG"_s)));
    };
    b.isTotal = [&g, ds](int row) { return integer(field(g, ds, row, u"SORT_ID"_s)) >= 3; };
    b.rowCells = [this, &g, ds](int row, int y) {
        const QVariant d = field(g, ds, row, u"SEIKYU_DATE"_s);
        report().cell(u"**SEIKYU_DATE"_s, 0, y).setValue(printvalue::isNull(d) ? QString() : d.toDate().toString(u"yyyy/MM/dd"_s));
        report().cell(u"**K_NAME"_s, 0, y).setValue(text(field(g, ds, row, u"K_NAME"_s)));
        report().cell(u"**K_KUBUN"_s, 0, y).setValue(text(field(g, ds, row, u"K_KUBUN"_s)));
    };
    b.slotValue = [&g, ds](XlsCell cell, int row, const GridColumn& c) {
        const QVariant v = field(g, ds, row, c.fieldName);
        if (c.fieldName == u"K_BIKOU") {
            cell.setValue(text(v));
            return;
        }
        // Amounts as they are, not rounded; 0 stays empty.
        if (const Money m = money(v); !m.isNull() && m.raw() != 0)
            cell.setValue(m);
    };
    printBlocks(b);
}
