/*
 * Works out the program's folders and reads version and processor facts through Qt. installed()
 * decides between a data folder beside the executable and a per-user one; dataFolder() and
 * prepareDataFolder() each ask it afresh, so they agree while those folders stay put.
 * prepareDataFolder() fills the per-user folder, so it must run before a database there is opened.
 */
#include "SystemInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QOperatingSystemVersion>
#include <QRegularExpression>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QSysInfo>

#ifndef VELNA_PRODUCT_VERSION
#define VELNA_PRODUCT_VERSION "0.0.0"
#endif

namespace SystemInfo {

QString programFolder()
{
    return QCoreApplication::applicationDirPath();
}

namespace {

QString installedDataFolder()
{
    // A program in /usr/bin gives /usr/share/velna/data.
    return QDir::cleanPath(programFolder() + QStringLiteral("/../share/velna/data"));
}

QString userDataFolder()
{
    return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/data"));
}

bool installed()
{
    // A data folder beside the program wins, even an empty one; with neither folder present,
    // dataFolder() still names that place.
    return !QDir(programFolder() + QStringLiteral("/data")).exists() && QDir(installedDataFolder()).exists();
}

}  // namespace

QString dataFolder()
{
    return installed() ? userDataFolder() : programFolder() + QStringLiteral("/data");
}

bool prepareDataFolder()
{
    if (!installed())
        return true;
    const QDir from(installedDataFolder());
    const QDir to(userDataFolder());
    bool ok = true;
    QDirIterator it(from.path(), {QStringLiteral("*.FDB")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to.filePath(from.relativeFilePath(source));
        // An existing copy may hold the user's own data, so repeated runs add only missing files.
        if (QFileInfo::exists(target))
            continue;
        // The copy takes over the source's permissions, so a read-only original needs owner write
        // access added here.
        if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !QFile::copy(source, target)
            || !QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
            qWarning("cannot copy %s to %s", qPrintable(source), qPrintable(target));
            // One failure does not stop the loop; the remaining files are still tried.
            ok = false;
        }
    }
    return ok;
}

QString myDocFolderPath()
{
    QString path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The size check keeps a bare "/" whole.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

QString tmpFolderPath()
{
    QString path = QDir::tempPath();
    if (path.isEmpty())
        return {};
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

QString productVersion()
{
    return QStringLiteral(VELNA_PRODUCT_VERSION);
}

Version parseVersion(const QString& text)
{
    // "5.15.0-91" gives 5, 15, 0; "6" gives 6, 0, 0, because a missing part is captured as empty
    // and converts to 0.
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d+)(?:\\.(\\d+))?(?:\\.(\\d+))?"));
    Version v;
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return v;
    v.major = m.captured(1).toInt();
    v.minor = m.captured(2).toInt();
    v.build = m.captured(3).toInt();
    return v;
}

Version winVer()
{
    const QOperatingSystemVersion os = QOperatingSystemVersion::current();
    if (os.type() == QOperatingSystemVersion::Windows) {
        Version v;
        // Qt reports an unknown part as -1, which becomes 0.
        v.major = qMax(0, os.majorVersion());
        v.minor = qMax(0, os.minorVersion());
        v.build = qMax(0, os.microVersion());
        return v;
    }
    return parseVersion(QSysInfo::kernelVersion());
}

bool isWow64()
{
    const QString build = QSysInfo::buildCpuArchitecture();
    const QString host = QSysInfo::currentCpuArchitecture();
    // True for a 32-bit build on a 64-bit processor of the same family.
    return (build == QLatin1String("i386") && host == QLatin1String("x86_64"))
        || (build == QLatin1String("arm") && host == QLatin1String("arm64"));
}

// Keeps a TZ that is already set, even an empty one. It changes the process environment, so call
// it before other threads start.
void holdLocalTimeZone()
{
#if defined(__GLIBC__)
    // ":/etc/localtime" is the zone the library reads when TZ is unset; Qt takes it as unset too.
    if (!qEnvironmentVariableIsSet("TZ"))
        qputenv("TZ", ":/etc/localtime");
#endif
}

}  // namespace SystemInfo
