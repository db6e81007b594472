#include "PageOutput.h"

#include "PageRenderer.h"
#include "TXlsReport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>

PrintOutcome printPages(const TXlsReport& report, QPagedPaintDevice& device, int from, int to, int copies,
                        const PrintProgress& progress)
{
    PrintOutcome out;
    const int count = report.pageCount();
    from = std::max(1, from);
    to = std::min(count, to);
    copies = std::max(1, copies);
    if (count == 0 || from > to)
        return out;
    const PageRenderer renderer(report);
    const int total = (to - from + 1) * copies;
    QPageLayout layout = renderer.pageLayout(from - 1);
    device.setPageLayout(layout);
    QPainter painter;
    if (!painter.begin(&device)) {
        out.failed = true;
        return out;
    }
    const QDateTime printed = QDateTime::currentDateTime();
    for (int copy = 0; copy < copies && !out.stopped; ++copy) {
        for (int p = from; p <= to; ++p) {
            if (out.pages > 0) {
                const QPageLayout next = renderer.pageLayout(p - 1);
                if (!next.isEquivalentTo(layout)) {
                    device.setPageLayout(next);
                    layout = next;
                }
                if (!device.newPage()) {
                    out.failed = true;
                    break;
                }
            }
            // The device's own resolution, so that the paper's millimetres land where they belong.
            const double pixelsPerMm = device.logicalDpiX() / 25.4;
            renderer.render(painter, p - 1, pixelsPerMm, printed);
            ++out.pages;
            if (progress && !progress(out.pages, total)) {
                out.stopped = out.pages < total;
                break;
            }
        }
        if (out.failed)
            break;
    }
    painter.end();
    return out;
}

void exportPdf(const TXlsReport& report, const QString& path, int from, int to)
{
    if (std::max(1, from) > std::min(report.pageCount(), to))
        throw XlsReportError(QStringLiteral("PDFに出力するページがありません（%1）").arg(QDir::toNativeSeparators(path)));
    QFile probe(path);
    if (!probe.open(QIODevice::WriteOnly))
        throw XlsReportError(QStringLiteral("PDFファイル「%1」を作成できません：%2")
                                 .arg(QDir::toNativeSeparators(path), probe.errorString()));
    probe.close();
    QPdfWriter writer(path);
    writer.setResolution(600);
    writer.setCreator(QStringLiteral("VELNA"));
    writer.setTitle(QFileInfo(report.fileName()).completeBaseName());
    const PrintOutcome out = printPages(report, writer, from, to);
    if (out.failed || out.pages == 0)
        throw XlsReportError(QStringLiteral("PDFファイル「%1」に書き込めません").arg(QDir::toNativeSeparators(path)));
}
