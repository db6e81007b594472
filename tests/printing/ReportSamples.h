#pragma once
// Reports made on the probe templates the build makes from tests/printing/*.json: pages of the list
// probe ("明細", each page titled with its number) and the ledger-like page (borders, a grey total row,
// a two-line title, a picture, a text box and OCR-B digits).
#include <printing/xlsx/TXlsReport.h>

#include <QDate>
#include <QImage>
#include <QPainter>

#include <cmath>

namespace samples {

inline QString probePath() { return QStringLiteral(VELNA_PRINT_TEST_DIR "/probe.xlsx"); }
inline QString ledgerPath() { return QStringLiteral(VELNA_PRINT_TEST_DIR "/ledger.xlsx"); }
// Cells of known sizes for fitting text: A1 beside a taken cell, A2 beside empty ones, A3 a short row
// (11 pt) beside a taken cell, A4 a tall one, A5 a number, A6 a wrapping heading two lines tall.
inline QString fitPath() { return QStringLiteral(VELNA_PRINT_TEST_DIR "/fit.xlsx"); }

inline QString pageTitle(int page) { return QStringLiteral("資材一覧 第%1頁").arg(page); }

// pages pages of the list probe, rows rows each.
inline void fillProbe(TXlsReport& r, int pages, int rows = 12)
{
    r.setFileName(probePath());
    r.beginReport();
    for (int p = 1; p <= pages; ++p) {
        r.openPage(QStringLiteral("明細"));
        r.cell(QStringLiteral("**TITLE")).setValue(pageTitle(p));
        r.cell(QStringLiteral("**DATE")).setValue(QDate(2026, 12, 15));
        for (int i = 0; i < rows; ++i) {
            const int n = (p - 1) * rows + i + 1;
            r.cell(QStringLiteral("**NAME"), 0, i).setValue(QStringLiteral("品目%1").arg(n));
            r.cell(QStringLiteral("**KIN"), 0, i).setValue(n * 1000 + 234);
        }
        r.closePage();
    }
}

struct LedgerRow {
    QDate date;
    QString text;
    double quantity;
    int price;
    double rate;
    QString note;
};

inline const QList<LedgerRow>& ledgerRows()
{
    static const QList<LedgerRow> rows{
        {QDate(2026, 11, 2), QStringLiteral("生コンクリート打設"), 12.5, 18000, 0.1, QStringLiteral("基礎")},
        {QDate(2026, 11, 9), QStringLiteral("鉄筋加工・組立"), 3.25, 96000, 0.08, QStringLiteral("")},
        {QDate(2026, 11, 16), QStringLiteral("型枠工事"), 40, 4200, 0.1, QStringLiteral("外注")},
        {QDate(2026, 11, 30), QStringLiteral("値引き"), 1, -15000, 0, QStringLiteral("調整")}};
    return rows;
}

inline QImage stampPicture()
{
    QImage image(120, 120, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xC0, 0x10, 0x10), 8));
    p.drawEllipse(QRectF(6, 6, 108, 108));
    p.fillRect(QRectF(40, 40, 40, 40), QColor(0xC0, 0x10, 0x10));
    return image;
}

// The ledger probe: a two-line title, four rows, the total row coloured with palette 22 (25 % grey).
inline void fillLedger(TXlsReport& r)
{
    r.setFileName(ledgerPath());
    r.beginReport();
    r.openPage(QStringLiteral("台帳"));
    r.cell(QStringLiteral("**TITLE")).setValue(QStringLiteral("工事台帳\n（原価明細）"));
    r.cell(QStringLiteral("**KOJI_NAME")).setValue(QStringLiteral("港北倉庫新築工事"));
    r.cell(QStringLiteral("**DATE")).setValue(QDate(2026, 12, 15));
    r.cell(QStringLiteral("**PARAM")).setValue(QStringLiteral("期間：2026/11/01～2026/11/30"));
    qint64 total = 0;
    for (int i = 0; i < ledgerRows().size(); ++i) {
        const LedgerRow& row = ledgerRows()[i];
        const qint64 amount = qint64(std::llround(row.quantity * row.price));
        total += amount;
        r.cell(QStringLiteral("**HIZUKE"), 0, i).setValue(row.date);
        r.cell(QStringLiteral("**TEKIYO"), 0, i).setValue(row.text);
        r.cell(QStringLiteral("**SURYO"), 0, i).setValue(row.quantity);
        r.cell(QStringLiteral("**TANKA"), 0, i).setValue(row.price);
        r.cell(QStringLiteral("**KINGAKU"), 0, i).setValue(amount);
        r.cell(QStringLiteral("**RITSU"), 0, i).setValue(row.rate);
        r.cell(QStringLiteral("**BIKO"), 0, i).setValue(row.note);
    }
    r.cell(QStringLiteral("**TOTAL_LABEL")).setValue(QStringLiteral("合　　　計"));
    r.cell(QStringLiteral("**TOTAL")).setValue(total);
    r.range(0, 30, 6, 30).setColor(22);
    r.cell(QStringLiteral("**OCR")).setValue(QStringLiteral("1234567890"));
    r.cell(QStringLiteral("G3")).insertPicture(stampPicture(), 20, -18, 14, 14);
    r.range(3, 33, 3, 33).addTextBox(0, 1, 80, 20);
    r.range(3, 33, 3, 33).addText(QStringLiteral("備考：検収済み"), QStringLiteral("ＭＳ Ｐゴシック"), 11);
    r.range(3, 33, 3, 33).addText(QStringLiteral("担当 山田"), QStringLiteral("ＭＳ 明朝"), 9);
    r.cell(QStringLiteral("**TEKIYO"), 0, 3).addOval(-1, 0.5, 20, 5.5);
    r.closePage();
}

}  // namespace samples
