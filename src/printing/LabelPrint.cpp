/*
 * Lays out address labels on blank A4 pages, working in millimetres. The request's record becomes
 * a Sheet, from which margins derives the page margins and box the place of each label; box relies
 * on the same truncation as margins, so the two must change together. print does its work in the
 * body it hands to runBlank, where each page is opened, set up, filled and closed in turn. The two
 * commands at the end differ only in the field that supplies the name.
 */
#include "LabelPrint.h"

#include "Fap_m.h"
#include "Fpreview_vb.h"
#include "PrintHost.h"
#include "xlsx/TXlsReport.h"

#include <controls/PrintRequest.h>

#include <algorithm>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace LabelPrint {

namespace {

// A missing or unreadable value counts as zero, so Sheet::from itself never fails on an incomplete
// record.
Money mm(const QVariant& v)
{
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? Money(d) : Money::zero();
}

// Falls back to 0 like mm; for the column and row counts print then refuses the sheet.
int whole(const QVariant& v)
{
    bool ok = false;
    const int i = v.toInt(&ok);
    return ok ? i : 0;
}

// Whole millimetres, the fraction cut toward zero.
qint64 truncMm(Money m)
{
    return m.raw() / Money::Scale;
}

QString text(const PrintRequest& request, int row, const QString& field)
{
    const QVariant v = request.value(row, field);
    return v.isValid() && !v.isNull() ? v.toString() : QString();
}

const QString kSheet = u"Sheet1"_s;

}  // namespace

Sheet Sheet::from(const QVariantMap& r)
{
    Sheet s;
    s.size = r.value(u"LABEL_SIZE"_s).toString();
    s.columns = whole(r.value(u"LABEL_COL"_s));
    s.rows = whole(r.value(u"LABEL_ROW"_s));
    s.width = mm(r.value(u"LABEL_WIDTH"_s));
    s.height = mm(r.value(u"LABEL_HEIGHT"_s));
    s.top = mm(r.value(u"TOP_MARGIN"_s));
    s.left = mm(r.value(u"LEFT_MARGIN"_s));
    s.gap = mm(r.value(u"MIDDLE_MARGIN"_s));
    s.writeLeft = whole(r.value(u"WRITE_LEFT"_s));
    s.writeTop = whole(r.value(u"WRITE_TOP"_s));
    s.fontSize = whole(r.value(u"FONT_SIZE"_s));
    return s;
}

// With left 18.6, width 86.4, two columns and no gap, the labels reach to 191.4; left becomes 18
// and right trunc(18.6) = 18.
Margins margins(const Sheet& s)
{
    Margins m;
    m.left = int(truncMm(s.left));
    m.top = int(truncMm(s.top));
    const Money across = s.left + s.width * s.columns + s.gap * (s.columns - 1);
    const Money down = s.top + s.height * s.rows;
    // Labels that reach past the paper edge would give a negative remainder, which is cut to 0.
    m.right = int(std::max<qint64>(0, truncMm(Money(qint64(210)) - across)));
    m.bottom = int(std::max<qint64>(0, truncMm(Money(qint64(297)) - down)));
    return m;
}

// Page margins hold whole millimetres only, so the fraction they drop is added to the box offset.
// With left 18.6, width 86.4, no gap and writeLeft 2, column 1 starts at 0.6 + 2 + 86.4 = 89 and
// is 86.4 - 4 = 82.4 wide.
Box box(const Sheet& s, int row, int column)
{
    const Money wl(qint64(s.writeLeft)), wt(qint64(s.writeTop));
    const Money x = (s.left - Money(truncMm(s.left))) + wl + (s.width + s.gap) * column;
    const Money y = (s.top - Money(truncMm(s.top))) + wt + s.height * row;
    return {x.toDouble(), y.toDouble(), (s.width - wl * 2).toDouble(), (s.height - wt * 2).toDouble()};
}

QList<Line> lines(const PrintRequest& request, int row, const QString& nameField, int fontSize)
{
    // An empty postal code or address becomes a space, so the label still has five lines with text
    // in them. The name line needs no such care, as it contains the wide space in any case.
    const auto orSpace = [](const QString& t) { return t.isEmpty() ? u" "_s : t; };
    const QString mincho = u"ＭＳ Ｐ明朝"_s;
    const QString address = text(request, row, u"ADDRESS1"_s) + text(request, row, u"ADDRESS2"_s) +
                            text(request, row, u"ADDRESS3"_s) + text(request, row, u"ADDRESS4"_s);
    return {
        {orSpace(text(request, row, u"YUBIN"_s)), u"OCRB"_s, double(fontSize)},
        {orSpace(address), mincho, double(fontSize)},
        {orSpace(text(request, row, u"ADDRESS5"_s)), mincho, double(fontSize)},
        {u" "_s, mincho, 3},
        {text(request, row, nameField) + u"　"_s + text(request, row, u"KEISYO"_s), mincho, double(fontSize)},
    };
}

bool print(PrintHost& host, const QString& nameField)
{
    const PrintRequest& request = host.request();
    const Sheet sheet = Sheet::from(request.record);
    const Margins m = margins(sheet);
    // Without the flag the single-row branch runs, and without CURRENT_ROW it takes row 0.
    const bool all = request.flags.value(u"RB_ALL"_s) == u"True";
    const int current = request.flags.value(u"CURRENT_ROW"_s, u"0"_s).toInt();
    return host.runBlank([&] {
        // The label dialog refuses such sheets; a request that bypassed it must not loop for ever.
        if (sheet.columns < 1 || sheet.rows < 1)
            throw std::runtime_error("ラベルの列数・行数が正しくありません。");
        TXlsReport& report = host.report();
        report.beginBlank(97);
        host.preview()->REPORT_TITLE = u"宛名ラベル"_s;
        host.SetSheetName(kSheet);
        // Paper and margins are set again for every page opened, since each page gets its own
        // setup here.
        const auto openPage = [&] {
            report.openPage(kSheet, u"1"_s);
            report.setFitToWidth(0);
            report.setPaper(2, 100, 9);
            report.setMargins(m.left, m.right, m.top, m.bottom, 5, 5);
        };
        const auto label = [&](int record, int r, int c) {
            XlsRange area = report.range(0, 0, 0, 0);
            const Box b = box(sheet, r, c);
            area.addTextBox(b.x, b.y, b.width, b.height);
            for (const Line& l : lines(request, record, nameField, sheet.fontSize))
                area.addText(l.text, l.font, l.size);
        };
        openPage();
        // The record count is tested in both inner loops, so the last page may end in the middle
        // of a row: 15 records on 2 × 6 labels give 12 and then 3.
        if (all) {
            const int n = int(request.values.size());
            int record = 0;
            while (record < n) {
                for (int r = 0; r < sheet.rows && record < n; ++r)
                    for (int c = 0; c < sheet.columns && record < n; ++c)
                        label(record++, r, c);
                report.closePage();
                // A further page is opened and counted only while records remain, so a count that
                // fills the sheet exactly leaves no blank page behind.
                if (record < n) {
                    host.preview()->PAGE_COUNT += 1;
                    openPage();
                }
            }
        } else {
            // A row outside the request draws no label; the page opened above stays blank.
            if (current >= 0 && current < request.values.size())
                for (int r = 0; r < sheet.rows; ++r)
                    for (int c = 0; c < sheet.columns; ++c)
                        label(current, r, c);
        }
        // Still open here after the single-row branch, or when all rows were asked for and there
        // were none; the loop above closes its own pages.
        if (report.isPageOpen())
            report.closePage();
    });
}

}  // namespace LabelPrint

void TF_ap_m::A_CUST_LABELExecute()
{
    shown_ = LabelPrint::print(*this, u"CUST_NAME"_s);
}

void TF_ap_m::A_GYOSYA_LABELExecute()
{
    shown_ = LabelPrint::print(*this, u"GYOSYA_NAME"_s);
}
