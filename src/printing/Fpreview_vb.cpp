/*
 * Shows a report page by page in a modal window and sends it to a printer, an Excel file or a PDF.
 * PreviewView holds the page and zoom and derives sizes and scroll ranges from them; the dialog
 * adds menu, toolbar and status bar, and its paging commands move the view and set the buttons to
 * match. XlsReport1, PAGE_COUNT and the titles must be in place before ShowModal, since the first
 * show sets up the buttons from them. Printing and PDF export take their page range from
 * F_printout and run inside withProgress, which can stop them between pages.
 */
#include "Fpreview_vb.h"

#include "Fprint_progress.h"
#include "Fprintout.h"
#include "xlsx/PageOutput.h"
#include "xlsx/PageRenderer.h"
#include "xlsx/XlsxModel.h"

#include <controls/Command.h>
#include <controls/MessageBox.h>
#include <controls/ScreenContext.h>
#include <controls/ScreenSupport.h>
#include <controls/SharedDialogs.h>
#include <controls/ShellServices.h>

#include <platform/Settings.h>

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

TF_preview_vb* F_preview_vb = nullptr;

namespace {

constexpr int PageMargin = 12;  // grey around the page, pixels
// Limits in percent for fixed zooms and for the zoom steps. The two fitted modes may go outside
// them, down to the floor of 1 in effectiveZoom.
constexpr double MinZoom = 10;
constexpr double MaxZoom = 400;
const QString SettingsGroup = QStringLiteral("F_preview_vb");
constexpr QSize LeastSize(800, 640);  // on a screen that has the room

TF_preview_vb::ModalSink& modalSink()
{
    // Built on first use and empty until setModalSink fills it; while it is empty, ShowModal runs
    // the dialog normally.
    static TF_preview_vb::ModalSink sink;
    return sink;
}

}  // namespace

// The page view.

PreviewView::PreviewView(const TXlsReport& report, QWidget* parent)
    : QAbstractScrollArea(parent), report_(report), renderer_(std::make_unique<PageRenderer>(report))
{
    setObjectName(QStringLiteral("XlsReport1"));
    // Always shown, so that the viewport width used for fitting does not change when a page
    // becomes taller than the window. A bar that came and went would alter the fitted zoom, and
    // with it the page height.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
    QPalette p = viewport()->palette();
    p.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    viewport()->setPalette(p);
    // paintEvent fills the grey itself, so a background fill by Qt first would be wasted work.
    viewport()->setAutoFillBackground(false);
}

PreviewView::~PreviewView() = default;

void PreviewView::setPage(int page)
{
    const int count = report_.pageCount();
    // Pages count from 1, and 0 means there is nothing to show. With five pages, 9 becomes 5 and 0
    // becomes 1; only an empty report gives 0, which pagePixels and paintEvent test for.
    page_ = count == 0 ? 0 : std::clamp(page, 1, count);
    verticalScrollBar()->setValue(0);
    layoutPage();
    viewport()->update();
}

void PreviewView::setZoom(double zoom)
{
    // The two fitted modes are stored as markers and must not be clamped, or they would turn into
    // ordinary zooms. effectiveZoom tells them from real percentages by their sign, so both
    // constants have to stay negative.
    zoom_ = zoom == FitWidth || zoom == WholePage ? zoom : std::clamp(zoom, MinZoom, MaxZoom);
    layoutPage();
    viewport()->update();
}

double PreviewView::effectiveZoom() const
{
    if (zoom_ >= 0)
        return zoom_;
    // The renderer counts pages from 0. With no page shown, the index is held at 0 instead of
    // going to -1.
    const QSizeF mm = renderer_->paperSize(std::max(0, page_ - 1));
    const double pxPerMm = logicalDpiX() / 25.4;
    // The zoom at which the paper plus both margins fills the viewport. A4 is 210 mm wide, about
    // 794 pixels at 96 dpi, so a viewport of 818 pixels leaves 794 after the margins and gives
    // about 100 %.
    const double fitWidth = (viewport()->width() - 2.0 * PageMargin) / (mm.width() * pxPerMm) * 100;
    double z = fitWidth;
    if (zoom_ == WholePage)
        z = std::min(fitWidth, (viewport()->height() - 2.0 * PageMargin) / (mm.height() * pxPerMm) * 100);
    // A viewport narrower than its margins would give a zero or negative zoom; the floor keeps the
    // page size positive.
    return std::max(1.0, z);
}

QString PreviewView::paperName() const
{
    return page_ < 1 ? QString() : renderer_->paperName(page_ - 1);
}

QSizeF PreviewView::pagePixels() const
{
    if (page_ < 1)
        return {};
    // Millimetres to screen pixels at the zoom in effect: 210 mm at 96 dpi and 50 % come to about
    // 397 pixels. paintEvent hands the same factor to the renderer, so the white sheet and its
    // contents stay the same size.
    return renderer_->paperSize(page_ - 1) * (logicalDpiX() / 25.4 * effectiveZoom() / 100);
}

void PreviewView::layoutPage()
{
    const QSizeF size = pagePixels();
    const QSize room = viewport()->size();
    // Rounded, not raised: a page fitted to the width must not bring up a scroll bar for a fraction.
    horizontalScrollBar()->setRange(0, std::max(0, int(std::lround(size.width())) + 2 * PageMargin - room.width()));
    horizontalScrollBar()->setPageStep(room.width());
    horizontalScrollBar()->setSingleStep(20);
    // The range is what does not fit, margins included. A page 1123 pixels high in a viewport of
    // 600 scrolls by 1123 + 24 - 600 = 547; a page that fits gets 0.
    verticalScrollBar()->setRange(0, std::max(0, int(std::lround(size.height())) + 2 * PageMargin - room.height()));
    verticalScrollBar()->setPageStep(room.height());
    verticalScrollBar()->setSingleStep(20);
}

void PreviewView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Under a fitted mode the page size follows the viewport, so the ranges must be worked out
    // again after each resize, not only after a page or zoom change.
    layoutPage();
}

// There are no child widgets to move. The page is drawn at an offset read from the scroll bars, so
// a repaint is enough.
void PreviewView::scrollContentsBy(int, int) { viewport()->update(); }

void PreviewView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), viewport()->palette().color(QPalette::Window));
    if (page_ < 1)
        return;
    const QSizeF size = pagePixels();
    const int room = viewport()->width();
    // A page that fits with its margins is centred, otherwise it starts at the margin and moves
    // with the bar. In 1000 pixels of room, a page 794 wide starts at (1000 - 794) / 2 = 103.
    const double x = size.width() + 2 * PageMargin <= room ? (room - size.width()) / 2
                                                          : PageMargin - horizontalScrollBar()->value();
    const double y = PageMargin - verticalScrollBar()->value();
    const QRectF paper(QPointF(x, y), size);
    painter.fillRect(paper.translated(3, 3), QColor(0x40, 0x40, 0x40));
    painter.fillRect(paper, Qt::white);
    // Set before the translation, so the clip is in viewport coordinates like the event's
    // rectangle. It limits drawing to the exposed part of the sheet and keeps contents that
    // overrun the paper off the grey.
    painter.setClipRect(QRectF(event->rect()).intersected(paper));
    painter.translate(paper.topLeft());
    renderer_->render(painter, page_ - 1, logicalDpiX() / 25.4 * effectiveZoom() / 100);
    ++paints_;
}

// The preview.

TF_preview_vb::TF_preview_vb(QWidget* owner)
    : QDialog(owner, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                         Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("F_preview_vb"));
    setWindowTitle(QStringLiteral("プレビュー"));
    setMinimumSize(LeastSize);
    resize(LeastSize);

    A_ZOOM_IN = action("A_ZOOM_IN", QStringLiteral("拡大"), QStringLiteral("拡大します。"), QStringLiteral("拡大(&I)"), {},
                       &TF_preview_vb::A_ZOOM_INExecute);
    A_ZOOM_OUT = action("A_ZOOM_OUT", QStringLiteral("縮小"), QStringLiteral("縮小します。"), QStringLiteral("縮小(&O)"), {},
                        &TF_preview_vb::A_ZOOM_OUTExecute);
    A_FIRST = action("A_FIRST", QStringLiteral("先頭"), QStringLiteral("先頭のページを表示します。"), QStringLiteral("先頭(&F)"),
                     {}, &TF_preview_vb::A_FIRSTExecute);
    A_PRE = action("A_PRE", QStringLiteral("前へ"), QStringLiteral("前のページを表示します。"), QStringLiteral("前へ(&P)"), {},
                   &TF_preview_vb::A_PREExecute);
    A_NEXT = action("A_NEXT", QStringLiteral("次へ"), QStringLiteral("次のページを表示します。"), QStringLiteral("次へ(&N)"), {},
                    &TF_preview_vb::A_NEXTExecute);
    A_LAST = action("A_LAST", QStringLiteral("最後"), QStringLiteral("最後のページを表示します。"), QStringLiteral("最後(&L)"), {},
                    &TF_preview_vb::A_LASTExecute);
    A_SAVE = action("A_SAVE", QStringLiteral("Excel保存"), QStringLiteral("Excelファイルとして保存します。"),
                    QStringLiteral("保存(&S)"), {}, &TF_preview_vb::A_SAVEExecute);
    A_PDF = action("A_PDF", QStringLiteral("PDF保存"), QStringLiteral("PDFファイルとして保存します。"), QStringLiteral("PDF(&E)"),
                   {}, &TF_preview_vb::A_PDFExecute);
    A_PRINTER = action("A_PRINTER", QStringLiteral("プリンタ"), QStringLiteral("プリンタの設定を行います。"),
                       QStringLiteral("プリンタ(&D)"), {}, &TF_preview_vb::A_PRINTERExecute);
    A_PRINT = action("A_PRINT", QStringLiteral("印刷"), QStringLiteral("印刷します。"), QStringLiteral("印刷 ［F11］"),
                     QKeySequence(Qt::Key_F11), &TF_preview_vb::A_PRINTExecute);
    A_CLOSE = action("A_CLOSE", QStringLiteral("閉じる"), QStringLiteral("この画面を閉じます。"), QStringLiteral("閉じる ［F12］"),
                     QKeySequence(Qt::Key_F12), &TF_preview_vb::A_CLOSEExecute);

    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    QMenu* file = MainMenu1->addMenu(QStringLiteral("ファイル(&F)"));
    file->setObjectName(QStringLiteral("M_FILE"));
    file->addActions({A_PRINT, A_PRINTER, A_SAVE, A_PDF});
    file->addSeparator();
    file->addActions({A_FIRST, A_PRE, A_NEXT, A_LAST});
    file->addSeparator();
    file->addActions({A_ZOOM_IN, A_ZOOM_OUT});
    file->addSeparator();
    file->addAction(A_CLOSE);

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setIconSize(QSize(24, 24));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Makes the toolbar button of an action. It reads the toolCaption property, so the action must
    // already have come from action().
    const auto tool = [this](QAction* a, QStyle::StandardPixmap icon) {
        a->setIcon(style()->standardIcon(icon));
        QToolButton* b = Command::toolButton(a, a->property("toolCaption").toString(), icon, ToolBar1);
        // As wide as its caption inside the button's frame (measured as the style measures it before
        // it elides, "&" included): the whole bar, zoom box and 閉じる too, fits the narrowest window
        // the preview allows.
        const int caption = std::max(b->fontMetrics().horizontalAdvance(b->text()), ToolBar1->iconSize().width());
        b->setMinimumWidth(0);
        b->setFixedWidth(caption + 2 * b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b));
        // Stored as a plain QObject pointer because toolButton() reads that exact type back from
        // the property before casting it.
        a->setProperty("toolButton", QVariant::fromValue(static_cast<QObject*>(b)));
        ToolBar1->addWidget(b);
    };
    tool(A_PRINT, QStyle::SP_DialogSaveButton);
    tool(A_PRINTER, QStyle::SP_ComputerIcon);
    tool(A_SAVE, QStyle::SP_DriveFDIcon);
    tool(A_PDF, QStyle::SP_FileIcon);
    ToolBar1->addSeparator();
    tool(A_FIRST, QStyle::SP_MediaSkipBackward);
    tool(A_PRE, QStyle::SP_MediaSeekBackward);
    tool(A_NEXT, QStyle::SP_MediaSeekForward);
    tool(A_LAST, QStyle::SP_MediaSkipForward);
    ToolBar1->addSeparator();
    tool(A_ZOOM_IN, QStyle::SP_ArrowUp);
    tool(A_ZOOM_OUT, QStyle::SP_ArrowDown);
    CB_HI = new QComboBox(ToolBar1);
    CB_HI->setObjectName(QStringLiteral("CB_HI"));
    CB_HI->setToolTip(QStringLiteral("表示倍率を変更します。"));
    CB_HI->addItems({QStringLiteral("横幅"), QStringLiteral("全体"), QStringLiteral("50%"), QStringLiteral("75%"),
                     QStringLiteral("100%"), QStringLiteral("150%"), QStringLiteral("200%")});
    CB_HI->setCurrentIndex(0);
    CB_HI->setMinimumWidth(90);
    CB_HI->setFocusPolicy(Qt::ClickFocus);
    // activated fires for a choice by the user, not for setCurrentIndex. The zoom steps can
    // therefore clear the box without setting off a zoom, while FormShow has to apply the restored
    // entry itself.
    connect(CB_HI, &QComboBox::activated, this, &TF_preview_vb::CB_HIChange);
    ToolBar1->addWidget(CB_HI);
    ToolBar1->addSeparator();
    tool(A_CLOSE, QStyle::SP_DialogCloseButton);

    View = new PreviewView(XlsReport1, this);

    SB_COMMENT = new QStatusBar(this);
    SB_COMMENT->setObjectName(QStringLiteral("SB_COMMENT"));
    SB_COMMENT->setSizeGripEnabled(false);
    SB_PAGE = new QLabel(SB_COMMENT);
    SB_PAGE->setObjectName(QStringLiteral("SB_PAGE"));
    SB_PAGE->setAlignment(Qt::AlignCenter);
    SB_PAGE->setMinimumWidth(100);
    SB_TITLE = new QLabel(SB_COMMENT);
    SB_TITLE->setObjectName(QStringLiteral("SB_TITLE"));
    SB_PAPER = new QLabel(SB_COMMENT);
    SB_PAPER->setObjectName(QStringLiteral("SB_PAPER"));
    SB_COMMENT->addWidget(SB_PAGE, 0);
    SB_COMMENT->addWidget(SB_TITLE, 1);
    SB_COMMENT->addWidget(SB_PAPER, 0);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(MainMenu1);
    layout->addWidget(ToolBar1);
    layout->addWidget(View, 1);
    layout->addWidget(SB_COMMENT);

    F_printout = new TF_printout(this);
}

TF_preview_vb::~TF_preview_vb() = default;

QAction* TF_preview_vb::action(const char* name, const QString& caption, const QString& hint, const QString& tool,
                               const QKeySequence& key, void (TF_preview_vb::*slot)())
{
    QAction* a = Command::create(this, {.name = QString::fromLatin1(name), .caption = caption, .key = key, .hint = hint, .label = tool},
                                 [this, slot] { (this->*slot)(); });
    // The button's text differs from the menu caption, so it travels with the action as a property
    // for the toolbar to pick up.
    a->setProperty("toolCaption", tool);
    return a;
}

QToolButton* TF_preview_vb::toolButton(QAction* a) const
{
    return qobject_cast<QToolButton*>(a->property("toolButton").value<QObject*>());
}

QPrinter& TF_preview_vb::printer()
{
    // Created on first use and then kept, so a printer picked in the dialog stays set for later
    // prints. The document name is taken at that moment from the report's title and conditions,
    // which must be set by then; a later change does not rename it.
    if (!printer_) {
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        // Puts the origin at the corner of the paper instead of the corner of the printable area.
        printer_->setFullPage(true);
        printer_->setDocName(QFileInfo(fileName(QStringLiteral("pdf"))).completeBaseName());
    }
    return *printer_;
}

QString TF_preview_vb::fileName(const QString& suffix) const
{
    return ShellServices::exportFileName(REPORT_TITLE, REPORT_CONDITIONS, suffix);
}

void TF_preview_vb::setModalSink(ModalSink sink) { modalSink() = std::move(sink); }

int TF_preview_vb::ShowModal()
{
    // An installed sink receives the dialog and its return value becomes the result, in place of
    // the modal loop.
    if (modalSink())
        return modalSink()(*this);
    return exec();
}

void TF_preview_vb::showEvent(QShowEvent* event)
{
    // A window can get further show events, for example when it is restored. Only the first may
    // set things up, or the buttons and zoom would fall back to their starting state.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
    QDialog::showEvent(event);
}

void TF_preview_vb::FormShow()
{
    if (!ScreenContext::settings().ShowHint)
        for (QWidget* w : findChildren<QWidget*>())
            w->setToolTip(QString());
    readSettings();
    if (View->page() < 1 && PAGE_COUNT > 0)
        View->setPage(1);
    // No page: nothing to page through, print or save.
    const bool pages = PAGE_COUNT > 0;
    A_FIRST->setEnabled(false);
    A_PRE->setEnabled(false);
    A_NEXT->setEnabled(PAGE_COUNT > 1);
    A_LAST->setEnabled(PAGE_COUNT > 1);
    if (!pages)
        View->setPage(0);
    showPagePanel();
    SB_TITLE->setText(REPORT_TITLE);
    A_SAVE->setEnabled(pages);
    A_PDF->setEnabled(pages);
    // Without a default printer 印刷 asks for one first (the PDF file printer among them): never dead.
    A_PRINT->setEnabled(pages);
    // Restoring the box's index did not change the view, so the saved zoom is applied here.
    CB_HIChange(CB_HI->currentIndex());
    tellMissingFonts();
}

void TF_preview_vb::tellMissingFonts()
{
    // Once a run (the fonts do not come while the program runs), over the window once it is active, so
    // that the keyboard comes back to it.
    static bool asked = false;
    // exchange returns the old value while setting the new one: the first call gets false and goes
    // on, later calls get true and leave.
    if (std::exchange(asked, true))
        return;
    missingFonts_ = xlsx::missingFontPackages();
    // The zero timer lets the show event finish before a message box opens. If the window is not
    // active yet, changeEvent schedules the message once it is.
    if (isActiveWindow())
        QTimer::singleShot(0, this, &TF_preview_vb::sayMissingFonts);
}

void TF_preview_vb::sayMissingFonts()
{
    if (missingFonts_.isEmpty() || !isVisible())
        return;
    // The list is emptied before the box opens. Closing the box activates this window again, and
    // changeEvent would otherwise find the list still filled and show the message a second time.
    const QString packages = std::exchange(missingFonts_, {}).join(u' ');
    Msg::warn(QStringLiteral("印刷用の日本語フォント（BIZ UD）がインストールされていません。\r\n"
                             "日本語は代わりのフォントで印刷され、PDFの文字を検索・コピーすると"
                             "別の文字になることがあります。\r\n"
                             "次のパッケージをインストールしてください。\r\n\r\n"
                             "sudo apt-get install ") +
                  packages,
              nullptr, this);
}

void TF_preview_vb::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !missingFonts_.isEmpty())
        QTimer::singleShot(0, this, &TF_preview_vb::sayMissingFonts);
}

void TF_preview_vb::readSettings()
{
    const auto s = Settings::open();
    s->beginGroup(SettingsGroup);
    const auto index = Settings::readInteger(*s, QStringLiteral("PreviewSize"));
    // Without a stored value the first entry, fit to width, is used. A stored -1, left by the zoom
    // steps, selects nothing, and CB_HIChange then leaves the view's zoom as it is.
    CB_HI->setCurrentIndex(index ? *index : 0);
    // Where it was last (the window's own area), else over the main window; always on the screen.
    std::optional<QRect> place = Screen::readPlace(*s, QString());
    // A place on no screen (a monitor since removed) is forgotten.
    bool onScreen = false;
    for (const QScreen* screen : QGuiApplication::screens())
        onScreen = onScreen || (place && screen->geometry().intersects(*place));
    // onScreen can only be true when a place was read, so the order of the two tests guards the
    // access to place.
    if (!onScreen || place->isEmpty()) {
        if (const QWidget* main = ScreenContext::mainWindow())
            place = main->geometry();
    }
    // Never larger than the screen, its status bar on it: on a screen smaller than the least size
    // the least size gives way to it.
    setMinimumSize(LeastSize);
    if (place && !place->isEmpty())
        Screen::placeWindow(this, Screen::fitToScreen(this, *place));
    else
        resize(Screen::fitToScreen(this, geometry()).size());
}

void TF_preview_vb::writeSettings()
{
    const auto s = Settings::open();
    s->beginGroup(SettingsGroup);
    s->setValue(QStringLiteral("PreviewSize"), CB_HI->currentIndex());
    Screen::writePlace(*s, QString(), this);
}

void TF_preview_vb::done(int result)
{
    // Closing from the title bar ends here too, as QDialog turns it into a reject. A dialog that
    // was never shown has not read the settings, and writing them would replace the stored place
    // and zoom with its initial ones.
    if (shown_)
        writeSettings();
    QDialog::done(result);
}

void TF_preview_vb::showPagePanel()
{
    SB_PAGE->setText(QStringLiteral("%1 / %2").arg(PAGE_COUNT > 0 ? View->page() : 0).arg(PAGE_COUNT));
    // Sheets of one report may lie on different papers (the ledger's A4 and B4 sheets); a report whose
    // pages named no paper (charts alone, labels) shows none.
    const QString paper = PAGE_COUNT > 0 && !PAPER_NAME.isEmpty() ? View->paperName() : QString();
    // The page's own paper name comes first; the report's PAPER_NAME stands in when the page gives
    // none.
    SB_PAPER->setText(paper.isEmpty() ? PAPER_NAME : paper);
}

void TF_preview_vb::A_FIRSTExecute()
{
    View->setPage(1);
    A_FIRST->setEnabled(false);
    A_PRE->setEnabled(false);
    // No check for a single page is needed: this command's button is enabled only by moving
    // forward or to the end, and FormShow disables those moves for a one-page report.
    A_NEXT->setEnabled(true);
    A_LAST->setEnabled(true);
    showPagePanel();
}

void TF_preview_vb::A_LASTExecute()
{
    View->setPage(PAGE_COUNT);
    A_NEXT->setEnabled(false);
    A_LAST->setEnabled(false);
    A_FIRST->setEnabled(true);
    A_PRE->setEnabled(true);
    showPagePanel();
}

void TF_preview_vb::A_NEXTExecute()
{
    const int p = View->page();
    if (p < PAGE_COUNT) {
        // The step about to be taken reaches the last page: with five pages, leaving page 4
        // disables both forward buttons. On the last page itself the view stays put and only the
        // buttons are corrected.
        if (p == PAGE_COUNT - 1) {
            A_NEXT->setEnabled(false);
            A_LAST->setEnabled(false);
        }
        View->setPage(p + 1);
    } else {
        A_NEXT->setEnabled(false);
        A_LAST->setEnabled(false);
    }
    A_FIRST->setEnabled(true);
    A_PRE->setEnabled(true);
    showPagePanel();
}

void TF_preview_vb::A_PREExecute()
{
    const int p = View->page();
    if (p > 1) {
        // Going back from page 2 lands on page 1, where both backward buttons have nothing left to
        // do.
        if (p == 2) {
            A_FIRST->setEnabled(false);
            A_PRE->setEnabled(false);
        }
        View->setPage(p - 1);
    } else {
        A_FIRST->setEnabled(false);
        A_PRE->setEnabled(false);
    }
    A_NEXT->setEnabled(true);
    A_LAST->setEnabled(true);
    showPagePanel();
}

void TF_preview_vb::CB_HIChange(int index)
{
    // Must match the entries of CB_HI one for one and in the same order: index 3 is its "75%" and
    // the 75 here.
    static const double zooms[] = {PreviewView::FitWidth, PreviewView::WholePage, 50, 75, 100, 150, 200};
    // The -1 that the zoom steps put into the box also ends here, which keeps their zoom.
    if (index < 0 || index >= int(std::size(zooms)))
        return;
    View->setZoom(zooms[index]);
}

// Zooming goes on from the zoom in effect, also under 横幅 and 全体, and stays within 10–400 %.
void TF_preview_vb::A_ZOOM_INExecute()
{
    // A page fitted at 87 % goes to 97 %, and 395 % stops at 400 %. The result is a fixed
    // percentage, so the page no longer follows the window's size, and the box is cleared because
    // none of its entries was chosen.
    View->setZoom(std::clamp(View->effectiveZoom() + 10, MinZoom, MaxZoom));
    CB_HI->setCurrentIndex(-1);
}

void TF_preview_vb::A_ZOOM_OUTExecute()
{
    // The lower limit holds even when the step would pass it: 15 % gives 10 %, not 5 %.
    View->setZoom(std::clamp(View->effectiveZoom() - 10, MinZoom, MaxZoom));
    CB_HI->setCurrentIndex(-1);
}

bool TF_preview_vb::choosePrinter()
{
    QPrintDialog dialog(&printer(), this);
    // Range and copies are the print command's own.
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    // The PDF file printer proposes the report's name in the folder every saved file starts in, not
    // the home folder and the bare title; a file chosen before stays.
    if (printer().outputFileName().isEmpty())
        if (auto* file = dialog.findChild<QLineEdit*>(QStringLiteral("filename"))) {
            const QString folder = ShellServices::exportFolder();
            QDir().mkpath(folder);
            file->setText(QDir(folder).filePath(fileName(QStringLiteral("pdf"))));
        }
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The dialog may write its own values into the printer when accepted, so one copy and the
    // full-page origin are set again. The number of copies is passed to printPages separately.
    printer().setCopyCount(1);
    printer().setFullPage(true);
    printerChosen_ = true;
    return true;
}

void TF_preview_vb::A_PRINTERExecute()
{
    if (choosePrinter() && PAGE_COUNT > 0)
        A_PRINT->setEnabled(true);
}

void TF_preview_vb::A_PRINTExecute()
{
    if (!A_PRINT->isEnabled())
        return;
    // No printer chosen and none by default: the printer dialog first, on the printers there are.
    if (!printerChosen_ && QPrinterInfo::defaultPrinter().isNull() && !choosePrinter())
        return;
    F_printout->setPreview(PAGE_COUNT, View->page());
    if (F_printout->exec() != QDialog::Accepted || !F_printout->COMMIT_FLG)
        return;
    printRange(F_printout->START_PAGE, F_printout->END_PAGE, F_printout->BUSU);
}

// Runs work with a callback to be called as pages are done, and returns whatever work returns. The
// callback answers false when work should stop.
template <typename Work>
auto TF_preview_vb::withProgress(Work work)
{
    // The progress dialog while the pages go out; its キャンセル stops them after the page in hand.
    QPointer<TF_print_progress> progress = new TF_print_progress(this);
    progress->setWindowModality(Qt::ApplicationModal);
    progress->show();
    // Lets the progress window appear before the first page keeps the event loop waiting.
    QCoreApplication::processEvents();
    // Deletes the progress window on every way out, exceptions included, so an error box shown by
    // the caller does not open beneath an application-modal window. If the window is already gone,
    // the pointer is null and the delete does nothing.
    struct Close {
        QPointer<TF_print_progress>& dialog;
        ~Close() { delete dialog.data(); }
    } close{progress};
    return work([&progress](int done, int total) {
        if (!progress)
            return false;
        progress->setProgress(done, total);
        // Handles a click on the cancel button made during the page just done. Those events may
        // also destroy the window, so the pointer is tested again before its flag is read.
        QCoreApplication::processEvents();
        return progress && !progress->CANCEL_FLG;
    });
}

void TF_preview_vb::printRange(int from, int to, int copies)
{
    const PrintOutcome out = withProgress([&](const PrintProgress& progress) {
        return printPages(XlsReport1, printer(), from, to, copies, progress);
    });
    if (out.failed)
        Msg::error(QStringLiteral("印刷できませんでした。プリンタの設定を確認してください。"), this);
}

QString TF_preview_vb::savePath(const QString& filter, const QString& suffix)
{
    SharedDialogs::FileRequest request;
    request.title = QStringLiteral("名前を付けて保存");
    request.filter = filter;
    request.defaultSuffix = suffix;
    request.fileName = fileName(suffix);
    request.folder = ShellServices::exportFolder();
    QDir().mkpath(request.folder);
    QString path = SharedDialogs::saveFile(this, request);
    // Completes a name typed without an ending: "report" becomes "report.xlsx". A name such as
    // "report.v2" already has a suffix and stays as typed.
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += u'.' + suffix;
    return path;
}

void TF_preview_vb::A_SAVEExecute()
{
    if (!A_SAVE->isEnabled())
        return;
    const QString path = savePath(QStringLiteral("Excelファイル (*.xlsx)"), QStringLiteral("xlsx"));
    if (path.isEmpty())
        return;
    try {
        XlsReport1.saveAs(path);
    } catch (const std::exception& e) {
        // The report's own errors carry their text in message(); for other exceptions what() is
        // read as UTF-8.
        const auto* report = dynamic_cast<const XlsReportError*>(&e);
        Msg::error(QStringLiteral("Excelファイルを保存できませんでした。\r\n") +
                       (report ? report->message() : QString::fromUtf8(e.what())),
                   this);
    }
}


void TF_preview_vb::A_PDFExecute()
{
    if (!A_PDF->isEnabled())
        return;
    F_printout->setPreview(PAGE_COUNT, View->page(), TF_printout::Purpose::Pdf);
    const bool chosen = F_printout->exec() == QDialog::Accepted && F_printout->COMMIT_FLG;
    // Copied now because the dialog is shared with printing and is set back on the next line. That
    // happens before the test for a cancelled choice, so the dialog never stays in its PDF form.
    const int from = F_printout->START_PAGE, to = F_printout->END_PAGE;
    F_printout->setPreview(PAGE_COUNT, View->page());  // 印刷 asks for copies again
    if (!chosen)
        return;
    const QString path = savePath(QStringLiteral("PDFファイル (*.pdf)"), QStringLiteral("pdf"));
    if (path.isEmpty())
        return;
    try {
        const bool done = withProgress([&](const PrintProgress& progress) {
            return exportPdf(XlsReport1, path, from, to, REPORT_TITLE, progress);
        });
        // A cancelled file holds part of the report: not left behind as if it were whole.
        if (!done)
            QFile::remove(path);
    } catch (const std::exception& e) {
        const auto* report = dynamic_cast<const XlsReportError*>(&e);
        Msg::error(QStringLiteral("PDFファイルを保存できませんでした。\r\n") +
                       (report ? report->message() : QString::fromUtf8(e.what())),
                   this);
    }
}

// close() ends in done(), which stores the window's place and zoom.
void TF_preview_vb::A_CLOSEExecute() { close(); }
