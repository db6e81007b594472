#pragma once
// What the print-host tests share: lists built in memory as the screens' datasets hold them, the
// request a screen hands over, and the preview caught instead of shown, read page by page.
#include <controls/MessageBox.h>
#include <controls/PrintRequest.h>
#include <dataset/ClientDataSet.h>
#include <printing/Fpreview_vb.h>
#include <printing/PrintHost.h>
#include <printing/xlsx/PageOutput.h>
#include <printing/xlsx/TXlsReport.h>

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QtTest>

#include <functional>
#include <memory>
#include <optional>

namespace hostsample {

// A field of an in-memory list: its name and type.
struct Column {
    QString name;
    FieldType type = FieldType::Text;
};

// An in-memory list with the given fields, rows (values by field, in the order of the columns) and
// aggregates ("SUM_K_MONEY" → "SUM(K_MONEY)"), blank where no row has a value when blankSums.
inline std::unique_ptr<ClientDataSet> list(const QList<Column>& columns, const QList<QVariantList>& rows,
                                           const QStringList& sums = {}, bool blankSums = false)
{
    auto ds = std::make_unique<ClientDataSet>();
    for (const Column& c : columns)
        ds->addField(FieldDef::inMemory(c.name, c.type, c.type == FieldType::Text ? 200 : 0));
    for (const QString& s : sums) {
        FieldDef d = FieldDef::aggregate(s, QStringLiteral("SUM(%1)").arg(s.mid(4)));
        d.blankWithoutValues = blankSums;
        ds->addField(d);
    }
    ds->createDataSet();
    for (const QVariantList& r : rows) {
        ds->append();
        for (int i = 0; i < r.size() && i < columns.size(); ++i)
            if (r[i].isValid())
                ds->fieldByName(columns[i].name).setValue(r[i]);
        ds->post();
    }
    ds->first();
    return ds;
}

inline QVariant day(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0)); }

// The preview a host showed, kept after the host freed it.
struct Shot {
    TXlsReport report;
    QString title;
    QString paper;
    QString fileName;  // the name a PDF of it is proposed under
    int pageCount = 0;
    int shown = 0;

    int pages() const { return report.pageCount(); }
    // The cell x right of and y below the placeholder on page p (from 0).
    xlsx::Cell cell(int p, const QString& placeholder, int x = 0, int y = 0) const
    {
        const xlsx::Page& page = report.page(p);
        const auto it = page.sheet->placeholders.constFind(placeholder);
        if (it == page.sheet->placeholders.constEnd())
            qFatal("no placeholder %s", qPrintable(placeholder));
        const auto c = page.cellAt(xlsx::keyRow(*it) + y, xlsx::keyCol(*it) + x);
        return c ? *c : xlsx::Cell{};
    }
    QString text(int p, const QString& placeholder, int y = 0) const
    {
        const xlsx::CellValue v = cell(p, placeholder, 0, y).value;
        return v.type == xlsx::CellValue::Type::Text ? v.text : QString();
    }
    std::optional<double> number(int p, const QString& placeholder, int y = 0) const
    {
        const xlsx::CellValue v = cell(p, placeholder, 0, y).value;
        if (v.type != xlsx::CellValue::Type::Number)
            return std::nullopt;
        return v.number;
    }
    bool empty(int p, const QString& placeholder, int y = 0) const { return cell(p, placeholder, 0, y).value.isEmpty(); }
    const xlsx::CellStyle& style(int p, const QString& placeholder, int x, int y) const
    {
        return report.style(cell(p, placeholder, x, y).style);
    }
    bool coloured(int p, const QString& placeholder, int x, int y) const
    {
        const xlsx::Fill& f = style(p, placeholder, x, y).fill;
        const auto want = TXlsReport::paletteColor(41);
        return f.pattern == u"solid" && want && (f.fg.argb & 0xFFFFFF) == (want->rgb() & 0xFFFFFF);
    }
};

// The pages as PDF under name in the folder VELNA_SCREENSHOT_DIR names (nothing without it).
inline void keepPdf(const Shot& s, const QString& name)
{
    const QString out = qEnvironmentVariable("VELNA_SCREENSHOT_DIR");
    if (out.isEmpty() || s.pages() == 0)
        return;
    QDir().mkpath(out);
    exportPdf(s.report, QDir(out).filePath(name), 1, s.pages());
}

// Catches every preview instead of showing it, for as long as it lives.
class PreviewCatcher {
public:
    PreviewCatcher()
    {
        TF_preview_vb::setModalSink([this](TF_preview_vb& p) {
            Shot s;
            s.report = p.XlsReport1;
            s.title = p.REPORT_TITLE;
            s.paper = p.PAPER_NAME;
            s.fileName = p.fileName(QStringLiteral("pdf"));
            s.pageCount = p.PAGE_COUNT;
            s.shown = 1;
            shots.push_back(std::move(s));
            if (onShow)
                onShow(p);
            return 0;
        });
    }
    ~PreviewCatcher() { TF_preview_vb::setModalSink({}); }
    PreviewCatcher(const PreviewCatcher&) = delete;
    PreviewCatcher& operator=(const PreviewCatcher&) = delete;

    std::vector<Shot> shots;
    std::function<void(TF_preview_vb&)> onShow;
};

// A request printed as a screen prints it, through the opener: the previews it showed and the messages.
struct OpenerRun {
    std::vector<Shot> shots;
    QStringList messages;
    bool shown = false;
    const Shot& shot() const { return shots.front(); }
};

inline OpenerRun printThroughOpener(const PrintRequest& request)
{
    OpenerRun r;
    PreviewCatcher catcher;
    Msg::Recorder boxes;
    PrintHosts opener;
    r.shown = opener.print(nullptr, request);
    r.messages = boxes.texts();
    r.shots = std::move(catcher.shots);
    return r;
}

// The one preview the request printed; a message is only warned about, no preview ends the test run.
inline Shot printedOnce(const PrintRequest& request)
{
    OpenerRun r = printThroughOpener(request);
    if (!r.messages.isEmpty())
        qWarning() << "message:" << r.messages;
    if (r.shots.size() != 1)
        qFatal("no preview of %s", qPrintable(request.REPORT_NAME));
    return std::move(r.shots.front());
}

}  // namespace hostsample
