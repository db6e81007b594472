// Dev command: fills a report template with the values of a JSON file and writes the pages as PDF, the
// way the preview prints them.
//   report_pdf <template.xlsx> <values.json> <output.pdf>
// values.json: {"sheet": "明細", "rowPitch": 1, "pages": [{"**TITLE": "…", "**KIN": [1200, 3400], …}]}
// A placeholder takes one value, or a list written down its column at y = n × rowPitch. Values are
// text, numbers, true/false, null (left as the template has it) or {"date": "2026-12-15"}.
#include "PageOutput.h"
#include "TXlsReport.h"

#include <QDate>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstdio>

namespace {

void put(TXlsReport& report, const QString& name, int y, const QJsonValue& v)
{
    if (v.isNull() || v.isUndefined())
        return;
    XlsCell cell = report.cell(name, 0, y);
    if (v.isString())
        cell.setValue(v.toString());
    else if (v.isDouble())
        cell.setValue(v.toDouble());
    else if (v.isBool())
        cell.setValue(QVariant(v.toBool() ? 1 : 0));
    else if (v.isObject() && v.toObject().contains(u"date"))
        cell.setValue(QDate::fromString(v.toObject().value(u"date").toString(), Qt::ISODate));
    else
        throw XlsReportError(QStringLiteral("%1: a value must be text, a number, true/false, null or {\"date\": …}").arg(name));
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: report_pdf <template.xlsx> <values.json> <output.pdf>\n");
        return 2;
    }
    QFile in(QString::fromLocal8Bit(argv[2]));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: cannot read\n", argv[2]);
        return 1;
    }
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(in.readAll(), &error);
    if (!doc.isObject()) {
        std::fprintf(stderr, "%s: %s\n", argv[2], qPrintable(error.errorString()));
        return 1;
    }
    const QJsonObject root = doc.object();
    try {
        TXlsReport report;
        report.setFileName(QString::fromLocal8Bit(argv[1]));
        report.beginReport();
        const QString sheet = root.value(u"sheet").toString();
        const int pitch = std::max(1, root.value(u"rowPitch").toInt(1));
        for (const QJsonValue& p : root.value(u"pages").toArray()) {
            report.openPage(sheet.isEmpty() ? report.workbook().sheets.front()->name : sheet);
            const QJsonObject values = p.toObject();
            for (auto it = values.begin(); it != values.end(); ++it) {
                if (it.value().isArray()) {
                    const QJsonArray rows = it.value().toArray();
                    for (int i = 0; i < rows.size(); ++i)
                        put(report, it.key(), i * pitch, rows[i]);
                } else {
                    put(report, it.key(), 0, it.value());
                }
            }
            report.closePage();
        }
        exportPdf(report, QString::fromLocal8Bit(argv[3]), 1, report.pageCount());
        std::printf("%s: %d page(s)\n", argv[3], report.pageCount());
    } catch (const XlsReportError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
