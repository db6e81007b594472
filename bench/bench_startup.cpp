// Start-up of the program: the time from starting the process to the data selection (the first window
// a user can act on) and, with the data selection switched off and a company without a start-up
// password, to the main menu; beside the floor, a bare Qt window showing one label plus one attach
// with a SELECT on the same database, started the same way. Each run has a fresh settings folder;
// medians of N runs. On the offscreen platform, or on an X display given with --display (Xvfb).
// Run by hand: build/bin/bench_startup [runs] [--display :N] [--program path-of-another-build's-VELNA]
#include <TestDb.h>
#include <data/DMdb_m.h>
#include <sql/Connection.h>
#include <sql/Query.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <vector>

namespace {

QTextStream out(stdout);

// --- the floor, run as a child process of this program

class FloorWindow : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void showEvent(QShowEvent* event) override
    {
        QLabel::showEvent(event);
        if (!told_) {
            told_ = true;
            std::fputs("floor ready\n", stderr);
            std::fflush(stderr);
        }
    }

private:
    bool told_ = false;
};

int runFloor(int argc, char** argv, const QString& database)
{
    QApplication app(argc, argv);
    sql::Connection conn(TDM_db_m::connectionParams(database));
    conn.connect();
    {
        sql::Query q(conn, QStringLiteral("SELECT * FROM T_KAISYA"));
        q.open();
        while (q.next()) {
        }
    }
    FloorWindow window(QStringLiteral("VELNA"));
    window.show();
    return app.exec();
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

// Milliseconds from starting the process to the line `marker` on its error output; -1 when it ended
// or took longer than a minute. The process is stopped as a user's session would (SIGTERM).
qint64 timeTo(const QString& program, const QStringList& args, const QProcessEnvironment& env, const QString& marker)
{
    QProcess p;
    p.setProcessEnvironment(env);
    QString log;
    QElapsedTimer clock;
    clock.start();
    p.start(program, args);
    qint64 ms = -1;
    while (clock.elapsed() < 60000) {
        if (!p.waitForReadyRead(100) && p.state() == QProcess::NotRunning)
            break;
        log += QString::fromUtf8(p.readAllStandardError());
        if (log.contains(marker)) {
            ms = clock.elapsed();
            break;
        }
    }
    if (ms < 0)
        out << "  no \"" << marker << "\" seen; the log:\n" << log << Qt::endl;
    ::kill(pid_t(p.processId()), SIGTERM);
    if (!p.waitForFinished(15000)) {
        p.kill();
        p.waitForFinished();
    }
    return ms;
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

}  // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && qstrcmp(argv[1], "--floor") == 0)
        return runFloor(argc, argv, QString::fromLocal8Bit(argv[2]));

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
    std::vector<qint64> floor, selection, menu;
    for (int i = 0; i < runs; ++i) {
        // Interleaved, so that a slower moment of the machine weighs on every figure alike.
        {
            QTemporaryDir home;
            floor.push_back(timeTo(self, {QStringLiteral("--floor"), data.path()}, processEnvironment(e, home.path()),
                                   QStringLiteral("floor ready")));
        }
        {
            QTemporaryDir home;
            const QProcessEnvironment env = processEnvironment(e, home.path());
            writeSettings(e, home.path(), true);
            selection.push_back(timeTo(program, {}, env, QStringLiteral("data selection shown")));
        }
        {
            QTemporaryDir home;
            const QProcessEnvironment env = processEnvironment(e, home.path());
            writeSettings(e, home.path(), false);
            menu.push_back(timeTo(program, {}, env, QStringLiteral("main menu shown")));
        }
        out << "  run " << i + 1 << ": floor " << floor.back() << ", data selection " << selection.back() << ", main menu "
            << menu.back() << Qt::endl;
    }
    const qint64 f = median(floor);
    const qint64 s = median(selection);
    const qint64 m = median(menu);
    out << "floor (bare window + attach and SELECT): " << f << Qt::endl;
    out << "start -> data selection:                 " << s << "  (" << ratio(s, f) << " x floor)" << Qt::endl;
    out << "start -> main menu (no data selection):  " << m << "  (" << ratio(m, f) << " x floor)" << Qt::endl;
    return 0;
}
