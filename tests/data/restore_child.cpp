// A restore in a process of its own, for the test that kills it part-way: restores the backup file
// (second argument) over the database (first argument) and writes the count of progress lines to
// its output as they come, so the test can kill it at a chosen point. With "--backup" first, backs the
// database up into the file instead, counting its lines alike.
#include <TestDb.h>
#include <data/BackupRestore.h>

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    const bool backup = args.size() == 4 && args.at(1) == QLatin1String("--backup");
    if (backup)
        args.removeAt(1);
    if (args.size() != 3)
        return 2;
    QTextStream out(stdout);
    int lines = 0;
    const auto count = [&](const sql::ServiceProgress& p) {
        if (!p.line.isEmpty()) {
            out << ++lines << '\n';
            out.flush();
        }
        return true;
    };
    try {
        if (backup) {
            sql::Connection db(TestDb::paramsFor(args.at(1)));
            out << "started\n";
            out.flush();
            const BackupRestore::Result r = BackupRestore(db, nullptr).backup(args.at(2), count);
            out << "end " << int(r.status) << '\n';
            out.flush();
            return r.ok() ? 0 : 4;
        }
        sql::Connection live(TestDb::paramsFor(args.at(1)));
        live.connect();
        BackupRestore br(live, nullptr);
        if (br.prepareRestore().status != BackupRestore::Status::Done)
            return 3;
        out << "started\n";
        out.flush();
        const BackupRestore::Result r = br.restore(args.at(2), count);
        out << "end " << int(r.status) << '\n';
        out.flush();
        return r.ok() ? 0 : 4;
    } catch (const sql::DbError& e) {
        out << "error " << e.message() << '\n';
        return 5;
    }
}
