// The allocation grid's loading of one month of the engine benchmark's company: the target list, the
// grid's rows and columns, every figure of every target from grouped reads, the engine's shares and
// the totals. Run by hand: build/bench/bench_allocation [lines] [projects]
// (the defaults give every one of 2,000 allocation projects lines in each month).
#include "CostBenchData.h"

#include <TestDb.h>
#include <data/CostRun.h>
#include <data/HaifuGrid.h>

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QTextStream>

#include <climits>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const int lines = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 60000;
    const int projects = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 2222;
    if (lines <= 0 || projects <= 0) {
        out << "usage: bench_allocation [lines] [projects]\n";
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
        THaifuGrid grid(conn.get());
        qint64 best = LLONG_MAX;
        for (int round = 0; round < 3; ++round) {
            QElapsedTimer t;
            t.start();
            if (!grid.load(QDate(2024, 6, 30))) {
                out << "loading failed: " << grid.loadError() << "\n";
                return 1;
            }
            best = std::min(best, t.elapsed());
        }
        // The engine's own read of the month, which the loading includes.
        QElapsedTimer e;
        e.start();
        costing::RunOptions o;
        const int m = costing::monthKey(2024, 6);
        costing::CostRun::load(*conn, costing::MonthRange{m, m}, o);
        const qint64 engine = e.elapsed();
        out << "month 2024-06: " << grid.projects().size() << " targets, " << grid.CDS_HAIFU->recordCount()
            << " rows, " << grid.CDS_HAIFU->fieldCount() << " fields; loading " << best << " ms (best of 3), of which the engine's read " << engine << " ms\n";
    } catch (const std::exception& e) {
        out << "failed: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
