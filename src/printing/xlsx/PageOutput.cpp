#include "PageOutput.h"

#include "PageRenderer.h"
#include "TXlsReport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>

#include <algorithm>
#include <condition_variable>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <map>
#include <mutex>
#include <optional>
#include <thread>

namespace {

// Pages from..to drawn on worker threads, each into recorded drawing commands at the device's resolution
// (pages are independent), and handed out in page order; the workers run at most a few pages per
// thread ahead of the one taking them, so memory stays bounded on a report of a thousand pages.
class PagePipeline {
public:
    // Worker threads, from the environment's VELNA_PRINT_THREADS; unset or 0 draws every page on the
    // device directly. Measured on a loaded machine (bench_koji_daityo_print), playing the recorded pages
    // back costs the writer more than the workers save it (the text is laid out again on playback), so
    // the pipeline is there to be measured, not on by default.
    static int threads() { return std::clamp(qEnvironmentVariableIntValue("VELNA_PRINT_THREADS"), 0, 32); }

    PagePipeline(const PageRenderer& renderer, int from, int to, double pixelsPerMm, const QDateTime& printed, int threads)
        : renderer_(renderer), next_(from), to_(to), taken_(from - 1), pixelsPerMm_(pixelsPerMm), printed_(printed)
    {
        window_ = threads * 3;
        for (int i = 0; i < threads && i <= to - from; ++i)
            workers_.emplace_back([this] { run(); });
    }
    ~PagePipeline()
    {
        {
            const std::lock_guard lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        for (std::thread& t : workers_)
            t.join();
    }
    PagePipeline(const PagePipeline&) = delete;
    PagePipeline& operator=(const PagePipeline&) = delete;

    // The next page's drawing (pages are taken in order), waiting for it.
    QPicture take(int page)
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return done_.count(page) > 0; });
        QPicture picture = std::move(done_[page]);
        done_.erase(page);
        taken_ = page;
        lock.unlock();
        changed_.notify_all();
        return picture;
    }

private:
    void run()
    {
        for (;;) {
            int page = 0;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] { return stop_ || next_ > to_ || next_ <= taken_ + window_; });
                if (stop_ || next_ > to_)
                    return;
                page = next_++;
            }
            QPicture picture;
            {
                QPainter painter(&picture);
                renderer_.render(painter, page - 1, pixelsPerMm_, printed_);
            }
            {
                const std::lock_guard lock(mutex_);
                done_.emplace(page, std::move(picture));
            }
            changed_.notify_all();
        }
    }

    const PageRenderer& renderer_;
    int next_, to_, taken_, window_ = 1;
    double pixelsPerMm_;
    QDateTime printed_;
    bool stop_ = false;
    std::map<int, QPicture> done_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::thread> workers_;
};

// Plays a page recorded at the device's resolution: the painter would scale it by the device's
// resolution over the picture's, which is undone.
void play(QPainter& painter, const QPicture& picture, const QPaintDevice& device)
{
    painter.save();
    if (device.logicalDpiX() > 0 && device.logicalDpiY() > 0)
        painter.scale(double(picture.logicalDpiX()) / device.logicalDpiX(),
                      double(picture.logicalDpiY()) / device.logicalDpiY());
    painter.drawPicture(0, 0, picture);
    painter.restore();
}

// Qt's PDF engine compresses each page through two buffers of 10 MB taken and freed per page. glibc maps
// blocks that large afresh each time and unmaps them on free, and the page faults and unmapping took half
// of a long report's PDF time. Kept on the heap instead, at the bounds glibc's own adaptive thresholds
// would reach (32 MB, trimmed beyond 64 MB free).
void keepLargeBlocksOnHeap()
{
#if defined(__GLIBC__)
    static const bool once = [] {
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
        return true;
    }();
    (void)once;
#endif
}

}  // namespace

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
    keepLargeBlocksOnHeap();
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
    // The device's own resolution, so that the paper's millimetres land where they belong.
    const double pixelsPerMm = device.logicalDpiX() / 25.4;
    const int threads = PagePipeline::threads();
    for (int copy = 0; copy < copies && !out.stopped; ++copy) {
        std::optional<PagePipeline> pages;
        if (threads > 0)
            pages.emplace(renderer, from, to, pixelsPerMm, printed, threads);
        for (int p = from; p <= to; ++p) {
            QPicture picture;
            if (pages)
                picture = pages->take(p);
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
            if (pages)
                play(painter, picture, device);
            else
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

bool exportPdf(const TXlsReport& report, const QString& path, int from, int to, const QString& title,
               const PrintProgress& progress)
{
    if (std::max(1, from) > std::min(report.pageCount(), to))
        throw XlsReportError(QStringLiteral("PDFに出力するページがありません（%1）").arg(QDir::toNativeSeparators(path)));
    QFile probe(path);
    if (!probe.open(QIODevice::WriteOnly))
        throw XlsReportError(QStringLiteral("PDFファイル「%1」を作成できません：%2")
                                 .arg(QDir::toNativeSeparators(path), probe.errorString()));
    probe.close();
    PrintOutcome out;
    {
        QPdfWriter writer(path);
        writer.setResolution(600);
        writer.setCreator(QStringLiteral("VELNA"));
        writer.setTitle(title.isEmpty() ? QFileInfo(report.fileName()).completeBaseName() : title);
        out = printPages(report, writer, from, to, 1, progress);
    }
    if (out.failed || out.pages == 0)
        throw XlsReportError(QStringLiteral("PDFファイル「%1」に書き込めません").arg(QDir::toNativeSeparators(path)));
    return !out.stopped;
}
