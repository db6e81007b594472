// The print preview on generated reports, as a user works it: paging by its tool buttons and keys, the
// zoom box and 拡大/縮小, the remembered zoom and bounds, Excel保存 read back through the engine, PDF保存
// of a range read back with poppler, and printing a range in copies to a PDF printer chosen in the
// printer dialog (also when no printer is set up), also cancelled midway.
#include "ReportSamples.h"

#include <printing/Fpreview_vb.h>
#include <printing/Fprint_progress.h>
#include <printing/Fprintout.h>

#include <controls/MessageBox.h>
#include <controls/ScreenContext.h>
#include <controls/GridExport.h>
#include <controls/SharedDialogs.h>
#include <controls/ShellServices.h>

#include <platform/Settings.h>

#include <QComboBox>
#include <QDate>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include "PrintGestures.h"

#include <Gestures.h>
#include <ModalDialogs.h>
#include <TestMain.h>

using namespace Qt::StringLiterals;
using printgesture::click;
using printgesture::fill;

namespace {

const QString Title = u"資材一覧表"_s;
const QString Paper = u"A4 210 x 297 mm"_s;

// What a print host does: fill the control, set the fields and the view, show it.
std::unique_ptr<TF_preview_vb> openPreview(int pages)
{
    auto p = std::make_unique<TF_preview_vb>(ScreenContext::mainWindow());
    if (pages > 0) {
        samples::fillProbe(p->XlsReport1, pages);
    } else {
        p->XlsReport1.setFileName(samples::probePath());
        p->XlsReport1.beginReport();
    }
    p->REPORT_TITLE = Title;
    p->PAPER_NAME = Paper;
    p->PAGE_COUNT = p->XlsReport1.pageCount();
    p->View->setZoom(PreviewView::FitWidth);
    p->View->setPage(1);
    p->ShowModal();
    return p;
}



QString panel(const TF_preview_vb& p) { return p.SB_PAGE->text(); }

// 先頭, 前へ, 次へ, 最後 as enabled.
QList<bool> paging(const TF_preview_vb& p)
{
    return {p.toolButton(p.A_FIRST)->isEnabled(), p.toolButton(p.A_PRE)->isEnabled(), p.toolButton(p.A_NEXT)->isEnabled(),
            p.toolButton(p.A_LAST)->isEnabled()};
}

int pdfPages(const QString& path)
{
    QProcess p;
    p.start(u"pdfinfo"_s, {path});
    p.waitForFinished(60000);
    const auto m = QRegularExpression(u"Pages:\\s+(\\d+)"_s).match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QString pdfText(const QString& path)
{
    QProcess p;
    p.start(u"pdftotext"_s, {u"-layout"_s, path, u"-"_s});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QList<int> titlesInOrder(const QString& text)
{
    QList<int> pages;
    const QRegularExpression re(u"資材一覧 第(\\d+)頁"_s);
    for (auto it = re.globalMatch(text); it.hasNext();)
        pages << it.next().captured(1).toInt();
    return pages;
}

}  // namespace

class TstPreview : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QWidget main_;

    // Chooses the PDF "printer" in the printer dialog, which enables 印刷.
    void choosePdfPrinter(TF_preview_vb& p, const QString& pdf)
    {
        p.printer().setOutputFileName(pdf);
        testutil::whenModal<QPrintDialog>([](QPrintDialog* d) {
            QTest::keyClick(d, Qt::Key_Return);
            gesture::settle();
            if (d->isVisible())  // the platform's dialog may keep Enter for a field: its OK button then
                if (auto* box = d->findChild<QDialogButtonBox*>())
                    click(box->button(QDialogButtonBox::Ok));
        });
        click(p.toolButton(p.A_PRINTER));
        QVERIFY(p.toolButton(p.A_PRINT)->isEnabled());
        // Back in the preview, as after any dialog.
        p.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&p));
    }

    // Answers the print-range dialog with pages start..end in copies.
    static void answerRange(const QString& start, const QString& end, const QString& copies)
    {
        testutil::whenModal<TF_printout>([=](TF_printout* d) {
            click(d->RB_SHITEI);
            fill(d->E_START, start);
            fill(d->E_END, end);
            fill(d->E_BUSU, copies);
            gesture::press(Qt::Key_Return);
        });
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        main_.setGeometry(60, 50, 800, 700);
        printgesture::showPreviewsInPlace(dir_.path(), main_);
    }
    void cleanupTestCase() { printgesture::endPreviewsInPlace(); }
    void init() { Settings::open()->remove(u"F_preview_vb"_s); }

    void onePage()
    {
        auto p = openPreview(1);
        QCOMPARE(paging(*p), (QList<bool>{false, false, false, false}));
        QCOMPARE(panel(*p), u"1 / 1"_s);
        QCOMPARE(p->SB_TITLE->text(), Title);
        QCOMPARE(p->SB_PAPER->text(), Paper);
        QVERIFY(p->toolButton(p->A_SAVE)->isEnabled());
        QVERIFY(p->minimumSize() == QSize(800, 640));
    }

    // Issue 95: the caption says the paper of the page on show, not the paper the host named last
    // (the ledger's A4 sheet before its B4 ones said B4).
    void paperOfThePageShown()
    {
        auto p = std::make_unique<TF_preview_vb>(ScreenContext::mainWindow());
        p->XlsReport1.setFileName(samples::probePath());
        p->XlsReport1.beginReport();
        for (const QString& sheet : {u"明細"_s, u"明細(B4)"_s, u"明細"_s}) {
            p->XlsReport1.openPage(sheet);
            p->XlsReport1.closePage();
        }
        p->REPORT_TITLE = Title;
        p->PAPER_NAME = u"B4 257 x 364 mm"_s;
        p->PAGE_COUNT = 3;
        p->View->setZoom(PreviewView::FitWidth);
        p->View->setPage(1);
        p->ShowModal();
        QCOMPARE(p->SB_PAPER->text(), u"A4 210 x 297 mm"_s);
        click(p->toolButton(p->A_NEXT));
        QCOMPARE(p->SB_PAPER->text(), u"B4 257 x 364 mm"_s);
        click(p->toolButton(p->A_LAST));
        QCOMPARE(p->SB_PAPER->text(), u"A4 210 x 297 mm"_s);
        gesture::press(Qt::Key_P, Qt::AltModifier);
        gesture::settle(150);
        QCOMPARE(p->SB_PAPER->text(), u"B4 257 x 364 mm"_s);
    }

    void fivePages()
    {
        auto p = openPreview(5);
        QCOMPARE(paging(*p), (QList<bool>{false, false, true, true}));
        QCOMPARE(panel(*p), u"1 / 5"_s);
        click(p->toolButton(p->A_LAST));
        QCOMPARE(p->View->page(), 5);
        QCOMPARE(panel(*p), u"5 / 5"_s);
        QCOMPARE(paging(*p), (QList<bool>{true, true, false, false}));
        for (int i = 0; i < 4; ++i) {
            gesture::press(Qt::Key_P, Qt::AltModifier);  // 前へ(&P): the button's animated click
            gesture::settle(150);
        }
        QCOMPARE(p->View->page(), 1);
        QCOMPARE(panel(*p), u"1 / 5"_s);
        QCOMPARE(paging(*p), (QList<bool>{false, false, true, true}));
        click(p->toolButton(p->A_NEXT));
        QCOMPARE(panel(*p), u"2 / 5"_s);
        QCOMPARE(paging(*p), (QList<bool>{true, true, true, true}));
    }

    void emptyReport()
    {
        auto p = openPreview(0);
        QCOMPARE(panel(*p), u"0 / 0"_s);
        QCOMPARE(paging(*p), (QList<bool>{false, false, false, false}));
        QVERIFY(!p->toolButton(p->A_PRINT)->isEnabled());
        QVERIFY(!p->toolButton(p->A_SAVE)->isEnabled());
        gesture::press(Qt::Key_F11);  // nothing to print: no dialog comes
        QVERIFY(!p->F_printout->isVisible());
    }

    void zoomInFromFitWidthAndClose()
    {
        auto p = openPreview(5);
        QCOMPARE(p->CB_HI->currentIndex(), 0);
        QCOMPARE(p->View->zoom(), PreviewView::FitWidth);
        const double fit = p->View->effectiveZoom();
        QVERIFY(fit > 10 && fit < 400);
        click(p->toolButton(p->A_ZOOM_IN));
        QCOMPARE(p->View->zoom(), fit + 10);
        QCOMPARE(p->CB_HI->currentIndex(), -1);
        QCOMPARE(p->CB_HI->currentText(), QString());
        p->resize(1010, 720);
        p->move(40, 30);
        gesture::settle();
        // The window's own area, inside the frame.
        const QRect bounds = p->geometry();
        gesture::press(Qt::Key_F12);
        QVERIFY(!p->isVisible());
        const auto s = Settings::open();
        s->beginGroup(u"F_preview_vb"_s);
        QCOMPARE(s->value(u"PreviewSize"_s).toInt(), -1);
        QCOMPARE(QRect(s->value(u"Left"_s).toInt(), s->value(u"Top"_s).toInt(), s->value(u"Width"_s).toInt(),
                       s->value(u"Height"_s).toInt()),
                 bounds);
    }

    void zoomStaysInBounds()
    {
        auto p = openPreview(1);
        for (int i = 0; i < 30; ++i)
            click(p->toolButton(p->A_ZOOM_OUT));
        QCOMPARE(p->View->zoom(), 10.0);
        for (int i = 0; i < 45; ++i)
            click(p->toolButton(p->A_ZOOM_IN));
        QCOMPARE(p->View->zoom(), 400.0);
        // The zoom box by keys: 全体, then on to 50%.
        click(p->CB_HI);
        if (QWidget* popup = QApplication::activePopupWidget())
            QTest::keyClick(popup, Qt::Key_Escape);
        gesture::settle();
        p->CB_HI->setFocus();
        QTest::keyClick(p->CB_HI, Qt::Key_Home);
        QTest::keyClick(p->CB_HI, Qt::Key_Down);
        QCOMPARE(p->CB_HI->currentIndex(), 1);
        QCOMPARE(p->View->zoom(), PreviewView::WholePage);
        QTest::keyClick(p->CB_HI, Qt::Key_Down);
        QCOMPARE(p->View->zoom(), 50.0);
    }

    void boundsRestored_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QRect>("saved");
        QTest::addColumn<int>("index");
        QTest::addColumn<QRect>("expected");
        QTest::addColumn<double>("zoom");
        // An empty expected rectangle: the main window's bounds.
        QTest::newRow("nothing stored: main window, 横幅") << false << QRect() << 0 << QRect() << PreviewView::FitWidth;
        QTest::newRow("stored bounds and 100%") << true << QRect(30, 20, 800, 760) << 4 << QRect(30, 20, 800, 760) << 100.0;
        QTest::newRow("too small: the minimum") << true << QRect(30, 20, 300, 200) << 2 << QRect(30, 20, 800, 640) << 50.0;
        QTest::newRow("off every screen: main window") << true << QRect(9000, 9000, 1000, 760) << 3 << QRect() << 75.0;

    }
    void boundsRestored()
    {
        QFETCH(bool, stored);
        QFETCH(QRect, saved);
        QFETCH(int, index);
        QFETCH(QRect, expected);
        QFETCH(double, zoom);
        if (stored) {
            const auto s = Settings::open();
            s->beginGroup(u"F_preview_vb"_s);
            s->setValue(u"PreviewSize"_s, index);
            s->setValue(u"Top"_s, saved.top());
            s->setValue(u"Left"_s, saved.left());
            s->setValue(u"Width"_s, saved.width());
            s->setValue(u"Height"_s, saved.height());
        }
        auto p = openPreview(2);
        QCOMPARE(p->geometry(), expected.isNull() ? main_.geometry() : expected);
        QCOMPARE(p->CB_HI->currentIndex(), index);
        QCOMPARE(p->View->zoom(), zoom);
    }

    // Stored above the screen's top, the preview comes down to it, frame and all (issue 94: a preview
    // that had walked up by its title bar at each opening came back above the screen, its tool bar out
    // of reach).
    void placeAboveTheScreenComesDown()
    {
        {
            const auto s = Settings::open();
            s->beginGroup(u"F_preview_vb"_s);
            s->setValue(u"Top"_s, -300);
            s->setValue(u"Left"_s, 30);
            s->setValue(u"Width"_s, 800);
            s->setValue(u"Height"_s, 760);
        }
        auto p = openPreview(1);
        QCOMPARE(p->frameGeometry().top(), p->screen()->availableGeometry().top());
        QCOMPARE(p->geometry().left(), 30);
        QCOMPARE(p->size(), QSize(800, 760));
    }

    // Opened, moved, closed and opened again, the preview comes back where it was, each time (issue 94:
    // stored as the frame's corner and put back as the window's, it walked by the title bar's height).
    void placeKeptOverOpenings()
    {
        const QRect where(60, 40, 800, 700);
        for (int i = 0; i < 3; ++i) {
            auto p = openPreview(1);
            if (i == 0)
                p->setGeometry(where);
            gesture::settle();
            QCOMPARE(p->geometry(), where);
            gesture::press(Qt::Key_F12);
            QVERIFY(!p->isVisible());
        }
    }

    // The preview never opens larger than the screen's work area: on a screen of 800 × 600 (ctest runs
    // this so as printing.tst_preview_800x600) its least size and its size give way to the screen, and
    // its status bar is on it; where the screen has the room, it cannot be made smaller than 800 × 640.
    void neverLargerThanTheScreen_data()
    {
        QTest::addColumn<QRect>("stored");
        QTest::newRow("over the main window") << QRect();
        QTest::newRow("stored larger than the screen") << QRect(0, 0, 1600, 1200);
    }
    void neverLargerThanTheScreen()
    {
        QFETCH(QRect, stored);
        if (!stored.isNull()) {
            const auto s = Settings::open();
            s->beginGroup(u"F_preview_vb"_s);
            s->setValue(u"Top"_s, stored.top());
            s->setValue(u"Left"_s, stored.left());
            s->setValue(u"Width"_s, stored.width());
            s->setValue(u"Height"_s, stored.height());
        }
        // The main window maximised: the work area less its title bar and frame.
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        const QRect mainWas = main_.geometry();
        const auto back = qScopeGuard([&] { main_.setGeometry(mainWas); });
        main_.setGeometry(area.adjusted(0, 30, 0, -10));
        auto p = openPreview(2);
        const QRect inner = p->geometry(), outer = p->frameGeometry();
        QVERIFY2(outer.top() >= area.top() && outer.bottom() <= area.bottom() && inner.width() <= area.width(),
                 qPrintable(u"%1,%2 %3x%4"_s.arg(outer.x()).arg(outer.y()).arg(outer.width()).arg(outer.height())));
        const QRect bar(p->SB_COMMENT->mapToGlobal(QPoint(0, 0)), p->SB_COMMENT->size());
        QVERIFY(bar.bottom() <= area.bottom());
        if (area.width() >= 800 && area.height() >= 640)
            QCOMPARE(p->minimumSize(), QSize(800, 640));
        else
            QVERIFY(p->minimumSize().width() <= area.width() && p->minimumSize().height() < area.height());
    }

    void excelSave()
    {
        Msg::Recorder recorder;
        auto p = openPreview(5);
        const QString path = dir_.filePath(u"saved.xlsx"_s);
        SharedDialogs::FileRequest asked;
        SharedDialogs::answers().saveFile = [&](const SharedDialogs::FileRequest& r) {
            asked = r;
            return path;
        };
        click(p->toolButton(p->A_SAVE));
        SharedDialogs::answers().saveFile = {};
        QCOMPARE(asked.filter, u"Excelファイル (*.xlsx)"_s);
        QCOMPARE(recorder.boxes().size(), 0);
        // The saved workbook reads back through the engine: a sheet per page with its values.
        TXlsReport back;
        back.setFileName(path);
        back.beginReport();
        QCOMPARE(int(back.workbook().sheets.size()), 5);
        back.openPage(back.workbook().sheets[3]->name);
        QCOMPARE(back.cell(u"A1"_s).value().text, samples::pageTitle(4));
        QCOMPARE(back.cell(u"B8"_s).value().number, 38.0 * 1000 + 234);
    }

    void excelSaveFails()
    {
        Msg::Recorder recorder;
        auto p = openPreview(1);
        SharedDialogs::answers().saveFile = [&](const SharedDialogs::FileRequest&) {
            return dir_.filePath(u"no/such/folder/saved.xlsx"_s);
        };
        click(p->toolButton(p->A_SAVE));
        SharedDialogs::answers().saveFile = {};
        QCOMPARE(recorder.boxes().size(), 1);
        QVERIFY(recorder.last().text.startsWith(u"Excelファイルを保存できませんでした。"_s));
        QCOMPARE(recorder.last().icon, Msg::Icon::Critical);
    }

    void printRangeInCopies()
    {
        Msg::Recorder recorder;
        auto p = openPreview(5);
        const QString pdf = dir_.filePath(u"copies.pdf"_s);
        choosePdfPrinter(*p, pdf);
        answerRange(u"2"_s, u"3"_s, u"2"_s);
        gesture::press(Qt::Key_F11);
        QCOMPARE(pdfPages(pdf), 4);
        QCOMPARE(titlesInOrder(pdfText(pdf)), (QList<int>{2, 3, 2, 3}));
        QCOMPARE(recorder.boxes().size(), 0);
        QVERIFY(!F_print_progress);
    }

    void printShownPage()
    {
        auto p = openPreview(5);
        const QString pdf = dir_.filePath(u"shown.pdf"_s);
        choosePdfPrinter(*p, pdf);
        for (int i = 0; i < 3; ++i)
            click(p->toolButton(p->A_NEXT));
        testutil::whenModal<TF_printout>([](TF_printout* d) {
            click(d->RB_THIS);
            gesture::press(Qt::Key_Return);
        });
        gesture::press(Qt::Key_F11);
        QCOMPARE(titlesInOrder(pdfText(pdf)), (QList<int>{4}));
    }

    void printCancelled()
    {
        Msg::Recorder recorder;
        auto p = openPreview(5);
        const QString pdf = dir_.filePath(u"cancelled.pdf"_s);
        choosePdfPrinter(*p, pdf);
        answerRange(u"2"_s, u"3"_s, u"2"_s);
        // キャンセル as soon as the bar shows the first page done.
        int barAtCancel = -1, barMaximum = -1;
        QTimer watch;
        watch.setInterval(0);
        connect(&watch, &QTimer::timeout, this, [&] {
            if (F_print_progress && F_print_progress->isVisible() && F_print_progress->PB_NOW->value() >= 1 &&
                !F_print_progress->CANCEL_FLG) {
                barAtCancel = F_print_progress->PB_NOW->value();
                barMaximum = F_print_progress->PB_NOW->maximum();
                QTest::mouseClick(F_print_progress->B_CANCEL, Qt::LeftButton);
            }
        });
        watch.start();
        gesture::press(Qt::Key_F11);
        watch.stop();
        QVERIFY2(barAtCancel >= 1, "the progress dialog never showed a page done");
        QCOMPARE(barMaximum, 4);  // two pages in two copies
        const int printed = pdfPages(pdf);
        QVERIFY2(printed >= 1 && printed < 4, qPrintable(QString::number(printed)));
        QCOMPARE(printed, barAtCancel);  // stopped after the page in hand
        QCOMPARE(recorder.boxes().size(), 0);
        QVERIFY(!F_print_progress);
    }

    // Issue 86: PDF in one step. PDF(&E) beside the Excel save asks for the range (no copies), proposes
    // the report's name and today's date as the file name, and writes the range through the page
    // renderer; the file reads back with its pages and its text exactly as printed.
    void pdfSave()
    {
        Msg::Recorder recorder;
        auto p = openPreview(5);
        const QString path = dir_.filePath(u"range"_s);  // no suffix typed: ".pdf" is added
        SharedDialogs::FileRequest asked;
        SharedDialogs::answers().saveFile = [&](const SharedDialogs::FileRequest& r) {
            asked = r;
            return path;
        };
        bool copiesAsked = true;
        testutil::whenModal<TF_printout>([&](TF_printout* d) {
            copiesAsked = d->GB_COPIES->isVisible();
            click(d->RB_SHITEI);
            fill(d->E_START, u"2"_s);
            fill(d->E_END, u"4"_s);
            gesture::press(Qt::Key_Return);
        });
        gesture::press(Qt::Key_E, Qt::AltModifier);  // PDF(&E)
        gesture::settle(150);
        SharedDialogs::answers().saveFile = {};
        QVERIFY(!copiesAsked);
        QCOMPARE(asked.filter, u"PDFファイル (*.pdf)"_s);
        // Issue 95: in the documents folder the Excel export uses, not the program's working folder.
        QCOMPARE(asked.folder, ShellServices::exportFolder());
        QCOMPARE(asked.folder, GridExport(ScreenContext::settings()).workbookFolder);
        QVERIFY(QFileInfo(asked.folder).isDir());
        QCOMPARE(asked.fileName, Title + u"_"_s + QDate::currentDate().toString(u"yyyyMMdd"_s) + u".pdf"_s);
        QCOMPARE(recorder.boxes().size(), 0);
        const QString pdf = path + u".pdf"_s;
        QCOMPARE(pdfPages(pdf), 3);
        const QString text = pdfText(pdf);
        QCOMPARE(titlesInOrder(text), (QList<int>{2, 3, 4}));
        QVERIFY2(text.contains(u"品目13"_s) && text.contains(u"13,234"_s), qPrintable(text));
        // The print dialog asks for copies again afterwards.
        QVERIFY(!p->F_printout->GB_COPIES->isHidden());
    }

    void pdfSaveFails()
    {
        Msg::Recorder recorder;
        auto p = openPreview(2);
        SharedDialogs::answers().saveFile = [&](const SharedDialogs::FileRequest&) {
            return dir_.filePath(u"no/such/folder/x.pdf"_s);
        };
        testutil::whenModal<TF_printout>([](TF_printout*) { gesture::press(Qt::Key_Return); });
        click(p->toolButton(p->A_PDF));
        SharedDialogs::answers().saveFile = {};
        QCOMPARE(recorder.boxes().size(), 1);
        QVERIFY(recorder.last().text.startsWith(u"PDFファイルを保存できませんでした。"_s));
    }

    // The PDF file printer of 印刷 [F11], PDF(&E) and the Excel save all propose one folder, the one F8
    // starts in, and one name that says what was printed: the report, then what its conditions hold
    // (project, period as yyyyMM). The printer dialog proposed the bare title in the home folder.
    void filesNamedByReportAndConditions()
    {
        if (!QPrinterInfo::defaultPrinter().isNull())
            QSKIP("a default printer is set up on this machine");
        auto p = openPreview(2);
        p->REPORT_TITLE = u"工事台帳"_s;
        p->REPORT_CONDITIONS = {u"1001　本社ビル改修工事"_s, u"2015年3月まで"_s};
        const QString name = u"工事台帳_1001 本社ビル改修工事_201503まで"_s;
        const QString folder = ShellServices::exportFolder();

        QString proposed;
        testutil::whenModal<QPrintDialog>([&](QPrintDialog* d) {
            if (auto* file = d->findChild<QLineEdit*>(u"filename"_s))
                proposed = file->text();
            QTest::keyClick(d, Qt::Key_Escape);
        });
        gesture::press(Qt::Key_F11);
        QCOMPARE(proposed, QDir(folder).filePath(name + u".pdf"_s));
        QVERIFY(QFileInfo(folder).isDir());
        QVERIFY(p->printer().outputFileName().isEmpty());
        // Back in the preview, as after any dialog.
        p->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(p.get()));

        QList<SharedDialogs::FileRequest> asked;
        SharedDialogs::answers().saveFile = [&](const SharedDialogs::FileRequest& r) {
            asked << r;
            return QString();
        };
        testutil::whenModal<TF_printout>([](TF_printout*) { gesture::press(Qt::Key_Return); });
        gesture::press(Qt::Key_E, Qt::AltModifier);  // PDF(&E)
        gesture::settle(150);
        click(p->toolButton(p->A_SAVE));
        SharedDialogs::answers().saveFile = {};
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked.at(0).fileName, name + u".pdf"_s);
        QCOMPARE(asked.at(1).fileName, name + u".xlsx"_s);
        for (const SharedDialogs::FileRequest& r : asked)
            QCOMPARE(r.folder, folder);
    }

    // Issue 86: 印刷 is never a dead button. Without a default printer (none is set up here) F11 opens
    // the printer dialog on the printers there are, the PDF file printer among them, then the range.
    // The PDF keeps the paper of the report's sheets: a B4 page stays B4.
    void printWithoutPrinterKeepsPaper()
    {
        if (!QPrinterInfo::defaultPrinter().isNull())
            QSKIP("a default printer is set up on this machine");
        Msg::Recorder recorder;
        auto p = std::make_unique<TF_preview_vb>(ScreenContext::mainWindow());
        p->XlsReport1.setFileName(samples::probePath());
        p->XlsReport1.beginReport();
        p->XlsReport1.openPage(u"明細(B4)"_s);
        p->XlsReport1.cell(u"**NAME"_s).setValue(u"工事 AB12345"_s);
        p->XlsReport1.closePage();
        p->XlsReport1.openPage(u"明細"_s);  // an A4 page after it keeps its own paper
        p->XlsReport1.closePage();
        p->REPORT_TITLE = Title;
        p->PAPER_NAME = u"B4 257 x 364 mm"_s;
        p->PAGE_COUNT = 2;
        p->ShowModal();
        QVERIFY(p->toolButton(p->A_PRINT)->isEnabled());
        const QString pdf = dir_.filePath(u"b4.pdf"_s);
        bool dialogShown = false;
        p->printer().setOutputFileName(pdf);  // the file printer, as the user would pick it
        testutil::whenModal<QPrintDialog>([&](QPrintDialog* d) {
            dialogShown = true;
            QTest::keyClick(d, Qt::Key_Return);
            gesture::settle();
            if (d->isVisible())
                if (auto* box = d->findChild<QDialogButtonBox*>())
                    click(box->button(QDialogButtonBox::Ok));
        });
        testutil::whenModal<TF_printout>([](TF_printout*) { gesture::press(Qt::Key_Return); });
        gesture::press(Qt::Key_F11);
        QVERIFY(dialogShown);
        QCOMPARE(pdfPages(pdf), 2);
        QProcess info;
        info.start(u"pdfinfo"_s, {u"-f"_s, u"1"_s, u"-l"_s, u"2"_s, pdf});
        info.waitForFinished(60000);
        QList<QSizeF> sizes;
        const QRegularExpression re(u"Page\\s+\\d+ size:\\s+([\\d.]+) x ([\\d.]+) pts"_s);
        for (auto it = re.globalMatch(QString::fromUtf8(info.readAllStandardOutput())); it.hasNext();) {
            const auto m = it.next();
            sizes << QSizeF(m.captured(1).toDouble() * 25.4 / 72, m.captured(2).toDouble() * 25.4 / 72);
        }
        QCOMPARE(sizes.size(), 2);
        // JIS B4 across (364 x 257 mm), then A4 upright.
        const auto near = [](QSizeF a, QSizeF b) { return std::abs(a.width() - b.width()) < 0.5 && std::abs(a.height() - b.height()) < 0.5; };
        QVERIFY2(near(sizes[0], QSizeF(364, 257)), qPrintable(QString::number(sizes[0].width())));
        QVERIFY2(near(sizes[1], QSizeF(210, 297)), qPrintable(QString::number(sizes[1].width())));
        QVERIFY(pdfText(pdf).contains(u"工事 AB12345"_s));
        QCOMPARE(recorder.boxes().size(), 0);
    }
};

VELNA_TEST_MAIN(TstPreview)
#include "tst_preview.moc"
