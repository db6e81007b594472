#pragma once
// Shared set-up of the shell's tests: the settings store in a temporary folder, the data modules and
// the main window over test databases, and a helper that acts in a modal dialog once it is up.
#include <TestDb.h>
#include <app/AppModules.h>
#include <app/Fmain.h>
#include <platform/Settings.h>
#include <sql/Query.h>

#include <QApplication>
#include <QHostAddress>
#include <QSettings>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>

namespace shelltest {

// Points the store at a folder of the test and empties it.
inline void redirectSettings(const QString& folder)
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
}

inline void clearSettings()
{
    const auto s = Settings::open();
    s->clear();
    s->sync();
}

inline void store(const QString& key, const QVariant& value)
{
    Settings::open()->setValue(key, value);
}

inline QVariant stored(const QString& key)
{
    return Settings::open()->value(key);
}

// A local TCP port nothing listens on: bound by the system, then released.
inline quint16 closedPort()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

// Settings of a PC that holds its own database files (plain paths, embedded engine).
inline void useFiles(const TestDb& data, const TestDb& zip, bool dataSelection = false)
{
    store(QStringLiteral("Kankyo/Server"), QStringLiteral("True"));
    store(QStringLiteral("Path/DBPath"), data.path());
    store(QStringLiteral("Path/ZIPPath"), zip.path());
    store(QStringLiteral("Kankyo/DataSelectFlg"), dataSelection ? QStringLiteral("True") : QStringLiteral("False"));
}

inline void execSql(const TestDb& db, const QString& sqlText)
{
    auto c = db.connect();
    sql::Query q(*c, sqlText);
    q.exec();
}

// The main window as the entry creates it (data modules first); stop() closes and frees both.
inline TF_main* start()
{
    CreateDataModules();
    return new TF_main;
}

inline void stop()
{
    if (F_main) {
        F_main->close();
        delete F_main;
    }
    FreeDataModules();
}

// Runs act on the first modal dialog of type T once it shows (a modal run blocks the caller).
template <typename T>
void whenModal(std::function<void(T*)> act)
{
    auto* timer = new QTimer(qApp);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        act(dialog);
    });
    timer->start();
}

}  // namespace shelltest
