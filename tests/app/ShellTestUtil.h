#pragma once
// Shared set-up of the shell's tests: the settings store in a temporary folder, the data modules and
// the main window over test databases, and a helper that acts in a modal dialog once it is up.
#include <ModalDialogs.h>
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

// An account with its rights: the commands named in allowed get "許可", every other command of T_ACTION
// "不許可". password is the stored text (a hash, a password kept in clear, or null).
inline void addAccount(const TestDb& db, const QString& id, const QString& code, const QString& name, const QVariant& password,
                       const QStringList& allowed)
{
    auto c = db.connect();
    sql::Query account(*c, QStringLiteral("INSERT INTO T_ACCOUNT (ACCOUNT_ID, ACCOUNT_CD, ACCOUNT_NAME, PASS_WORD) "
                                          "VALUES (:ID, :CD, :NAME, :PW)"));
    account.setParam(QStringLiteral("ID"), id);
    account.setParam(QStringLiteral("CD"), code);
    account.setParam(QStringLiteral("NAME"), name);
    account.setParam(QStringLiteral("PW"), password);
    account.exec();
    sql::Query rights(*c, QStringLiteral("INSERT INTO T_ACC_ACTION (ACCOUNT_ID, ACTION_ID, KYOKA) "
                                         "SELECT :ID, ACTION_ID, '不許可' FROM T_ACTION"));
    rights.setParam(QStringLiteral("ID"), id);
    rights.exec();
    sql::Query allow(*c, QStringLiteral("UPDATE T_ACC_ACTION SET KYOKA = '許可' WHERE ACCOUNT_ID = :ID AND "
                                        "ACTION_ID IN (SELECT ACTION_ID FROM T_ACTION WHERE ACTION_NAME = :NAME)"));
    for (const QString& a : allowed) {
        allow.setParam(QStringLiteral("ID"), id);
        allow.setParam(QStringLiteral("NAME"), a);
        allow.exec();
    }
}

// Every command that T_ACTION governs, by name.
inline QStringList governedNames(const TestDb& db)
{
    auto c = db.connect();
    sql::Query q(*c, QStringLiteral("SELECT ACTION_NAME FROM T_ACTION ORDER BY SORT_ID"));
    q.open();
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    return names;
}

inline QVariant scalar(const TestDb& db, const QString& sqlText, const QVariantMap& params = {})
{
    auto c = db.connect();
    sql::Query q(*c, sqlText);
    for (auto it = params.begin(); it != params.end(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
    return q.next() ? q.value(0) : QVariant();
}

// The governed commands of the main window that are enabled, sorted.
inline QStringList enabledCommands(const TF_main* m)
{
    QStringList names;
    for (QAction* a : m->governedActions())
        if (a->isEnabled())
            names << a->objectName();
    names.sort();
    return names;
}

// The main window as the entry creates it (data modules first); stop() closes and frees both.
// Its backup at exit runs only in a test that stores "Kankyo/AutoBackUp" itself (it would write into
// the documents folder).
inline TF_main* start()
{
    if (!stored(QStringLiteral("Kankyo/AutoBackUp")).isValid())
        store(QStringLiteral("Kankyo/AutoBackUp"), QStringLiteral("False"));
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

// Modal dialogs are answered through the shared helper.
using testutil::whenModal;

}  // namespace shelltest
