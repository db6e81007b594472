// The local time zone held in TZ: the same offsets and instants for local date-times after as before,
// a zone the user set left as it is.
#include <platform/SystemInfo.h>

#include <QDateTime>
#include <QTimeZone>
#include <QtTest>
#include <TestMain.h>

using namespace Qt::StringLiterals;

class tst_SystemInfo : public QObject {
    Q_OBJECT

    // Local date-times over a year's turns and the usual daylight-saving changes, as instants.
    static QList<qint64> instants()
    {
        QList<qint64> out;
        for (const QDate d : {QDate(2024, 1, 1), QDate(2024, 3, 10), QDate(2024, 3, 31), QDate(2024, 6, 30),
                              QDate(2024, 10, 27), QDate(2024, 11, 3), QDate(2024, 12, 31)})
            for (const QTime t : {QTime(0, 0), QTime(1, 30), QTime(2, 30), QTime(12, 0), QTime(23, 59, 59)})
                out << QDateTime(d, t).toMSecsSinceEpoch();
        return out;
    }

private slots:
    void sameZoneOnceHeld()
    {
        const QByteArray saved = qgetenv("TZ");
        const bool wasSet = qEnvironmentVariableIsSet("TZ");
        qunsetenv("TZ");
        const QList<qint64> before = instants();
        const QByteArray zone = QTimeZone::systemTimeZoneId();
        SystemInfo::holdLocalTimeZone();
#if defined(__GLIBC__)
        QCOMPARE(qgetenv("TZ"), QByteArray(":/etc/localtime"));
#endif
        QCOMPARE(instants(), before);
        QCOMPARE(QTimeZone::systemTimeZoneId(), zone);
        // A zone already named stays.
        qputenv("TZ", "Asia/Tokyo");
        SystemInfo::holdLocalTimeZone();
        QCOMPARE(qgetenv("TZ"), QByteArray("Asia/Tokyo"));
        if (wasSet)
            qputenv("TZ", saved);
        else
            qunsetenv("TZ");
    }
};

VELNA_TEST_GUILESS_MAIN(tst_SystemInfo)
#include "tst_systeminfo.moc"
