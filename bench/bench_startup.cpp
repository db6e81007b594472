// Start-up of the program: the time from starting the process to the data selection (the first window
// a user can act on); on an X display, on to the sample company's log-on with Enter pressed on the data
// selection as soon as it shows, step by step (the key reaching the program, the attach, the schema
// level, the company record and accounts, the log-on with its user list); and, with the data selection
// switched off and a company without a start-up password, to the main menu. Beside them the floor: a
// bare Qt window showing one label after one attach with a SELECT on the same database, started the
// same way. Each run has a fresh settings folder; medians of N runs. On the offscreen platform, or on
// an X display given with --display (Xvfb; the log-on needs one, since the key is sent through X).
// Run by hand: build/bin/bench_startup [runs] [--display :N] [--program path-of-another-build's-VELNA]
#include <TestDb.h>
#include <data/DMdb_m.h>
#include <sql/Connection.h>
#include <sql/Query.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QDialog>
#include <QFont>
#include <QFontDatabase>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include <xcb/xcb.h>

namespace {

QTextStream out(stdout);

// --- the floor, run as a child process of this program

// A line on the error output as the program's log writes its marks (QT_MESSAGE_PATTERN below): the
// monotonic clock in seconds, then the text.
void mark(const char* text)
{
    const qint64 ms = QDeadlineTimer::current().deadline();
    std::fprintf(stderr, "%6d.%03d %s\n", int(ms / 1000), int(ms % 1000), text);
    std::fflush(stderr);
}

// Writes `text` once, when the widget it watches is first shown.
class ShownMark : public QObject {
public:
    ShownMark(QWidget* w, const char* text) : QObject(w), text_(text) { w->installEventFilter(this); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show && !told_) {
            told_ = true;
            mark(text_);
        }
        return QObject::eventFilter(o, e);
    }

private:
    const char* text_;
    bool told_ = false;
};

// One attach with a SELECT on the company table: the floors' database work.
std::unique_ptr<sql::Connection> attachAndRead(const QString& database)
{
    auto conn = std::make_unique<sql::Connection>(TDM_db_m::connectionParams(database));
    conn->connect();
    sql::Query q(*conn, QStringLiteral("SELECT * FROM T_KAISYA"));
    q.open();
    while (q.next()) {
    }
    return conn;
}

int runFloor(int argc, char** argv, const QString& database)
{
    QApplication app(argc, argv);
    mark("floor attaching");
    const auto conn = attachAndRead(database);
    mark("floor attached");
    QLabel window(QStringLiteral("VELNA"));
    new ShownMark(&window, "floor ready");
    window.show();
    return app.exec();
}

// The same steps as the program's start to its log-on, done bare: a main window of the size the program
// takes on a first start (the screen's work area) with an empty MDI area, a modal data selection over it
// as soon as it shows, Enter there, one attach with a SELECT, then a modal log-on window. The attach is
// begun on a thread as the window is built (as the program begins its own) unless `ahead` is false,
// when it follows Enter; the benchmark takes the faster of the two as the floor.
int runStepsFloor(int argc, char** argv, const QString& database, bool ahead)
{
    QApplication app(argc, argv);
    // Japanese text in the font the program names, rather than found by fontconfig's fallback search.
    const QString jp = QStringLiteral("Noto Sans CJK JP");
    if (QFontDatabase::hasFamily(jp)) {
        QFont f = app.font();
        f.setFamilies({f.family(), jp});
        app.setFont(f);
    }
    std::unique_ptr<sql::Connection> conn;
    std::thread worker;
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("VELNA"));
    window.setCentralWidget(new QMdiArea);
    window.setGeometry(window.screen()->availableGeometry());
    if (ahead)
        worker = std::thread([&] { conn = attachAndRead(database); });
    QTimer::singleShot(0, &window, [&] {
        QDialog selection(&window);
        selection.setWindowTitle(QStringLiteral("データの選択"));
        auto* layout = new QVBoxLayout(&selection);
        auto* sample = new QRadioButton(QStringLiteral("サンプルデータ(&A)"), &selection);
        sample->setChecked(true);
        layout->addWidget(new QLabel(QStringLiteral("起動するデータを選択してください"), &selection));
        layout->addWidget(sample);
        auto* ok = new QPushButton(QStringLiteral("OK"), &selection);
        ok->setDefault(true);
        QObject::connect(ok, &QPushButton::clicked, &selection, &QDialog::accept);
        layout->addWidget(ok);
        new ShownMark(&selection, "floor selection shown");
        selection.exec();
        mark("floor selection chosen");
        if (ahead)
            worker.join();
        else
            conn = attachAndRead(database);
        mark("floor attached");
        QDialog logon(&window);
        logon.setWindowTitle(QStringLiteral("ログオン"));
        (new QVBoxLayout(&logon))->addWidget(new QLabel(QStringLiteral("ユーザー名とパスワードを入力してください"), &logon));
        new ShownMark(&logon, "floor log-on shown");
        logon.exec();
    });
    window.show();
    const int rc = app.exec();
    if (worker.joinable())
        worker.join();
    return rc;
}

// --- measured runs

struct Environment {
    QString display;  // empty: offscreen
    const TestDb* data = nullptr;
    const TestDb* zip = nullptr;
    const TestDb* sample = nullptr;
};

QProcessEnvironment processEnvironment(const Environment& e, const QString& home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/run"));
    QDir().mkpath(home + QStringLiteral("/run"));
    QFile::setPermissions(home + QStringLiteral("/run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (e.display.isEmpty()) {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    } else {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("DISPLAY"), e.display);
    }
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("velna.start.info=true"));
    // Each mark carries the time the program wrote it, so that a loaded machine's late reading of the
    // pipe does not shift it.
    env.insert(QStringLiteral("QT_MESSAGE_PATTERN"), QStringLiteral("%{time boot} %{category}: %{message}"));
    return env;
}

void writeSettings(const Environment& e, const QString& home, bool dataSelection)
{
    QSettings s(home + QStringLiteral("/.config/HOLVEX/VELNA.conf"), QSettings::IniFormat);
    s.setValue(QStringLiteral("Path/DBPath"), e.data->path());
    s.setValue(QStringLiteral("Path/ZIPPath"), e.zip->path());
    s.setValue(QStringLiteral("Path/SAMPLEPath"), e.sample->path());
    s.setValue(QStringLiteral("Kankyo/Server"), QStringLiteral("True"));  // this PC: the embedded engine
    s.setValue(QStringLiteral("Kankyo/DataSelectFlg"), dataSelection ? QStringLiteral("True") : QStringLiteral("False"));
    s.setValue(QStringLiteral("Kankyo/AutoBackUp"), QStringLiteral("False"));
}

// --- Enter on a window of the program, through the X server

// The keycode of a keysym in the display's keyboard map; 0 when no key has it.
xcb_keycode_t keycodeOf(xcb_connection_t* c, xcb_keysym_t sym)
{
    const xcb_setup_t* setup = xcb_get_setup(c);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* map =
        xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, setup->min_keycode, uint8_t(count)), nullptr);
    if (!map)
        return 0;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
    xcb_keycode_t found = 0;
    for (int i = 0; i < count * map->keysyms_per_keycode && !found; ++i)
        if (syms[i] == sym)
            found = xcb_keycode_t(setup->min_keycode + i / map->keysyms_per_keycode);
    std::free(map);
    return found;
}

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

// The mapped top-level window whose title starts with `title`; XCB_WINDOW_NONE when there is none.
xcb_window_t windowTitled(xcb_connection_t* c, xcb_window_t root, const QString& title)
{
    const xcb_atom_t netName = atom(c, "_NET_WM_NAME");
    const xcb_atom_t utf8 = atom(c, "UTF8_STRING");
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
    if (!tree)
        return XCB_WINDOW_NONE;
    xcb_window_t found = XCB_WINDOW_NONE;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree) && found == XCB_WINDOW_NONE; ++i) {
        xcb_get_property_reply_t* p =
            xcb_get_property_reply(c, xcb_get_property(c, 0, children[i], netName, utf8, 0, 256), nullptr);
        if (p && xcb_get_property_value_length(p) > 0) {
            const QString name = QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(p)),
                                                   xcb_get_property_value_length(p));
            xcb_get_window_attributes_reply_t* a =
                xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, children[i]), nullptr);
            if (name.startsWith(title) && a && a->map_state == XCB_MAP_STATE_VIEWABLE)
                found = children[i];
            std::free(a);
        }
        std::free(p);
    }
    std::free(tree);
    return found;
}

// Enter pressed on a window of the program through the X server, as a keyboard would: one connection
// and the key's code looked up once, so that a press costs no more than finding the window.
class EnterKey {
public:
    explicit EnterKey(const QString& display) : c_(xcb_connect(display.toLocal8Bit().constData(), nullptr))
    {
        if (xcb_connection_has_error(c_))
            return;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        enter_ = keycodeOf(c_, 0xff0d);  // XK_Return
    }
    ~EnterKey() { xcb_disconnect(c_); }
    EnterKey(const EnterKey&) = delete;
    EnterKey& operator=(const EnterKey&) = delete;

    bool usable() const { return !xcb_connection_has_error(c_) && enter_ != 0; }

    // Waits up to five seconds for the window titled `title` to be shown with the keyboard focus (the
    // program gives it the focus itself; after that wait it is given here), then presses Enter there.
    // False when there is no such window.
    bool press(const QString& title)
    {
        if (!usable())
            return false;
        xcb_window_t w = XCB_WINDOW_NONE;
        QElapsedTimer waited;
        waited.start();
        bool focused = false;
        while (waited.elapsed() < 5000) {
            if (w == XCB_WINDOW_NONE)
                w = windowTitled(c_, root_, title);
            if (w != XCB_WINDOW_NONE) {
                xcb_get_input_focus_reply_t* f = xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr);
                focused = f && f->focus == w;
                std::free(f);
                if (focused)
                    break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (w == XCB_WINDOW_NONE)
            return false;
        if (!focused)
            xcb_set_input_focus(c_, XCB_INPUT_FOCUS_POINTER_ROOT, w, XCB_CURRENT_TIME);
        for (const uint8_t type : {uint8_t(XCB_KEY_PRESS), uint8_t(XCB_KEY_RELEASE)}) {
            xcb_key_press_event_t e;
            std::memset(&e, 0, sizeof e);
            e.response_type = type;
            e.detail = enter_;
            e.time = XCB_CURRENT_TIME;
            e.root = root_;
            e.event = w;
            e.child = XCB_WINDOW_NONE;
            e.same_screen = 1;
            xcb_send_event(c_, 0, w, type == XCB_KEY_PRESS ? XCB_EVENT_MASK_KEY_PRESS : XCB_EVENT_MASK_KEY_RELEASE,
                           reinterpret_cast<const char*>(&e));
        }
        xcb_flush(c_);
        return true;
    }

private:
    xcb_connection_t* c_;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    xcb_keycode_t enter_ = 0;
};

// --- a measured run

// Milliseconds from starting the process to each line of `markers` on its error output, in order (-1 for
// a line not seen: the process ended, or a minute passed), by the clock the line states when it starts
// with one, else by when it was read; `onMarker` runs as a line is seen and is given the clock of the
// run. The process is stopped as a user's session would (SIGTERM).
std::vector<qint64> timeMarks(const QString& program, const QStringList& args, const QProcessEnvironment& env,
                              const QStringList& markers,
                              const std::function<void(const QString&, const QElapsedTimer&)>& onMarker = {})
{
    static const QRegularExpression stamped(QStringLiteral("^\\s*(\\d+)\\.(\\d{3}) "));
    QProcess p;
    p.setProcessEnvironment(env);
    QString log;
    QElapsedTimer clock;
    clock.start();
    p.start(program, args);
    std::vector<qint64> ms(size_t(markers.size()), -1);
    qsizetype next = 0;
    while (next < markers.size() && clock.elapsed() < 60000) {
        if (!p.waitForReadyRead(100) && p.state() == QProcess::NotRunning)
            break;
        log += QString::fromUtf8(p.readAllStandardError());
        while (next < markers.size()) {
            const qsizetype at = log.indexOf(markers.at(next));
            if (at < 0)
                break;
            const qsizetype lineStart = log.lastIndexOf(u'\n', at) + 1;
            const QRegularExpressionMatch m = stamped.match(QStringView(log).mid(lineStart, at - lineStart));
            ms[size_t(next)] = m.hasMatch() ? m.captured(1).toLongLong() * 1000 + m.captured(2).toLongLong() -
                                                  clock.msecsSinceReference()
                                            : clock.elapsed();
            if (onMarker)
                onMarker(markers.at(next), clock);
            ++next;
        }
    }
    if (next < markers.size())
        out << "  no \"" << markers.at(next) << "\" seen; the log:\n" << log << Qt::endl;
    ::kill(pid_t(p.processId()), SIGTERM);
    if (!p.waitForFinished(15000)) {
        p.kill();
        p.waitForFinished();
    }
    return ms;
}

qint64 timeTo(const QString& program, const QStringList& args, const QProcessEnvironment& env, const QString& marker)
{
    return timeMarks(program, args, env, {marker}).front();
}

qint64 median(std::vector<qint64> v)
{
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

QString ratio(qint64 ours, qint64 floor)
{
    return floor > 0 && ours >= 0 ? QString::number(double(ours) / double(floor), 'f', 2) : QStringLiteral("-");
}

// The time between two marks of one run; -1 when either is missing.
qint64 between(const std::vector<qint64>& marks, size_t from, size_t to)
{
    return marks[from] >= 0 && marks[to] >= 0 ? marks[to] - marks[from] : -1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && qstrcmp(argv[1], "--floor") == 0)
        return runFloor(argc, argv, QString::fromLocal8Bit(argv[2]));
    if (argc >= 3 && (qstrcmp(argv[1], "--steps-floor") == 0 || qstrcmp(argv[1], "--steps-floor-after") == 0))
        return runStepsFloor(argc, argv, QString::fromLocal8Bit(argv[2]), qstrcmp(argv[1], "--steps-floor") == 0);

    QCoreApplication app(argc, argv);
    int runs = 7;
    Environment e;
    QString program = QStringLiteral(VELNA_EXECUTABLE);
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--display") && i + 1 < args.size())
            e.display = args.at(++i);
        else if (args.at(i) == QLatin1String("--program") && i + 1 < args.size())
            program = args.at(++i);
        else if (args.at(i).toInt() > 0)
            runs = args.at(i).toInt();
    }

    TestDb data;
    TestDb zip(TestDb::Kind::Zip);
    TestDb sample(TestDb::Kind::Sample);
    if (!data.isValid() || !zip.isValid() || !sample.isValid() || TestDb::usesServer()) {
        out << "no local test databases" << Qt::endl;
        return 1;
    }
    e.data = &data;
    e.zip = &zip;
    e.sample = &sample;
    const QString self = QCoreApplication::applicationFilePath();

    out << program << Qt::endl;
    out << "start-up, " << runs << " runs each, " << (e.display.isEmpty() ? QStringLiteral("offscreen") : e.display)
        << ", medians in ms" << Qt::endl;
    // The marks of a run to the log-on, in the order the program writes them.
    const QStringList logonMarks = {QStringLiteral("data selection shown"),  QStringLiteral("data selection chosen"),
                                    QStringLiteral("database attached"),     QStringLiteral("schema level checked"),
                                    QStringLiteral("company and accounts read"), QStringLiteral("log-on shown")};
    const bool logon = !e.display.isEmpty();
    std::optional<EnterKey> enter;
    if (logon)
        enter.emplace(e.display);
    std::vector<qint64> floor, floorAttach, selection, menu;
    std::vector<std::vector<qint64>> logons;
    // The same steps bare, with the attach begun ahead and after Enter.
    std::vector<qint64> stepsAhead, stepsAfter;
    const QStringList stepsMarks = {QStringLiteral("floor selection shown"), QStringLiteral("floor log-on shown")};
    // A run to a log-on: Enter on the data selection as soon as it shows (the sample company, chosen by
    // default); the marks with the moment of the key inserted after the first.
    const auto toLogon = [&](const QString& path, const QStringList& args, const QProcessEnvironment& env,
                             const QStringList& marksOfRun) {
        qint64 pressed = -1;
        std::vector<qint64> marks = timeMarks(path, args, env, marksOfRun, [&](const QString& mark, const QElapsedTimer& clock) {
            if (mark != marksOfRun.front())
                return;
            if (enter->press(QStringLiteral("データの選択")))
                pressed = clock.elapsed();
            else
                out << "  the data selection window was not found on " << e.display << Qt::endl;
        });
        marks.insert(marks.begin() + 1, pressed);
        return marks;
    };
    for (int i = 0; i < runs; ++i) {
        // Interleaved, so that a slower moment of the machine weighs on every figure alike.
        {
            QTemporaryDir home;
            const std::vector<qint64> marks = timeMarks(self, {QStringLiteral("--floor"), data.path()}, processEnvironment(e, home.path()),
                                                        {QStringLiteral("floor attaching"), QStringLiteral("floor attached"),
                                                         QStringLiteral("floor ready")});
            floor.push_back(marks[2]);
            floorAttach.push_back(between(marks, 0, 1));
        }
        {
            QTemporaryDir home;
            const QProcessEnvironment env = processEnvironment(e, home.path());
            writeSettings(e, home.path(), true);
            selection.push_back(timeTo(program, {}, env, QStringLiteral("data selection shown")));
        }
        if (logon) {
            for (const bool ahead : {true, false}) {
                QTemporaryDir home;
                const char* mode = ahead ? "--steps-floor" : "--steps-floor-after";
                (ahead ? stepsAhead : stepsAfter)
                    .push_back(toLogon(self, {QLatin1String(mode), data.path()}, processEnvironment(e, home.path()), stepsMarks).back());
            }
            QTemporaryDir home;
            const QProcessEnvironment env = processEnvironment(e, home.path());
            writeSettings(e, home.path(), true);
            logons.push_back(toLogon(program, {}, env, logonMarks));
        }
        {
            QTemporaryDir home;
            const QProcessEnvironment env = processEnvironment(e, home.path());
            writeSettings(e, home.path(), false);
            menu.push_back(timeTo(program, {}, env, QStringLiteral("main menu shown")));
        }
        out << "  run " << i + 1 << ": floor " << floor.back() << " (attach " << floorAttach.back() << "), data selection "
            << selection.back();
        if (logon)
            out << ", same steps bare " << stepsAhead.back() << " / " << stepsAfter.back() << ", log-on " << logons.back().back();
        out << ", main menu " << menu.back() << Qt::endl;
    }
    const qint64 f = median(floor);
    const qint64 s = median(selection);
    const qint64 m = median(menu);
    out << "floor (bare window + attach and SELECT): " << f << "  (attach and SELECT " << median(floorAttach) << ")" << Qt::endl;
    out << "start -> data selection:                 " << s << "  (" << ratio(s, f) << " x floor)" << Qt::endl;
    qint64 l = -1;
    qint64 sf = -1;
    if (logon) {
        // Each step's median over the runs, from the mark before it.
        static const char* const steps[] = {"",
                                            "  data selection taking keys, Enter:     ",
                                            "  Enter reaching the program:            ",
                                            "  attach of the sample company:          ",
                                            "  schema level:                          ",
                                            "  company record and accounts:           ",
                                            "  log-on with its user list shown:       "};
        std::vector<qint64> totals;
        for (const auto& marks : logons)
            totals.push_back(marks.back());
        l = median(totals);
        sf = std::min(median(stepsAhead), median(stepsAfter));
        out << "same steps bare (main-window-sized window, data selection, Enter, attach and SELECT, log-on): " << sf
            << "  (attach ahead " << median(stepsAhead) << ", after Enter " << median(stepsAfter) << ")" << Qt::endl;
        out << "start -> log-on (Enter on the data selection): " << l << "  (" << ratio(l, f) << " x floor, " << ratio(l, sf)
            << " x the same steps bare)" << Qt::endl;
        for (size_t k = 1; k < std::size(steps); ++k) {
            std::vector<qint64> step;
            for (const auto& marks : logons)
                step.push_back(between(marks, k - 1, k));
            out << steps[k] << median(step) << Qt::endl;
        }
    }
    out << "start -> main menu (no data selection):  " << m << "  (" << ratio(m, f) << " x floor)" << Qt::endl;
    // What holds, one line a measure.
    const auto goal = [&](const char* what, qint64 ours, qint64 base, const char* against, double most) {
        const bool holds = ours >= 0 && base > 0 && double(ours) <= most * double(base);
        out << "goal: " << what << " " << ratio(ours, base) << " x " << against << ", at most " << QString::number(most, 'f', 2)
            << " x: " << (ours < 0 ? "not measured" : holds ? "holds" : "missed") << Qt::endl;
    };
    if (logon) {
        // The floor the goal was first set against leaves out the second window, the key and the main
        // window's size; the same steps done bare do not.
        goal("start -> log-on", l, f, "floor (bare window + attach)", 1.3);
        goal("start -> log-on", l, sf, "the same steps bare", 1.3);
    } else
        out << "goal: start -> log-on at most 1.30 x floor: not measured (needs --display)" << Qt::endl;
    return 0;
}
