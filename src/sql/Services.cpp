#include "Services.h"

#include "Cancellation.h"
#include "FbPrivate.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QThread>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <vector>

using namespace Firebird;

namespace sql {

DatabaseLocation splitDatabaseString(const QString& database)
{
    const qsizetype colon = database.indexOf(QLatin1Char(':'));
    // "C:\data\DATA.FDB" is a local Windows path; so is a path without any colon.
    if (colon <= 1)
        return {QString(), database};
    return {database.left(colon), database.mid(colon + 1)};
}

namespace {

// Seconds a query waits for output before it returns, so a cancel is noticed while the engine is
// busy building an index.
constexpr int kQueryTimeoutSeconds = 1;
constexpr unsigned kResultSize = 32000;  // item lengths are 16-bit
constexpr qint64 kReleaseWaitMs = 60000;

// One attachment to a service manager; detached on destruction. Leaving a running service is how a
// run is cancelled: a restore stops once it next asks for input; a backup runs on to its end with
// its output dropped (into a file that is never put in place).
class ServiceSession {
public:
    ServiceSession(const QString& host, const ServiceCredentials& account, const QString& operation)
        : operation_(operation)
    {
        FbStatus st;
        try {
            ParamBlock spb(st, IXpbBuilder::SPB_ATTACH);
            spb->insertString(&st, isc_spb_user_name, account.user.toUtf8().constData());
            if (!account.password.isEmpty())
                spb->insertString(&st, isc_spb_password, account.password.toUtf8().constData());
            // File names below are UTF-8, as the connection passes them.
            spb->insertTag(&st, isc_spb_utf8_filename);
            IProvider* prov = fbMaster()->getDispatcher();
            const QByteArray name = host.isEmpty() ? QByteArray("service_mgr") : host.toUtf8() + ":service_mgr";
            svc_ = prov->attachServiceManager(&st, name.constData(), spb.length(st), spb.buffer(st));
            prov->release();
        } catch (const FbException& e) {
            throwDbError(e, operation_);
        }
    }

    ~ServiceSession()
    {
        if (!svc_)
            return;
        FbStatus st;
        try {
            svc_->detach(&st);
        } catch (const FbException& e) {
            // The service ends with the process at the latest; nothing else can be done here.
            svc_->release();
            qWarning() << "service detach failed during" << operation_;
        }
    }

    ServiceSession(const ServiceSession&) = delete;
    ServiceSession& operator=(const ServiceSession&) = delete;

    // Starts the service the block describes (isc_action_svc_... first); build() fills it.
    void start(const std::function<void(FbStatus&, ParamBlock&)>& build)
    {
        FbStatus st;
        try {
            ParamBlock spb(st, IXpbBuilder::SPB_START);
            build(st, spb);
            svc_->start(&st, spb.length(st), spb.buffer(st));
        } catch (const FbException& e) {
            throwDbError(e, operation_);
        }
    }

    // One query: file data for the tool's input (or, with endOfInput, the empty line that ends it),
    // the items asked for; the answer in result.
    void query(const QByteArray& stdinData, bool endOfInput, const std::vector<unsigned char>& items,
               std::vector<unsigned char>& result)
    {
        // Send items: a tag, a 16-bit little-endian length, the value.
        QByteArray send;
        auto put16 = [&](unsigned v) {
            send.append(char(v & 0xFF));
            send.append(char((v >> 8) & 0xFF));
        };
        send.append(char(isc_info_svc_timeout));
        put16(4);
        for (int i = 0; i < 4; ++i)
            send.append(char((kQueryTimeoutSeconds >> (8 * i)) & 0xFF));
        if (!stdinData.isEmpty() || endOfInput) {
            send.append(char(isc_info_svc_line));
            put16(unsigned(stdinData.size()));
            send.append(stdinData);
        }
        result.assign(kResultSize, isc_info_end);
        FbStatus st;
        try {
            svc_->query(&st, unsigned(send.size()), reinterpret_cast<const unsigned char*>(send.constData()),
                        unsigned(items.size()), items.data(), unsigned(result.size()), result.data());
        } catch (const FbException& e) {
            throwDbError(e, operation_);
        }
    }

    // The databases the engine has open, by the names it gives them.
    QStringList databasesInUse()
    {
        const unsigned char items[] = {isc_info_svc_svr_db_info};
        std::vector<unsigned char> buf(kResultSize, isc_info_end);
        FbStatus st;
        try {
            svc_->query(&st, 0, nullptr, sizeof items, items, unsigned(buf.size()), buf.data());
        } catch (const FbException& e) {
            throwDbError(e, operation_);
        }
        QStringList names;
        const unsigned char* p = buf.data();
        const unsigned char* end = p + buf.size();
        if (p >= end || *p++ != isc_info_svc_svr_db_info)
            return names;
        while (p < end && *p != isc_info_flag_end && *p != isc_info_end) {
            const unsigned char tag = *p++;
            if (tag == isc_spb_num_att || tag == isc_spb_num_db) {
                p += 4;
            } else if (tag == isc_spb_dbname) {
                if (p + 2 > end)
                    break;
                const int len = int(isc_portable_integer(p, 2));
                p += 2;
                if (p + len > end)
                    break;
                names << QString::fromUtf8(reinterpret_cast<const char*>(p), len);
                p += len;
            } else {
                break;
            }
        }
        return names;
    }

    // Cancels a running service by leaving it; the destructor has nothing more to do.
    void abandon()
    {
        if (!svc_)
            return;
        FbStatus st;
        try {
            svc_->detach(&st);
        } catch (const FbException&) {
            svc_->release();
        }
        svc_ = nullptr;
    }

private:
    IService* svc_ = nullptr;
    QString operation_;
};

// What one answer held.
struct Answer {
    QList<QByteArray> lines;  // isc_info_svc_line: each a line; an empty one ends the output
    QByteArray data;          // isc_info_svc_to_eof
    bool ended = false;       // the tool finished and its output is drained
    bool more = false;        // timeout, data not ready or a truncated buffer: ask again
    quint32 stdinWanted = 0;
};

Answer parse(const std::vector<unsigned char>& buf)
{
    Answer a;
    bool emptyLine = false;
    const unsigned char* p = buf.data();
    const unsigned char* end = p + buf.size();
    while (p < end && *p != isc_info_end) {
        const unsigned char item = *p++;
        switch (item) {
        case isc_info_svc_line:
        case isc_info_svc_to_eof: {
            if (p + 2 > end)
                return a;
            const int len = int(isc_portable_integer(p, 2));
            p += 2;
            if (p + len > end)
                return a;
            if (item == isc_info_svc_line) {
                if (len == 0)
                    emptyLine = true;
                else
                    a.lines << QByteArray(reinterpret_cast<const char*>(p), len);
            } else {
                a.data.append(reinterpret_cast<const char*>(p), len);
            }
            p += len;
            break;
        }
        case isc_info_svc_stdin:
            if (p + 4 > end)
                return a;
            a.stdinWanted = quint32(isc_portable_integer(p, 4));
            p += 4;
            break;
        case isc_info_svc_timeout:
        case isc_info_data_not_ready:
        case isc_info_truncated:
            a.more = true;
            break;
        default:
            qWarning() << "unexpected service answer item" << item;
            return a;
        }
    }
    // An empty line after a timeout only means nothing came yet.
    a.ended = emptyLine && !a.more;
    return a;
}

QString lineText(const QByteArray& bytes)
{
    return QString::fromUtf8(bytes).trimmed();
}

bool heldBy(ServiceSession& probe, const DatabaseLocation& where)
{
    const QString target = QFileInfo(where.path).absoluteFilePath();
    const QStringList open = probe.databasesInUse();
    return std::any_of(open.begin(), open.end(), [&](const QString& name) { return name == where.path || name == target; });
}

// A restore left early goes on writing its target until it notices; a caller about to remove or
// replace that file waits until the engine has let go of it. Not when the program is stopping: the
// engine lets go of it as the program ends, and building an index the restore notices nothing for
// many seconds.
void waitUntilReleased(const DatabaseLocation& where, const ServiceCredentials& account)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < kReleaseWaitMs && !Cancellation::stopped()) {
        try {
            ServiceSession probe(where.host, account, QStringLiteral("restore"));
            if (!heldBy(probe, where))
                return;
        } catch (const DbError& e) {
            qWarning().noquote() << "waiting for the engine to release" << where.path << ":" << e.message();
            return;
        }
        QThread::msleep(100);
    }
    qWarning().noquote() << "the engine still holds" << where.path;
}

}  // namespace

ServiceOutcome backupDatabase(const ServiceCredentials& account, const BackupRequest& request,
                              const ServiceProgressFn& progress)
{
    const QString op = QStringLiteral("backup");
    const DatabaseLocation where = splitDatabaseString(request.database);
    const bool streamed = where.isRemote();
    const bool verbose = request.verbose && !streamed;

    // Written beside the target and put in its place only once complete: a half-written file never
    // stands under the backup's name.
    QSaveFile out(request.backupFile);
    QString partPath;
    if (streamed) {
        if (!out.open(QIODevice::WriteOnly))
            throw DbError(QStringLiteral("%1 に書き込めません。(%2)").arg(request.backupFile, out.errorString()), op);
    } else {
        partPath = request.backupFile + QStringLiteral(".part");
        QFile::remove(partPath);
    }
    auto dropPart = [&] {
        if (!partPath.isEmpty())
            QFile::remove(partPath);
    };

    ServiceSession session(where.host, account, op);
    session.start([&](FbStatus& st, ParamBlock& spb) {
        spb->insertTag(&st, isc_action_svc_backup);
        spb->insertString(&st, isc_spb_dbname, where.path.toUtf8().constData());
        spb->insertString(&st, isc_spb_bkp_file, streamed ? "stdout" : partPath.toUtf8().constData());
        if (verbose)
            spb->insertTag(&st, isc_spb_verbose);
    });

    const std::vector<unsigned char> items{static_cast<unsigned char>(streamed ? isc_info_svc_to_eof : isc_info_svc_line)};
    std::vector<unsigned char> buf;
    qint64 bytes = 0;
    try {
        for (;;) {
            session.query({}, false, items, buf);
            const Answer a = parse(buf);
            bool go = true;
            if (streamed) {
                if (!a.data.isEmpty()) {
                    if (out.write(a.data) != a.data.size())
                        throw DbError(QStringLiteral("%1 に書き込めません。(%2)").arg(request.backupFile, out.errorString()), op);
                    bytes += a.data.size();
                    if (progress)
                        go = progress({QString(), bytes});
                } else if (!a.more) {
                    break;
                } else if (progress) {
                    go = progress({QString(), bytes});
                }
            } else {
                for (const QByteArray& l : a.lines) {
                    if (progress && !progress({lineText(l), 0}))
                        go = false;
                }
                if (a.ended)
                    break;
                if (a.lines.isEmpty() && progress)
                    go = progress({QString(), 0});
            }
            if (!go) {
                session.abandon();
                out.cancelWriting();
                dropPart();
                return ServiceOutcome::Cancelled;
            }
        }
    } catch (...) {
        out.cancelWriting();
        dropPart();
        throw;
    }

    if (streamed) {
        if (bytes == 0 || !out.commit())
            throw DbError(QStringLiteral("%1 に書き込めません。(%2)").arg(request.backupFile, out.errorString()), op);
    } else {
        // One step that replaces an earlier file of the name: there is always a complete one.
        std::error_code ec;
        std::filesystem::rename(std::filesystem::path(partPath.toStdU16String()),
                                std::filesystem::path(request.backupFile.toStdU16String()), ec);
        if (ec) {
            dropPart();
            throw DbError(QStringLiteral("%1 に書き込めません。(%2)").arg(request.backupFile, QString::fromStdString(ec.message())), op);
        }
    }
    return ServiceOutcome::Completed;
}

ServiceOutcome restoreDatabase(const ServiceCredentials& account, const RestoreRequest& request,
                               const ServiceProgressFn& progress)
{
    const QString op = QStringLiteral("restore");
    const DatabaseLocation where = splitDatabaseString(request.database);

    // The file is always fed through the service, also to the embedded engine: reading it itself,
    // the tool would ask on the console for the next volume at the end of a truncated file.
    QFile in(request.backupFile);
    if (!in.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("%1 を読めません。(%2)").arg(request.backupFile, in.errorString()), op);

    ServiceSession session(where.host, account, op);
    session.start([&](FbStatus& st, ParamBlock& spb) {
        spb->insertTag(&st, isc_action_svc_restore);
        spb->insertString(&st, isc_spb_bkp_file, "stdin");
        spb->insertString(&st, isc_spb_dbname, where.path.toUtf8().constData());
        if (request.pageSize > 0)
            spb->insertInt(&st, isc_spb_res_page_size, request.pageSize);
        spb->insertInt(&st, isc_spb_options, request.replace ? isc_spb_res_replace : isc_spb_res_create);
        if (request.verbose)
            spb->insertTag(&st, isc_spb_verbose);
    });

    // Whatever ends the run early, the target is left only once the engine has let go of it.
    auto leave = [&] {
        session.abandon();
        waitUntilReleased(where, account);
    };

    const std::vector<unsigned char> items{isc_info_svc_stdin, isc_info_svc_line};
    std::vector<unsigned char> buf;
    QByteArray pending;      // file data for the next query
    bool sendEnd = false;    // an empty line: the end of the file
    int endsSent = 0;
    qint64 bytes = 0;
    try {
        for (;;) {
            session.query(pending, sendEnd, items, buf);
            pending.clear();
            sendEnd = false;
            const Answer a = parse(buf);
            bool go = true;
            for (const QByteArray& l : a.lines) {
                if (progress && !progress({lineText(l), bytes}))
                    go = false;
            }
            if (a.stdinWanted > 0) {
                // Never more than asked for, and within one 16-bit item.
                pending = in.read(qMin<qint64>(a.stdinWanted, kResultSize));
                if (pending.isEmpty() && !in.atEnd())
                    throw DbError(QStringLiteral("%1 を読めません。(%2)").arg(request.backupFile, in.errorString()), op);
                if (pending.isEmpty()) {
                    // A tool that keeps asking after the end was told has a truncated file.
                    if (++endsSent > 3)
                        throw DbError(QStringLiteral("%1 は途中で終わっています。").arg(request.backupFile), op);
                    sendEnd = true;
                }
                bytes += pending.size();
            }
            if (a.ended && pending.isEmpty() && !sendEnd)
                break;
            if (a.lines.isEmpty() && progress)
                go = progress({QString(), bytes});
            if (!go) {
                leave();
                return ServiceOutcome::Cancelled;
            }
        }
    } catch (...) {
        leave();
        throw;
    }
    return ServiceOutcome::Completed;
}

void repairDatabase(const ServiceCredentials& account, const QString& database)
{
    const DatabaseLocation where = splitDatabaseString(database);
    ServiceSession session(where.host, account, QStringLiteral("repair"));
    // The service writes no lines: its output ends when it is done. What it found and mended comes
    // as an error whose text is the validation's summary; the mend has run all the same.
    const std::vector<unsigned char> items{isc_info_svc_line};
    std::vector<unsigned char> buf;
    try {
        session.start([&](FbStatus& st, ParamBlock& spb) {
            spb->insertTag(&st, isc_action_svc_repair);
            spb->insertString(&st, isc_spb_dbname, where.path.toUtf8().constData());
            spb->insertInt(&st, isc_spb_options, isc_spb_rpr_mend_db | isc_spb_rpr_full);
        });
        for (;;) {
            session.query({}, false, items, buf);
            const Answer a = parse(buf);
            for (const QByteArray& l : a.lines)
                qInfo().noquote() << "repair of" << where.path << ":" << lineText(l);
            if (a.ended || (!a.more && a.lines.isEmpty()))
                return;
        }
    } catch (const DbError& e) {
        if (!e.message().contains(QLatin1String("Summary of validation errors")))
            throw;
        qInfo().noquote() << "repair of" << where.path << ":" << e.message();
    }
}

bool databaseInUse(const ServiceCredentials& account, const QString& database)
{
    const DatabaseLocation where = splitDatabaseString(database);
    ServiceSession probe(where.host, account, QStringLiteral("database in use"));
    return heldBy(probe, where);
}

}  // namespace sql
