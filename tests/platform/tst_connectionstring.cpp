/*
 * Checks how a database path and the server settings become one connection string, and when those
 * settings count as pointing to this PC. Both table-driven tests share one set of eight setting
 * columns: addSettingsColumns declares them, and fetchSettings reads the current row back into a
 * ServerSettings through settings(). Each test then adds its own columns behind these, so a row
 * lists the eight settings first and the test's own values last. A further test covers a
 * default-constructed ServerSettings.
 */
#include "platform/ConnectionString.h"

#include <QTest>
#include <TestMain.h>

using namespace Qt::StringLiterals;

class tst_ConnectionString : public QObject {
    Q_OBJECT

private slots:
    void connectionString_data();
    void connectionString();
    void defaultsGoToThisPcOverTcp();
    void isLocalServer_data();
    void isLocalServer();
};

namespace {

// The parameters follow the column order of addSettingsColumns. All are strings, so two swapped
// arguments would still compile and only show up as wrong results.
ServerSettings settings(const QString& server, const QString& protocol, const QString& connect,
                        const QString& ip1 = u"127"_s, const QString& ip2 = u"0"_s, const QString& ip3 = u"0"_s,
                        const QString& ip4 = u"1"_s, const QString& name = u"localhost"_s)
{
    ServerSettings s;
    s.Server = server;
    s.SV_PROTOCOL = protocol;
    s.SV_CONNECT = connect;
    s.SV_IP1 = ip1;
    s.SV_IP2 = ip2;
    s.SV_IP3 = ip3;
    s.SV_IP4 = ip4;
    s.SV_NAME = name;
    return s;
}

// Call this before adding further columns: row values are matched to columns by position. The
// names must equal the variable names in fetchSettings, since QFETCH looks a column up by name.
void addSettingsColumns()
{
    QTest::addColumn<QString>("Server");
    QTest::addColumn<QString>("SV_PROTOCOL");
    QTest::addColumn<QString>("SV_CONNECT");
    QTest::addColumn<QString>("SV_IP1");
    QTest::addColumn<QString>("SV_IP2");
    QTest::addColumn<QString>("SV_IP3");
    QTest::addColumn<QString>("SV_IP4");
    QTest::addColumn<QString>("SV_NAME");
}

// Works only while a test with these columns is running, because QFETCH reads from the current
// data row.
ServerSettings fetchSettings()
{
    QFETCH(QString, Server);
    QFETCH(QString, SV_PROTOCOL);
    QFETCH(QString, SV_CONNECT);
    QFETCH(QString, SV_IP1);
    QFETCH(QString, SV_IP2);
    QFETCH(QString, SV_IP3);
    QFETCH(QString, SV_IP4);
    QFETCH(QString, SV_NAME);
    return settings(Server, SV_PROTOCOL, SV_CONNECT, SV_IP1, SV_IP2, SV_IP3, SV_IP4, SV_NAME);
}

}  // namespace

void tst_ConnectionString::connectionString_data()
{
    addSettingsColumns();
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");

    const QString unixPath = u"/opt/velna/data/DATA.FDB"_s;
    const QString winPath = u"C:\\VELNA\\data\\DATA.FDB"_s;

    // With Server set to True the path comes back unchanged, without any host in front.
    QTest::newRow("this PC holds the database")
        << "True" << "TCP" << "IP" << "10" << "1" << "2" << "3" << "srv" << unixPath << unixPath;
    QTest::newRow("this PC ignores every server setting")
        << "True" << "NamedPipe" << "NAME" << "" << "" << "" << "" << "" << winPath << winPath;
    // The comparison is case-sensitive, so "true" takes the server branch and the address is put
    // before the path.
    QTest::newRow("lower-case true is not True")
        << "true" << "TCP" << "IP" << "127" << "0" << "0" << "1" << "localhost" << unixPath
        << u"127.0.0.1:/opt/velna/data/DATA.FDB"_s;
    // TCP form is host, colon, path. The colon after the drive letter belongs to the path and
    // stays.
    QTest::newRow("TCP by address")
        << "False" << "TCP" << "IP" << "192" << "168" << "1" << "20" << "srv" << winPath
        << u"192.168.1.20:C:\\VELNA\\data\\DATA.FDB"_s;
    QTest::newRow("TCP by name")
        << "False" << "TCP" << "NAME" << "192" << "168" << "1" << "20" << "dbserver" << winPath
        << u"dbserver:C:\\VELNA\\data\\DATA.FDB"_s;
    // Only the exact text IP selects the four address parts; here "ip" falls through to SV_NAME.
    QTest::newRow("TCP with any other connect value uses the name")
        << "False" << "TCP" << "ip" << "192" << "168" << "1" << "20" << "dbserver" << unixPath
        << u"dbserver:/opt/velna/data/DATA.FDB"_s;
    // The pipe form is two backslashes, host, one backslash, path. The literal shows each of them
    // doubled.
    QTest::newRow("named pipe by address")
        << "False" << "NamedPipe" << "IP" << "192" << "168" << "1" << "20" << "dbserver" << winPath
        << u"\\\\192.168.1.20\\C:\\VELNA\\data\\DATA.FDB"_s;
    QTest::newRow("named pipe by name")
        << "False" << "NamedPipe" << "NAME" << "192" << "168" << "1" << "20" << "dbserver" << winPath
        << u"\\\\dbserver\\C:\\VELNA\\data\\DATA.FDB"_s;
    // Anything but the exact text TCP gives the pipe form, even with a Unix path.
    QTest::newRow("lower-case tcp is another protocol")
        << "False" << "tcp" << "IP" << "127" << "0" << "0" << "1" << "localhost" << unixPath
        << u"\\\\127.0.0.1\\/opt/velna/data/DATA.FDB"_s;
    QTest::newRow("empty protocol is another protocol")
        << "False" << "" << "NAME" << "127" << "0" << "0" << "1" << "localhost" << unixPath
        << u"\\\\localhost\\/opt/velna/data/DATA.FDB"_s;
    // "True " with its trailing blank is not True, so the server branch runs. The parts " 10", 0,
    // 0 and "5 " are joined as they are, which leaves a blank at the start and one before the
    // colon.
    QTest::newRow("nothing is trimmed")
        << "True " << "TCP" << "IP" << " 10" << "0" << "0" << "5 " << "srv" << unixPath
        << u" 10.0.0.5 :/opt/velna/data/DATA.FDB"_s;
    // Four empty parts still get their three dots; the string is built without checking the
    // address.
    QTest::newRow("empty address parts are kept")
        << "False" << "TCP" << "IP" << "" << "" << "" << "" << "srv" << unixPath
        << u"...:/opt/velna/data/DATA.FDB"_s;
}

void tst_ConnectionString::connectionString()
{
    const ServerSettings s = fetchSettings();
    QFETCH(QString, path);
    QFETCH(QString, expected);
    // The leading :: is needed because the test slot has the same name and would hide the free
    // function.
    QCOMPARE(::connectionString(path, s), expected);
}

void tst_ConnectionString::defaultsGoToThisPcOverTcp()
{
    const ServerSettings defaults;
    QCOMPARE(::connectionString(u"/opt/velna/data/DATA.FDB"_s, defaults), u"127.0.0.1:/opt/velna/data/DATA.FDB"_s);
    QVERIFY(::isLocalServer(defaults));
}

void tst_ConnectionString::isLocalServer_data()
{
    addSettingsColumns();
    QTest::addColumn<bool>("local");

    QTest::newRow("127.0.0.1") << "False" << "TCP" << "IP" << "127" << "0" << "0" << "1" << "srv" << true;
    QTest::newRow("fourth part not looked at")
        << "False" << "TCP" << "IP" << "127" << "0" << "0" << "254" << "srv" << true;
    QTest::newRow("empty fourth part") << "False" << "TCP" << "IP" << "127" << "0" << "0" << "" << "srv" << true;
    QTest::newRow("named pipe to 127.0.0.x")
        << "False" << "NamedPipe" << "IP" << "127" << "0" << "0" << "9" << "srv" << true;
    // The third part is 1 instead of 0, which is enough to make the address not local, although it
    // is a loopback address.
    QTest::newRow("127.0.1.1") << "False" << "TCP" << "IP" << "127" << "0" << "1" << "1" << "localhost" << false;
    // When connecting by IP the name is ignored; the next row shows the reverse, where NAME
    // ignores the address.
    QTest::newRow("other address, local name")
        << "False" << "TCP" << "IP" << "192" << "168" << "0" << "1" << "localhost" << false;
    QTest::newRow("by name localhost") << "False" << "TCP" << "NAME" << "10" << "0" << "0" << "1" << "localhost" << true;
    QTest::newRow("by name, upper case") << "False" << "TCP" << "NAME" << "127" << "0" << "0" << "1" << "LOCALHOST"
                                         << false;
    QTest::newRow("by name, other host") << "False" << "TCP" << "NAME" << "127" << "0" << "0" << "1" << "srv"
                                         << false;
    // Unlike connectionString, which uses the name for any value other than IP, isLocalServer
    // wants exactly IP or NAME. With "ip" the result is false even though both the address and the
    // name are local.
    QTest::newRow("lower-case ip is neither")
        << "False" << "TCP" << "ip" << "127" << "0" << "0" << "1" << "localhost" << false;
    QTest::newRow("padded address part") << "False" << "TCP" << "IP" << "127 " << "0" << "0" << "1" << "srv"
                                         << false;
}

void tst_ConnectionString::isLocalServer()
{
    const ServerSettings s = fetchSettings();
    QFETCH(bool, local);
    QCOMPARE(::isLocalServer(s), local);
}

VELNA_TEST_GUILESS_MAIN(tst_ConnectionString)
#include "tst_connectionstring.moc"
