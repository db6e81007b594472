// A restore in a process of its own, for the test that kills it part-way: restores the backup file
// (second argument) over the database (first argument) and writes the count of progress lines to
// its output as they come, so the test can kill it at a chosen point.
#include <TestDb.h>
#include <data/BackupRestore.h>

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3)
        return 2;
    QTextStream out(stdout);
    try {
        sql::Connection live(TestDb::paramsFor(args.at(1)));
        live.connect();
        BackupRestore br(live, nullptr);
        if (br.prepareRestore().status != BackupRestore::Status::Done)
            return 3;
        out << "started\n";
        out.flush();
        int lines = 0;
        const BackupRestore::Result r = br.restore(args.at(2), [&](const sql::ServiceProgress& p) {
            if (!p.line.isEmpty()) {
                out << ++lines << '\n';
                out.flush();
            }
            return true;
        });
        out << "end " << int(r.status) << '\n';
        out.flush();
        return r.ok() ? 0 : 4;
    } catch (const sql::DbError& e) {
        out << "error " << e.message() << '\n';
        return 5;
    }
}
