/*
 * Writes the invoice held in the host's request into report pages, placeholder cell by placeholder
 * cell. Both fill functions name the sheet and paper, open a page, write the heading from the
 * record and set SlipNo before calling SEIKYUSYO_KAISYA, which prints it. fillGeneral then walks
 * the request's rows with the host's RowNo as cursor, turning pages as it goes, and ends with
 * three closing rows; fillProgress stays on one page. The helpers at the top decide what null
 * values, missing fields and the tax-rate flag do to a cell.
 */
#include "InvoiceSlips.h"

#include "Fap_uriage.h"
#include "Fpreview_vb.h"
#include "ValueFormat.h"
#include "xlsx/TXlsReport.h"

#include <QDate>
#include <QDateTime>

using namespace Qt::StringLiterals;

namespace {

// Used as the index of the last row, not as a count, so a page takes 21 rows.
constexpr int SlipLinesPerPage = 20;  // rows 0 to 20
constexpr int SlipShadedCells = 122;
constexpr qint64 SlipShade = 0x11000000;

const QString SlipSubtotal = u"【小　　　　　計】"_s;
const QString SlipBilled = u"【請　求　金　額】"_s;
const QString SlipTax = u"【消　　費　　税】"_s;
const QString SlipTotal = u"【税　込　合　計】"_s;

// Scans the record because the map's own lookup is case-sensitive. The first match in key order
// wins, and an absent name gives an invalid QVariant.
QVariant slipField(const TF_ap_uriage& host, const QString& name)
{
    const QVariantMap& r = host.request().record;
    for (auto it = r.constBegin(); it != r.constEnd(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value();
    return {};
}

QString slipText(const TF_ap_uriage& host, const QString& name)
{
    const QVariant v = slipField(host, name);
    return printvalue::isNull(v) ? QString() : v.toString();
}

double slipAmountOr0(const QVariant& v)
{
    return printvalue::number(v).value_or(0);
}

bool slipTaxRateShown(const TF_ap_uriage& host)
{
    // Any text but True, a missing flag included, leaves the rate off.
    return host.request().flags.value(u"SeikyuTaxRitsuOutFlg"_s) == u"True";
}

// "10% 対象", "8.5% 対象".
QString slipTaxRateText(const TF_ap_uriage& host)
{
    return printvalue::plainDecimal(slipField(host, u"TAX_RITSU"_s)) + u"% 対象"_s;
}

void slipPutDate(TXlsReport& report, const QString& cell, int y, const QVariant& v)
{
    // The cell receives a QDate, not text; an invalid date leaves it untouched.
    if (const QDate d = printvalue::date(v); d.isValid())
        report.cell(cell, 0, y).setValue(d);
}

// "#,0" of a value that is there; nothing for null.
void slipPutWhole(TXlsReport& report, const QString& cell, const QVariant& v)
{
    if (!printvalue::isNull(v))
        report.cell(cell, 0, 0).setValue(printvalue::formatNumber(v, u"#,0"_s));
}

QString slipAddressee(const TF_ap_uriage& host)
{
    return slipText(host, u"S_SAKI1"_s) + u"　"_s + slipText(host, u"KEISYO"_s);
}

}  // namespace

namespace InvoiceSlips {

// Needs an open page and SlipNo already set. The id is checked before the first cell is written;
// id 12 on the second page gives "12 - 2".
void SEIKYUSYO_KAISYA(TF_ap_uriage& host)
{
    TXlsReport& report = host.report();
    const QVariant id = slipField(host, u"SEIKYU_ID"_s);
    const auto number = printvalue::idNumber(id);
    if (!number)
        throw XlsReportError(u"請求書番号「%1」は数値ではありません。"_s.arg(printvalue::isNull(id) ? QString() : id.toString()));
    report.cell(u"**SEIKYU_NO"_s, 0, 0).setValue(u"%1 - %2"_s.arg(*number).arg(host.SlipNo));
    report.cell(u"**KAISYA_NAME"_s, 0, 0).setValue(slipText(host, u"KAISYA_NAME"_s));
    report.cell(u"**JISYA_DATA"_s, 0, 0).setValue(slipText(host, u"JISYA_DATA"_s));
}

void fillGeneral(TF_ap_uriage& host)
{
    TXlsReport& report = host.report();
    const PrintRequest& lines = host.request();
    const QString emphasis = lines.flags.value(u"SEIKYU_SYOKEI"_s);
    host.SetSheetName(u"請求書・一般"_s);
    host.preview()->PAPER_NAME = PrintHost::A4Paper();
    host.SetRowsPerPage(SlipLinesPerPage);
    host.SetRowPitch(1);

    report.openPage(host.SheetName, u"1"_s);
    slipPutDate(report, u"**SEIKYU_DATE"_s, 0, slipField(host, u"SEIKYU_DATE"_s));
    report.cell(u"**S_SAKI1"_s, 0, 0).setValue(slipAddressee(host));
    report.cell(u"**S_SAKI2"_s, 0, 0).setValue(slipText(host, u"S_SAKI2"_s));
    report.cell(u"**KOJIMEI"_s, 0, 0).setValue(slipText(host, u"KOJIMEI"_s));
    // The total goes in as a number and null becomes 0, unlike the line amounts below, which are
    // formatted text and left out at zero.
    report.cell(u"**S_GOKEI"_s, 0, 0).setValue(slipAmountOr0(slipField(host, u"G_S_GOKEI"_s)));
    report.cell(u"**BIKOU"_s, 0, 0).setValue(u"\r\n"_s + slipText(host, u"BIKOU1"_s));
    host.SetSlipNo(1);
    SEIKYUSYO_KAISYA(host);

    // Later pages carry the company block and lines only.
    auto breakIfFull = [&] {
        // Asked before each row rather than after it, so a page filled to row 20 brings no empty
        // page behind it when nothing follows.
        if (host.RowNo <= host.RowsPerPage)
            return;
        report.closePage();
        // PAGE_COUNT grows for follow-on pages only; the first page is not counted here.
        host.preview()->PAGE_COUNT += 1;
        report.openPage(host.SheetName, u"1"_s);
        host.SetSlipNo(host.SlipNo + 1);
        SEIKYUSYO_KAISYA(host);
        host.SetRowNo(0);
    };
    auto emphasise = [&](int y) {
        if (emphasis == u"網掛け")
            for (int x = 0; x < SlipShadedCells; ++x)
                report.cell(u"**MEISAI_DATE"_s, x, y).setSetting612(SlipShade);
        // Set whatever the emphasis flag says; only the shading above depends on 網掛け.
        report.cell(u"**HINMEI"_s, 0, y).setSetting614(23);
    };

    host.SetRowNo(0);
    double running = 0;
    for (int row = 0; row < lines.values.size(); ++row) {
        breakIfFull();
        // Taken after breakIfFull, which may have put RowNo back to 0.
        const int y = host.RowNo * host.RowPitch;
        auto v = [&](const QString& f) { return lines.value(row, f); };
        // For a flagged row only the sum gathered since the last one is printed, not its own
        // fields. Lines of 1,000 and 2,500 give 3,500, and the sum starts again at 0.
        if (printvalue::number(v(u"SYOKEI_FLG"_s)) == std::optional<double>(1)) {
            emphasise(y);
            report.cell(u"**HINMEI"_s, 0, y).setValue(SlipSubtotal);
            report.cell(u"**KEI"_s, 0, y).setValue(printvalue::formatNumber(running, u"#,0"_s));
            running = 0;
            // 改行 leaves a blank row under the subtotal; after a subtotal in row 20 the page turns
            // anyway and the blank disappears.
            if (emphasis == u"改行")
                host.SetRowNo(host.RowNo + 1);
        } else {
            slipPutDate(report, u"**MEISAI_DATE"_s, y, v(u"MEISAI_DATE"_s));
            const QVariant hinmei = v(u"HINMEI"_s);
            report.cell(u"**HINMEI"_s, 0, y).setValue(printvalue::isNull(hinmei) ? QString() : hinmei.toString());
            if (slipAmountOr0(v(u"SU"_s)) != 0)
                report.cell(u"**SU"_s, 0, y).setValue(printvalue::formatNumber(v(u"SU"_s), u"#,0.####"_s));
            const QVariant tani = v(u"TANI"_s);
            report.cell(u"**TANI"_s, 0, y).setValue(printvalue::isNull(tani) ? QString() : tani.toString());
            if (slipAmountOr0(v(u"TANKA"_s)) != 0)
                report.cell(u"**TANKA"_s, 0, y).setValue(printvalue::formatNumber(v(u"TANKA"_s), u"#,0.##"_s));
            const double kei = slipAmountOr0(v(u"KEI"_s));
            if (kei != 0)
                report.cell(u"**KEI"_s, 0, y).setValue(printvalue::formatNumber(v(u"KEI"_s), u"#,0"_s));
            // The sum serves the subtotals only; the closing rows take their amounts from the
            // record.
            running += kei;
        }
        host.SetRowNo(host.RowNo + 1);
    }

    // label is a reference, which holds because the captions are constants of the namespace and
    // outlive the array.
    const struct {
        const QString& label;
        QString field;
        bool rate;
    } closing[] = {{SlipBilled, u"G_S_SYOKEI"_s, true}, {SlipTax, u"G_S_TAX"_s, true}, {SlipTotal, u"G_S_GOKEI"_s, false}};
    for (const auto& c : closing) {
        breakIfFull();
        const int y = host.RowNo * host.RowPitch;
        emphasise(y);
        report.cell(u"**HINMEI"_s, 0, y).setValue(c.label);
        if (c.rate && slipTaxRateShown(host))
            report.cell(u"**TANKA"_s, 0, y).setValue(slipTaxRateText(host));
        report.cell(u"**KEI"_s, 0, y).setValue(printvalue::formatNumber(slipField(host, c.field), u"#,0"_s));
        host.SetRowNo(host.RowNo + 1);
    }
    report.closePage();
}

void fillProgress(TF_ap_uriage& host)
{
    TXlsReport& report = host.report();
    const PrintRequest& r = host.request();
    host.SetSheetName(u"請求書・出来高"_s);
    host.preview()->PAPER_NAME = PrintHost::A4Paper();

    report.openPage(host.SheetName, u"1"_s);
    slipPutDate(report, u"**SEIKYU_DATE"_s, 0, slipField(host, u"SEIKYU_DATE"_s));
    report.cell(u"**S_SAKI1"_s, 0, 0).setValue(slipAddressee(host));
    report.cell(u"**S_SAKI2"_s, 0, 0).setValue(slipText(host, u"S_SAKI2"_s));
    report.cell(u"**KOJIMEI"_s, 0, 0).setValue(slipText(host, u"KOJIMEI"_s));
    // The same total is written twice: here as a number with null as 0, and as text in **S_GOKEI
    // below, where null writes nothing.
    report.cell(u"**S_GOKEI2"_s, 0, 0).setValue(slipAmountOr0(slipField(host, u"G_S_GOKEI"_s)));
    host.SetSlipNo(1);
    SEIKYUSYO_KAISYA(host);
    report.cell(u"**LINE1"_s, 0, 0).setValue(slipText(host, u"LINE1"_s));
    report.cell(u"**LINE2"_s, 0, 0).setValue(slipText(host, u"LINE2"_s));
    const QVariant contract = slipField(host, u"TORIKIME_KIN"_s);
    const QString words = r.flags.value(u"SEIKYU_SYUTYU"_s);
    // A contract amount other than 0 wins; for 0 or null the words from the flag stand in, and
    // without words the cell is not written.
    if (slipAmountOr0(contract) != 0)
        report.cell(u"**TORIKIME_KIN"_s, 0, 0).setValue(printvalue::formatNumber(contract, u"#,0"_s));
    else if (!words.isEmpty())
        report.cell(u"**TORIKIME_KIN"_s, 0, 0).setValue(words);
    // Here null leaves the cell alone while a real 0 is printed, unlike the contract amount above.
    slipPutWhole(report, u"**DEKIDAKA"_s, slipField(host, u"DEKIDAKA"_s));
    report.cell(u"**PERCENT"_s, 0, 0).setValue(u"上 記 の "_s + printvalue::plainDecimal(slipField(host, u"DEKIDAKA_PER"_s)) + u" ％"_s);
    slipPutWhole(report, u"**DEKIDAKA_PER_KIN"_s, slipField(host, u"DEKIDAKA_PER_KIN"_s));
    slipPutWhole(report, u"**KISYU_KIN"_s, slipField(host, u"KISYU_KIN"_s));
    slipPutWhole(report, u"**SASHIHIKI_KIN"_s, slipField(host, u"SASHIHIKI_KIN"_s));
    slipPutWhole(report, u"**S_SYOKEI"_s, slipField(host, u"G_S_SYOKEI"_s));
    slipPutWhole(report, u"**S_TAX"_s, slipField(host, u"G_S_TAX"_s));
    slipPutWhole(report, u"**S_GOKEI"_s, slipField(host, u"G_S_GOKEI"_s));
    report.cell(u"**BIKOU"_s, 0, 0).setValue(u"\r\n"_s + slipText(host, u"BIKOU1"_s));
    if (slipTaxRateShown(host)) {
        report.cell(u"**TAX_RITSU1"_s, 0, 0).setValue(slipTaxRateText(host));
        report.cell(u"**TAX_RITSU2"_s, 0, 0).setValue(slipTaxRateText(host));
    }
    report.closePage();
}

}  // namespace InvoiceSlips
