// Creates the databases the program ships with, beside it, when they are missing.
#include "DbBuilder.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.addOption({QStringLiteral("source"), QStringLiteral("folder of the SQL sources"), QStringLiteral("dir")});
    p.addOption({QStringLiteral("out"), QStringLiteral("data folder beside the program"), QStringLiteral("dir")});
    p.process(app);
    QTextStream err(stderr);
    if (!p.isSet(QStringLiteral("source")) || !p.isSet(QStringLiteral("out"))) {
        err << "usage: velna_mkdb --source <db folder> --out <data folder>\n";
        return 2;
    }
    const QDir out(p.value(QStringLiteral("out")));
    const QString src = p.value(QStringLiteral("source"));
    const struct {
        dbbuild::Kind kind;
        QString file;
    } targets[] = {{dbbuild::Kind::Company, QStringLiteral("DATA.FDB")},
                   {dbbuild::Kind::Sample, QStringLiteral("SAMPLE.FDB")},
                   {dbbuild::Kind::Zip, QStringLiteral("ZIP/ZIP.FDB")}};
    int rc = 0;
    for (const auto& t : targets) {
        const QString path = out.filePath(t.file);
        if (QFile::exists(path))
            continue;
        try {
            dbbuild::createDatabase(t.kind, src, path);
            err << "created " << path << "\n";
        } catch (const std::exception& e) {
            err << "failed to create " << path << ": " << QString::fromStdString(e.what()) << "\n";
            rc = 1;
        }
    }
    return rc;
}
