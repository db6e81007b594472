// Build tool: makes a report template workbook from its readable source.
//   xlsx_template <source.json> <template.xlsx>
#include "TemplateSource.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

// Hands the whole source file and the output path to xlsx::buildTemplate. Exits with 2 for a wrong
// number of arguments and 1 when the source cannot be read or building fails; a failed build also
// removes the output file, so no partial template remains.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: xlsx_template <source.json> <template.xlsx>\n");
        return 2;
    }
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: cannot read\n", argv[1]);
        return 1;
    }
    try {
        xlsx::buildTemplate(in.readAll(), QString::fromLocal8Bit(argv[2]));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[1], e.what());
        QFile::remove(QString::fromLocal8Bit(argv[2]));
        return 1;
    }
    return 0;
}
