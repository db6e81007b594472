// A deletion of old data in a process of its own, for the test that kills it part-way: deletes every
// group up to the date (second argument, yyyy-MM-dd) from the database (first argument) and writes
// the step count, then each step reached, to its output as they come, so the test can kill it at a
// chosen point.
#include <TestDb.h>
#include <data/DMdb_delete.h>
#include <data/RunProgress.h>

#include <QCoreApplication>
#include <QDate>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3)
        return 2;
    const QDate cut = QDate::fromString(args.at(2), Qt::ISODate);
    if (!cut.isValid())
        return 2;
    QTextStream out(stdout);
    struct Steps : RunProgress {
        QTextStream& out;
        explicit Steps(QTextStream& o) : out(o) {}
        void begin(int steps) override
        {
            out << "steps " << steps << '\n';
            out.flush();
        }
        bool advance(int position) override
        {
            out << position << '\n';
            out.flush();
            return true;
        }
    } steps(out);
    try {
        sql::Connection db(TestDb::paramsFor(args.at(1)));
        db.connect();
        TDM_db_delete del(&db);
        const TDM_db_delete::Result r = del.DATA_DELETE({cut, true, true, true}, &steps);
        out << "end " << int(r.status) << '\n';
        out.flush();
        return r.status == TDM_db_delete::Result::Status::Done ? 0 : 4;
    } catch (const sql::DbError& e) {
        out << "error " << e.message() << '\n';
        return 5;
    }
}
