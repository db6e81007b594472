#pragma once
// The real program started as a separate process by the app tests: settings and runtime folder of its
// own, on the offscreen platform or an X display; the log lines it is asked for tell how far it got.
#include <TestDb.h>

#include <QProcess>
#include <QSettings>
#include <QString>

#include <csignal>

namespace programtest {

class Program {
public:
    Program(const QString& configDir, const QString& runtimeDir, const QString& display = QString())
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), configDir);
        if (display.isEmpty()) {
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        } else {
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
            env.insert(QStringLiteral("DISPLAY"), display);
        }
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("velna.start.info=true\nvelna.sql.info=true"));
        process.setProcessEnvironment(env);
        QObject::connect(&process, &QProcess::readyReadStandardError, [this] { log += QString::fromUtf8(process.readAllStandardError()); });
    }
    ~Program()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }
    void start() { process.start(QStringLiteral(VELNA_EXECUTABLE), {}); }
    void signal(int sig) { ::kill(pid_t(process.processId()), sig); }

    QProcess process;
    QString log;
};

inline void writeSettings(const QString& configDir, const TestDb& data, const TestDb& zip)
{
    QSettings s(configDir + QStringLiteral("/HOLVEX/VELNA.conf"), QSettings::IniFormat);
    s.setValue(QStringLiteral("Path/DBPath"), data.path());
    s.setValue(QStringLiteral("Path/ZIPPath"), zip.path());
    s.setValue(QStringLiteral("Path/SAMPLEPath"), data.path());
    s.setValue(QStringLiteral("Kankyo/Server"), QStringLiteral("True"));  // this PC: the embedded engine
    s.setValue(QStringLiteral("Kankyo/DataSelectFlg"), QStringLiteral("False"));
    s.setValue(QStringLiteral("Kankyo/AutoBackUp"), QStringLiteral("False"));
}

}  // namespace programtest
