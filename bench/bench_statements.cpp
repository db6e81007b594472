// The monthly cost statement (shared out and as booked) and the cost distribution statement for one
// month of the cost engine benchmark's data. Run by hand:
// build/bin/bench_statements [lines] [projects]   (1000000 2000 for the full volume)
#include "CostBenchData.h"

#include <TestDb.h>
#include <data/DMdb_syukei.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <climits>

// Fills the test database once, then runs the three statements in turn through one data module on
// one connection, for three rounds, and prints the lowest time of each. Both monthly runs use the
// same conditions object, with only its share flag switched between them. The exit code is 2 for
// unusable arguments, 1 for a missing database or an exception, and 0 otherwise.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const int lines = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 200000;
    const int projects = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 2000;
    // toInt() gives 0 for text that is not a number, so "abc" ends here just as "0" or "-5" does.
    if (lines <= 0 || projects <= 0) {
        out << "usage: bench_statements [lines] [projects]\n";
        return 2;
    }
    TestDb db;
    if (!db.isValid()) {
        out << "no test database\n";
        return 1;
    }
    try {
        auto conn = db.connect();
        costbench::fill(*conn, lines, projects, out);
        // Works on the raw pointer while conn keeps ownership; declared after conn, dm is
        // destroyed before it.
        TDM_db_syukei dm(conn.get());
        costing::MonthlyCostConditions c;
        c.year = 2024;
        c.month = 6;
        costing::DistributionConditions d;
        d.from = QDate(2024, 6, 1);
        d.to = QDate(2024, 6, 30);
        // The best of three runs each.
        qint64 shared = LLONG_MAX, booked = LLONG_MAX, distribution = LLONG_MAX;
        int columns = 0, rows = 0;
        for (int round = 0; round < 3; ++round) {
            QElapsedTimer t;
            c.share = true;
            t.start();
            columns = int(dm.TSUKI_GENKA_EXEC(c).size());
            shared = std::min(shared, t.elapsed());
            // Read after the shared time is taken and before the as-booked call, so the count
            // belongs to the shared-out run.
            rows = dm.CDS_TSUKI_GENKA->recordCount();
            c.share = false;
            // Restarting here keeps the record count out of the as-booked time.
            t.restart();
            dm.TSUKI_GENKA_EXEC(c);
            booked = std::min(booked, t.elapsed());
            t.restart();
            dm.GENKA_HAIBUN_EXEC(d);
            distribution = std::min(distribution, t.elapsed());
        }
        out << "monthly statement 2024/06: " << columns << " project columns, " << rows << " rows\n";
        out << "  shared out:   " << shared << " ms\n";
        out << "  as booked:    " << booked << " ms\n";
        out << "distribution 2024/06/01-30: " << distribution << " ms\n";
    } catch (const std::exception& e) {
        out << "failed: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
