#include "ScreenTable.h"

#include "ExpectedScreen.h"
#include "ShellTestUtil.h"

#include <Gestures.h>
#include <ModalDialogs.h>
#include <ScreenProbe.h>

#include <app/Fdata_change.h>
#include <app/Flogon.h>
#include <controls/EditDialog.h>
#include <controls/PendingWork.h>
#include <controls/ScreenSupport.h>
#include <controls/SharedDialogs.h>
#include <platform/DateFormat.h>
#include <printing/Fpreview_vb.h>
#include <printing/xlsx/PageRenderer.h>
#include <platform/QtJapanese.h>
#include <platform/SystemInfo.h>

#include <QCursor>
#include <QDate>
#include <QScopeGuard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMdiArea>
#include <QMap>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// One gesture of a row's way to its screen, or what is done once the screen is in front.
struct Step {
    enum class Kind { Command, Key, Act } kind;
    QString text;                  // the command's name, or the key
    std::function<void()> act = {};
};

// Progress windows come and go by themselves; the way goes on under them.
bool passing(const QWidget* w)
{
    return w->inherits("TF_progress") || w->inherits("TF_print_progress");
}

// How long nothing may move once the program has no deferred work left: what a key set off through
// the event queue alone (a 0 ms timer, a posted focus change) has run by then.
constexpr int kStillMs = 60;

// Waits until the program has no deferred work left (PendingWork: a list's first run after its show,
// a refresh on activation, a picker's search, the hourglass), no progress window shows, and nothing
// moves for a moment: the window in front, the focus, the active MDI child and whether the window in
// front takes input stay as they are.
void settleFront(TF_main* m)
{
    auto snapshot = [m] {
        QWidget* modal = QApplication::activeModalWidget();
        QMdiSubWindow* sub = m && m->MdiArea ? m->MdiArea->activeSubWindow() : nullptr;
        QWidget* front = modal ? modal : sub ? sub->widget() : nullptr;
        return QList<const void*>{modal, QApplication::focusWidget(), QApplication::activeWindow(), sub,
                                  reinterpret_cast<const void*>(quintptr(front && front->isEnabled()))};
    };
    auto working = [] {
        if (probe::ScreenProbe::working())
            return true;
        const QWidgetList windows = QApplication::topLevelWidgets();
        return std::any_of(windows.cbegin(), windows.cend(), [](const QWidget* w) { return w->isVisible() && passing(w); });
    };
    QElapsedTimer total, still;
    total.start();
    still.start();
    QList<const void*> last = snapshot();
    while (total.elapsed() < 15000) {
        QTest::qWait(10);
        const QList<const void*> now = snapshot();
        if (now != last || working()) {
            last = now;
            still.restart();
        } else if (still.elapsed() >= kStillMs) {
            return;
        }
    }
    // Not still by the deadline: said, so that a description that differs can be traced to it.
    qInfo() << "the screen was not still in time; pending" << PendingWork::pending() << "cursor" << (QApplication::overrideCursor() ? int(QApplication::overrideCursor()->shape()) : -1) << "working" << probe::ScreenProbe::working() << QApplication::activeModalWidget() << QApplication::focusWidget();
}

// The main window's tool button of a command, clicked as a user does: its tab brought forward first.
void clickCommand(TF_main* m, QAction* a)
{
    QToolButton* button = nullptr;
    for (QToolBar* bar : m->findChildren<QToolBar*>())
        if (auto* b = qobject_cast<QToolButton*>(bar->widgetForAction(a)))
            button = b;
    if (!button) {
        // A command of the menus alone (メインメニュー): chosen there, as a menu item runs it.
        m->activateWindow();
        QTRY_VERIFY(m->isActiveWindow());
        a->trigger();
        return;
    }
    QWidget* page = button->parentWidget() ? button->parentWidget()->parentWidget() : nullptr;  // button, bar, page
    if (auto* tabs = page && page->parentWidget() ? qobject_cast<QTabWidget*>(page->parentWidget()->parentWidget()) : nullptr)
        tabs->setCurrentWidget(page);
    gesture::settle();
    m->activateWindow();
    QTRY_VERIFY(m->isActiveWindow());
    if (button->isVisible())
        gesture::click(button);
    else
        a->trigger();  // a command the bar has no room for is in the bar's extension menu
}

// Runs the steps in order. A step after which a modal window comes up goes on inside that window's
// own loop (the key that opened it does not return until it closes); a step that closes the window
// whose loop it runs in hands the way back to the loop below, so that what the window's closing sets
// off (a run after 抽出実行) happens before the next step. The last step closes what the way left open,
// the innermost window first.
class Walkthrough {
public:
    Walkthrough(TF_main* m, QList<Step> steps) : main_(m), steps_(std::move(steps)) {}

    void run() { runIn(nullptr); }
    // The windows that came in front on the way, in their order (a message box with its text).
    const QStringList& met() const { return met_; }

private:
    void runIn(QWidget* loop)
    {
        loops_ << loop;
        const auto leave = qScopeGuard([this] { loops_.removeLast(); });
        while (next_ < steps_.size() && !QTest::currentTestFailed()) {
            if (loop && !loop->isVisible())
                return;
            const Step s = steps_.at(next_++);
            if (s.kind == Step::Kind::Act) {
                s.act();
                continue;
            }
            QPointer<QWidget> before = QApplication::activeModalWidget();
            bool handed = false;
            QTimer watch;
            watch.setInterval(10);
            QObject::connect(&watch, &QTimer::timeout, &watch, [&] {
                if (handed)
                    return;
                QWidget* modal = QApplication::activeModalWidget();
                // A window whose loop the way runs in already (in front again after a box it opened) is not new.
                if (!modal || modal == before || !modal->isVisible() || passing(modal) || loops_.contains(modal))
                    return;
                // The way is done and what it left open closed, yet the key goes on opening windows: closed too.
                if (cleaned_) {
                    closeModals();
                    return;
                }
                if (!modal->isActiveWindow()) {
                    modal->activateWindow();
                    return;
                }
                handed = true;
                watch.stop();
                met_ << u"  after "_s + lastGesture() + u": "_s + probe::ScreenProbe::frontText(modal);
                settleFront(main_);
                {
                    const QPointer<QWidget> came(modal);
                    if (came)
                        met_ << probe::ScreenProbe::pickerLines(came);
                }
                runIn(modal);
                // The window closed and the key that opened it goes on: what it opens next (a print
                // dialog's OK, then the preview) is taken up the same way, or closed once the way is done.
                handed = false;
                watch.start();
            });
            watch.start();
            if (s.kind == Step::Kind::Command) {
                QAction* a = main_->action(s.text);
                QVERIFY2(a, qPrintable(u"the main window has no command "_s + s.text));
                clickCommand(main_, a);
            } else {
                probe::ScreenProbe::press(s.text);
            }
            // Once the way is done and its windows closed, what is left runs as the keys below return
            // (an hourglass the key that opened a closed window holds goes with its handler).
            if (!cleaned_)
                settleFront(main_);
            watch.stop();
        }
        if (!cleaned_ && (next_ >= steps_.size() || QTest::currentTestFailed())) {
            cleaned_ = true;
            closeModals();
        }
    }

    // The key or command taken last on the way.
    QString lastGesture() const
    {
        for (int i = next_ - 1; i >= 0; --i)
            if (steps_.at(i).kind != Step::Kind::Act)
                return steps_.at(i).text;
        return {};
    }

    // Cleanup, not a gesture: each window cancelled without its questions, a record dialog through
    // its cancel (a reserved number is given back).
    static void closeModals()
    {
        for (int i = 0; i < 20; ++i) {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            if (auto* e = qobject_cast<EditDialog*>(modal); e && e->isVisible())
                Screen::guard(e, [e] { e->CANCEL_SUB(); });
            if (!modal->isVisible())
                continue;
            if (auto* d = qobject_cast<QDialog*>(modal))
                testutil::closeModal(d);
            else
                modal->close();
            gesture::settle();
        }
    }

    TF_main* main_;
    QList<Step> steps_;
    QStringList met_;
    QList<QPointer<QWidget>> loops_;
    int next_ = 0;
    bool cleaned_ = false;
};

// A description holds no clock: today's date, and the first and the last day of this month (periods
// that start on the current month), are written as words. On the first or the last of a month one date
// is both: the readings then differ, and either is accepted against the stored file.
QStringList undated(const QString& text)
{
    const QDate d = QDate::currentDate();
    const QList<std::pair<QDate, QString>> days{{d, u"<today>"_s},
                                                {QDate(d.year(), d.month(), 1), u"<this month's first day>"_s},
                                                {QDate(d.year(), d.month(), d.daysInMonth()), u"<this month's last day>"_s}};
    const auto mask = [](QString out, const QDate& day, const QString& word) {
        for (const QString& format : {u"yyyy/MM/dd"_s, u"yyyy/M/d"_s, u"yyyy-MM-dd"_s, u"yyyy年M月d日"_s, u"yyyy年MM月dd日"_s})
            // Whole dates only: 2026/12/1 is no part of 2026/12/18.
            out.replace(QRegularExpression(u"(?<!\\d)"_s + QRegularExpression::escape(day.toString(format)) + u"(?!\\d)"_s), word);
        return out;
    };
    QString todayFirst = text;
    for (const auto& [day, word] : days)
        todayFirst = mask(todayFirst, day, word);
    QString monthFirst = text;
    for (qsizetype i = days.size(); i-- > 0;)
        monthFirst = mask(monthFirst, days.at(i).first, days.at(i).second);
    return todayFirst == monthFirst ? QStringList{todayFirst} : QStringList{todayFirst, monthFirst};
}

// The lines of a and b as a user reads a change: removed with "-", added with "+", two lines of
// context around each change.
QString lineDiff(const QStringList& a, const QStringList& b)
{
    const int n = int(a.size()), m = int(b.size());
    std::vector<std::vector<int>> lcs(size_t(n + 1), std::vector<int>(size_t(m + 1), 0));
    for (int i = n - 1; i >= 0; --i)
        for (int j = m - 1; j >= 0; --j)
            lcs[size_t(i)][size_t(j)] = a.at(i) == b.at(j) ? lcs[size_t(i + 1)][size_t(j + 1)] + 1
                                                           : std::max(lcs[size_t(i + 1)][size_t(j)], lcs[size_t(i)][size_t(j + 1)]);
    struct Line {
        QChar mark;
        QString text;
        int at;
    };
    QList<Line> lines;
    int i = 0, j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && a.at(i) == b.at(j)) {
            lines << Line{u' ', a.at(i), i + 1};
            ++i;
            ++j;
        } else if (i < n && (j == m || lcs[size_t(i + 1)][size_t(j)] >= lcs[size_t(i)][size_t(j + 1)])) {
            lines << Line{u'-', a.at(i), i + 1};
            ++i;
        } else {
            lines << Line{u'+', b.at(j), i + 1};
            ++j;
        }
    }
    QStringList out;
    int shown = -1;
    for (int k = 0; k < lines.size(); ++k) {
        if (lines.at(k).mark == u' ')
            continue;
        for (int c = std::max(shown + 1, k - 2); c <= std::min(int(lines.size()) - 1, k + 2); ++c) {
            if (c > shown + 1 && shown >= 0)
                out << u"@@ line %1"_s.arg(lines.at(c).at);
            if (c <= shown)
                continue;
            out << QString(lines.at(c).mark) + u' ' + lines.at(c).text;
            shown = c;
        }
        if (out.size() > 120) {
            out << u"…"_s;
            break;
        }
    }
    return out.join(u'\n');
}

QStringList section(const QString& title, const QStringList& lines)
{
    QStringList out{u""_s, u"== "_s + title};
    out << (lines.isEmpty() ? QStringList{u"  (none)"_s} : lines);
    return out;
}

// A header or footer as it prints, its three parts left to right: the page, the page count and the
// title put in, the date and the time as words (a description holds no clock).
QStringList headerTexts(const QString& code, int page, int pages, const QString& sheet)
{
    QStringList parts(3);
    int section = 1;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (c != u'&' || i + 1 >= code.size()) {
            parts[section] += c;
            continue;
        }
        const QChar k = code.at(++i);
        switch (k.toUpper().unicode()) {
        case u'L': section = 0; break;
        case u'C': section = 1; break;
        case u'R': section = 2; break;
        case u'P': parts[section] += QString::number(page); break;
        case u'N': parts[section] += QString::number(pages); break;
        case u'D': parts[section] += u"<today>"_s; break;
        case u'T': parts[section] += u"<time>"_s; break;
        case u'A': parts[section] += sheet; break;
        case u'&': parts[section] += u'&'; break;
        case u'"': {
            const qsizetype end = code.indexOf(u'"', i + 1);
            i = end < 0 ? code.size() : end;
            break;
        }
        default:
            while (i + 1 < code.size() && code.at(i + 1).isDigit())
                ++i;
            break;
        }
    }
    QStringList out;
    for (const QString& p : std::as_const(parts))
        if (!p.trimmed().isEmpty())
            out << u"「"_s + p + u"」"_s;
    return out;
}

// A preview in front: its paper, pages and title, and the texts of its first and last page row by row
// as they print (read from the pages it keeps, not from a drawing).
QStringList printed(QWidget* w)
{
    auto* preview = qobject_cast<TF_preview_vb*>(w);
    if (!preview)
        return {};
    const TXlsReport& report = preview->XlsReport1;
    QStringList out;
    const int pages = report.pageCount();
    if (pages > 0) {
        const xlsx::PageSetup& setup = report.page(0).pageSetup();
        const QString paper = setup.paperSize == 9 ? u"A4"_s : setup.paperSize == 12 ? u"B4"_s : setup.paperSize == 8 ? u"A3"_s
                                                                                               : u"size %1"_s.arg(setup.paperSize);
        out << u"  paper "_s + paper + (setup.orientation == xlsx::Orientation::Landscape ? u" landscape"_s : u" portrait"_s);
    }
    out << u"  pages %1"_s.arg(pages) << u"  title 「"_s + preview->REPORT_TITLE + u"」"_s;
    if (pages == 0)
        return out;
    const PageRenderer renderer(report);
    for (const int index : pages > 1 ? QList<int>{0, pages - 1} : QList<int>{0}) {
        out << u"  page %1"_s.arg(index + 1);
        const xlsx::Page& page = report.page(index);
        const QString sheet = page.sheet ? page.sheet->name : QString();
        if (const QStringList head = headerTexts(page.pageSetup().oddHeader, index + 1, pages, sheet); !head.isEmpty())
            out << u"    "_s + head.join(u' ');
        // The texts by the line they print on (a cell's row, a text box's line), top to bottom, each
        // line left to right.
        const PageModel model = renderer.model(index);
        QMap<qint64, QList<const PageModel::Text*>> lines;
        for (const PageModel::Text& t : model.texts) {
            if (t.text.trimmed().isEmpty())
                continue;
            const qint64 key = t.row >= 0 ? qint64(t.row) : qint64(1) << 40 | qint64(t.box.top() * 100);
            lines[key] << &t;
        }
        QList<std::pair<double, QStringList>> rows;
        for (auto it = lines.begin(); it != lines.end(); ++it) {
            QList<const PageModel::Text*>& texts = it.value();
            std::stable_sort(texts.begin(), texts.end(), [](auto* a, auto* b) { return a->cell.left() < b->cell.left(); });
            QStringList cells;
            double top = 1e9;
            for (const PageModel::Text* t : std::as_const(texts)) {
                cells << u"「"_s + QString(t->text).replace(u'\n', u'↵') + u"」"_s;
                top = std::min(top, t->row >= 0 ? t->cell.top() : t->box.top());
            }
            rows.append({top, cells});
        }
        std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [top, cells] : std::as_const(rows))
            out << u"    "_s + cells.join(u' ');
        if (const QStringList foot = headerTexts(page.pageSetup().oddFooter, index + 1, pages, sheet); !foot.isEmpty())
            out << u"    "_s + foot.join(u' ');
    }
    return out;
}

// 東雲 健一 (password velna), as typed.
void logOn(TF_logon* d)
{
    d->CB_ACCOUNT->setCurrentIndex(d->CB_ACCOUNT->findText(u"東雲 健一"_s));
    d->E_password->setFocus();
    gesture::type(u"velna"_s);
    gesture::press(Qt::Key_Return);
    gesture::press(Qt::Key_Return);
}

}  // namespace

ScreenTable::ScreenTable(QString table, Data data) : table_(std::move(table)), data_(data) {}

ScreenTable::~ScreenTable()
{
    stop();
}

void ScreenTable::start()
{
    // What the program's entry sets up before its first window: its date formats, Qt's texts in Japanese.
    DateFormat::install();
    QtJapanese::install(*qApp);
    QVERIFY(settingsDir_.isValid());
    shelltest::redirectSettings(settingsDir_.path());
    shelltest::clearSettings();
    // Grid layouts of the table's own: one saved in the home by an earlier run would hide the declared columns.
    shelltest::store(u"Path/GRIDPass"_s, settingsDir_.path() + u"/grids"_s);
    // The sample company as a user opens it: chosen in the data selection at the start (the program
    // then knows it runs on the sample and presets its periods to the sample's months).
    own_ = std::make_unique<TestDb>(TestDb::Kind::Company);
    sample_ = std::make_unique<TestDb>(TestDb::Kind::Sample);
    zip_ = std::make_unique<TestDb>(TestDb::Kind::Zip);
    QVERIFY(own_->isValid() && sample_->isValid() && zip_->isValid());
    shelltest::useFiles(*own_, *zip_, true);
    shelltest::store(u"Path/SAMPLEPath"_s, sample_->path());
    // Layouts and backups in folders of the table's own: a layout another test stored would change the
    // widths a screen opens with.
    for (const QString& folder : {u"grids"_s, u"backup"_s})
        QVERIFY(QDir(settingsDir_.path()).mkpath(folder));
    shelltest::store(u"Path/GRIDPass"_s, QDir(settingsDir_.path()).filePath(u"grids"_s));
    shelltest::store(u"Path/BACKUPPath"_s, QDir(settingsDir_.path()).filePath(u"backup"_s));
    // A row writes no file: a file asked for (a PDF, an export) is refused as by the dialog's Cancel,
    // and what goes to the user's documents without asking (a print to the PDF file printer) goes to
    // the table's own folder.
    SharedDialogs::answers().saveFile = [](const SharedDialogs::FileRequest&) { return QString(); };
    {
        const QString documents = QDir(settingsDir_.path()).filePath(u"documents"_s);
        QVERIFY(QDir().mkpath(documents));
        QFile dirs(QDir(settingsDir_.path()).filePath(u"user-dirs.dirs"_s));
        QVERIFY(dirs.open(QIODevice::WriteOnly));
        dirs.write(u"XDG_DOCUMENTS_DIR=\"%1\"\n"_s.arg(documents).toUtf8());
        dirs.close();
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(settingsDir_.path()));
        QCOMPARE(SystemInfo::myDocFolderPath(), documents);
    }
    main_ = shelltest::start();
    const bool own = data_ == Data::Own;
    bool chosen = false, loggedOn = own;
    testutil::whenModal<TF_data_change>([&chosen, own](TF_data_change* d) {
        QVERIFY(d->RB_SAMPLE->isChecked());
        // On its round mark: the button is wider than its text, and a click past the text misses it.
        if (own) {
            QTest::mouseClick(d->RB_DATA, Qt::LeftButton, Qt::NoModifier, QPoint(8, d->RB_DATA->height() / 2));
            gesture::settle();
            QVERIFY(d->RB_DATA->isChecked());
        }
        gesture::click(d->Button1);
        chosen = true;
    });
    if (!own)
        testutil::whenModal<TF_logon>([&loggedOn](TF_logon* d) {
            logOn(d);
            loggedOn = true;
        });
    main_->show();
    QTRY_VERIFY_WITH_TIMEOUT(chosen && loggedOn && main_->menuWindow(), 20000);
    QCOMPARE(main_->SampleFlg, !own);
    settleFront(main_);
}

void ScreenTable::stop()
{
    if (!main_)
        return;
    main_->MdiArea->closeAllSubWindows();
    shelltest::stop();
    main_ = nullptr;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    own_.reset();
    sample_.reset();
    zip_.reset();
}

void ScreenTable::addRows(const QList<ScreenRow>& rows)
{
    QTest::addColumn<ScreenRow>("row");
    for (const ScreenRow& r : rows)
        QTest::newRow(qPrintable(r.file)) << r;
}

QString ScreenTable::filePath(const QString& folder, const ScreenRow& row) const
{
    return QDir(QStringLiteral(VELNA_TEST_SOURCE_DIR)).filePath(u"app/"_s + folder + u'/' + table_ + u'/' + row.file + u".txt"_s);
}

QString ScreenTable::describe(const ScreenRow& row)
{
    TF_main* m = main_;
    auto front = [m]() -> QWidget* {
        if (QWidget* modal = QApplication::activeModalWidget())
            return modal;
        // A window of its own beside the main window (郵便番号辞書更新).
        if (QWidget* own = QApplication::activeWindow(); own && own != m && !passing(own))
            return own;
        if (QMdiSubWindow* sub = m->MdiArea->activeSubWindow())
            return sub->widget();
        return m;
    };
    // The row's way to its screen, then what is done there; every window opened on the way is closed.
    QStringList met;
    // The row's own layout lies in the folder for each walk (closing a screen may store it again), alone:
    // the other rows open their screens on the standard layout.
    const QString kept = row.layout.isEmpty() ? QString() : QDir(settingsDir_.path()).filePath(u"grids/"_s + row.layout);
    const auto putLayout = [&] {
        // Every walk opens its screens on their declared layout: what closing a screen stored in an
        // earlier walk or row would change the widths and the column that fills.
        QDir grids(QDir(settingsDir_.path()).filePath(u"grids"_s));
        for (const QString& f : grids.entryList(QDir::Files))
            grids.remove(f);
        if (kept.isEmpty())
            return;
        QFile::remove(kept);
        QVERIFY(QFile::copy(QDir(QStringLiteral(VELNA_TEST_SOURCE_DIR)).filePath(u"app/screens/layouts/"_s + row.layout), kept));
    };
    const auto dropLayout = qScopeGuard([&] {
        if (!kept.isEmpty())
            QFile::remove(kept);
    });
    auto walkThrough = [&](const QList<Step>& atScreen) {
        putLayout();
        const QList<QMdiSubWindow*> before = m->MdiArea->subWindowList();
        const QWidgetList windowsBefore = QApplication::topLevelWidgets();
        QList<Step> steps{{Step::Kind::Command, row.command}};
        for (const QString& k : row.keys)
            steps << Step{Step::Kind::Key, k};
        steps << atScreen;
        Walkthrough way(m, steps);
        way.run();
        met = way.met();
        QStringList said;
        {
            probe::FrontWatch closing(m, said);
            for (QMdiSubWindow* sub : m->MdiArea->subWindowList())
                if (!before.contains(sub))
                    sub->close();
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w != m && w->isVisible() && !windowsBefore.contains(w) && !w->inherits("QMenu"))
                    w->close();
            settleFront(m);
            closing.waitClear();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY2(said.isEmpty(), qPrintable(u"closing the row's windows asked: "_s + said.join(u'\n')));
    };
    auto act = [](std::function<void()> f) { return Step{Step::Kind::Act, {}, std::move(f)}; };

    QStringList out{u"# "_s + row.file, u"way: "_s + QStringList(QStringList{row.command} + row.keys).join(u' ')};

    // The screen as it opens, and the Tab path from its start; then what changes the screen: the
    // title clicks that sort, what typing leaves in each field.
    QStringList frame, focus, texts, status, buttons, toolBars, grids, commands, tab, fields, menus, popups, print;
    QSet<QString> sorting;
    bool recordDialog = false;
    QStringList enterInGrids;
    int nextInGrids = -1;
    walkThrough({act([&] {
        QWidget* w = front();
        // VELNA_PROBE_SHOTS=<folder>: a picture of each row's screen as it opens, to look at.
        if (const QString shots = qEnvironmentVariable("VELNA_PROBE_SHOTS"); !shots.isEmpty() && w)
            w->grab().save(QDir(shots).filePath(row.file + u".png"_s));
        probe::ScreenProbe p(w);
        frame = p.frame();
        focus = {u"  "_s + p.focusNow()};
        texts = p.texts();
        status = p.statusBar();
        buttons = p.buttons();
        toolBars = p.toolBars();
        grids = p.grids();
        commands = p.commands();
        print = printed(w);
        recordDialog = qobject_cast<EditDialog*>(w) != nullptr;
        tab = p.walk(Qt::Key_Tab);
        p.probeTyping();
        fields = p.fields();
        menus = p.menus();
        popups = p.popupMenus();
        grids = p.completeGrids(grids);
        sorting = p.probeSorts();
        // Last, as it may open and close windows: Enter in the grids.
        enterInGrids = p.enterInGrids(0, &nextInGrids);
    })});
    // What a window Enter opened or closed left to do, each time on a fresh screen.
    for (int from = nextInGrids; from >= 0 && !QTest::currentTestFailed();) {
        walkThrough({act([&] { enterInGrids << probe::ScreenProbe(front()).enterInGrids(from, &nextInGrids); })});
        if (nextInGrids == from) {
            enterInGrids << u"  (Enter in the grids stopped: a fresh screen does not stay in front)"_s;
            break;
        }
        from = nextInGrids;
    }
    probe::ScreenProbe::markSorts(grids, sorting);
    const QStringList wayMet = met;
    QStringList enter;
    walkThrough({act([&] { enter = probe::ScreenProbe(front()).walk(Qt::Key_Return); })});

    out << section(u"on the way"_s, wayMet) << section(u"window"_s, frame) << section(u"focus at start"_s, focus) << section(u"Tab path"_s, tab)
        << section(u"Enter path"_s, enter) << section(u"texts"_s, texts) << section(u"status bar"_s, status)
        << section(u"buttons"_s, buttons) << section(u"menus"_s, menus) << section(u"pop-up menus"_s, popups)
        << section(u"tool bars"_s, toolBars) << section(u"fields"_s, fields) << section(u"grids"_s, grids)
        << section(u"Enter in grids"_s, enterInGrids) << section(u"commands"_s, commands);

    // A record dialog: what leaving it asks, as it opened and after a change, each on a fresh screen.
    if (recordDialog) {
        QStringList closing;
        const QList<std::pair<QString, QKeyCombination>> keys{{u"F12"_s, QKeyCombination(Qt::Key_F12)},
                                                              {u"Esc"_s, QKeyCombination(Qt::Key_Escape)}};
        for (const auto& [name, key] : keys)
            for (const bool change : {false, true})
                walkThrough({act([&] {
                    closing << u"  %1 %2: "_s.arg(name, change ? u"after a change"_s : u"as opened"_s)
                                   + probe::ScreenProbe(front()).closeBy(key, change);
                })});
        out << section(u"closing"_s, closing);
    }
    if (!print.isEmpty())
        out << section(u"print"_s, print);

    if (!row.run.isEmpty()) {
        QPointer<QWidget> screen;
        QMap<QString, QString> states;
        QStringList after;
        QStringList gridsBefore;
        QList<Step> steps{act([&] {
            screen = front();
            probe::ScreenProbe p(screen);
            states = p.states();
            gridsBefore = p.grids();
        })};
        for (const QString& k : row.run)
            steps << Step{Step::Kind::Key, k};
        steps << act([&] {
            if (!screen) {
                after << u"  the screen is gone"_s;
                return;
            }
            probe::ScreenProbe p(screen);
            if (front() != screen)
                after << u"  in front: "_s + probe::ScreenProbe::frontText(front());
            after << u"  focus "_s + p.focusNow();
            after << probe::ScreenProbe::stateChanges(states, p.states());
            // The formats of a list's columns come with its rows: no change a user sees.
            const auto withoutFormats = [](QStringList lines) {
                static const QRegularExpression format(u" format \\S+"_s);
                for (QString& l : lines)
                    l.remove(format);
                return lines;
            };
            if (QStringList g = p.grids(); withoutFormats(g) != withoutFormats(gridsBefore)) {
                probe::ScreenProbe::markSorts(g, sorting);
                after << g;
            }
            // Last: a right click moves the focus.
            if (const QStringList menus = p.popupMenus(); menus != popups)
                after << menus;
        });
        walkThrough(steps);
        out << section(u"after a run: "_s + row.run.join(u' '), after);
    }
    if (!row.tries.isEmpty()) {
        QStringList tried;
        for (const QString& k : row.tries)
            walkThrough({act([&] { tried << probe::ScreenProbe(front()).tryKeys(k.split(u' ', Qt::SkipEmptyParts)); })});
        out << section(u"keys tried"_s, tried);
    }
    return QString(out.join(u'\n') + u'\n').replace(settingsDir_.path(), u"<the table's folder>"_s);
}

void ScreenTable::check(const ScreenRow& row)
{
    QVERIFY2(main_, "the table was not started");
    const QStringList readings = undated(describe(row));
    if (QTest::currentTestFailed())
        return;
    const QString path = filePath(u"screens"_s, row);
    QString text = readings.constFirst();
    if (QFile f(path); f.open(QIODevice::ReadOnly))
        if (const QString stored = QString::fromUtf8(f.readAll()); readings.contains(stored))
            text = stored;
    QStringList failures;
    if (qEnvironmentVariable("VELNA_PROBE_UPDATE") == u"1"_s) {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
        f.write(text.toUtf8());
        qInfo("%s written", qPrintable(path));
    } else if (QFile f(path); !f.open(QIODevice::ReadOnly)) {
        failures << path + u" is missing: run with VELNA_PROBE_UPDATE=1 to write it, then read it against the screen's text"_s;
    } else if (const QString described = QString::fromUtf8(f.readAll()); described != text) {
        failures << u"the screen differs from "_s + path + u" (- the file, + the screen now; VELNA_PROBE_UPDATE=1 rewrites it):\n"_s
                        + lineDiff(described.split(u'\n'), text.split(u'\n'));
    }
    // What the screen's text says it shows, written apart from the program: never rewritten here.
    const QString expectedPath = filePath(u"expected"_s, row);
    if (QFile f(expectedPath); !f.open(QIODevice::ReadOnly))
        failures << expectedPath + u" is missing: write what the screen's text says it shows (app/expected/README.md)"_s;
    else
        failures << expected::compare(QString::fromUtf8(f.readAll()), text, u"expected/"_s + table_ + u'/' + row.file + u".txt"_s);
    if (!failures.isEmpty())
        QFAIL(qPrintable(failures.join(u'\n')));
}

ScreenTableTest::ScreenTableTest(QString table, ScreenTable::Data data) : table_(std::move(table), data)
{
    // Read by Qt Test as it starts the test functions, after this.
    if (!qEnvironmentVariableIsSet("VELNA_SCREEN_PART") && !qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", "3600000");
}

void ScreenTableTest::initTestCase()
{
    table_.start();
}

void ScreenTableTest::cleanupTestCase()
{
    table_.stop();
}

void ScreenTableTest::screens_data()
{
    // A part of the table as ctest runs it (VELNA_SCREEN_PART=<k>/<n>): the rows k, k + n, k + 2n …
    const QStringList part = qEnvironmentVariable("VELNA_SCREEN_PART").split(u'/');
    const int k = part.size() == 2 ? part.at(0).toInt() : 1, n = part.size() == 2 ? part.at(1).toInt() : 1;
    QVERIFY2(n >= 1 && k >= 1 && k <= n, "VELNA_SCREEN_PART is <k>/<n>, 1 <= k <= n");
    const QList<ScreenRow> all = rows();
    QList<ScreenRow> mine;
    for (qsizetype i = k - 1; i < all.size(); i += n)
        mine << all.at(i);
    ScreenTable::addRows(mine);
}

void ScreenTableTest::screens()
{
    if (!QTest::currentDataTag())
        QSKIP("no rows in this table yet");
    QFETCH(ScreenRow, row);
    table_.check(row);
}
