// The desktop's program for a workbook, from the desktop's own tables. Issue 95: the Excel export said
// no spreadsheet program was there although one declared the type, because the program asked xdg-mime,
// which answers nothing without a default or a built cache of the entries (or is not installed).
#include <platform/DesktopApps.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>
#include <TestMain.h>

using namespace Qt::StringLiterals;

namespace {

// The lookups get only a path, and handler() never creates the workbook it asks about, so the
// .xlsx name alone has to lead to exactly this type.
const QString Sheet = u"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"_s;

// Creates missing parent folders first, so a test can name a file inside a folder that init() has
// just removed. Old contents are replaced.
void write(const QString& path, const QString& text, bool executable = false)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
    f.close();
    // The execute bits are added to the permissions the new file already has. It has to stay
    // readable too, because the shell reads the script in order to run it.
    if (executable)
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
}

// The three-argument arg() fills all the markers in one pass, so percent signs inside exec are
// left as they are. What extra holds lands in the same group after MimeType, so each of its lines
// has to bring its own newline.
QString entry(const QString& exec, const QString& mime, const QString& extra = {})
{
    return u"[Desktop Entry]\nType=Application\nName=Calc\nExec=%1\nMimeType=%2;\n%3"_s.arg(exec, mime, extra);
}

}  // namespace

// Each test lays out a small desktop in a temporary folder and hands its folders to DesktopApps
// through places(), so the machine's own entries and defaults do not decide the result.
class tst_DesktopApps : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString program_;  // writes its arguments, one a line, into args.txt beside it

    // The order counts: home-data stands before system-data, which lets a user's entry hide the
    // system's entry of the same id. The desktop name is what makes openbox-mimeapps.list apply.
    DesktopApps::Places places() const
    {
        return {.configDirs = {dir_.filePath(u"config"_s)},
                .dataDirs = {dir_.filePath(u"home-data"_s), dir_.filePath(u"system-data"_s)},
                .desktops = {u"openbox"_s}};
    }
    QString apps(const QString& data) const { return dir_.filePath(data + u"/applications"_s); }

private slots:
    // Runs before every test function and before every data row, so the entries and lists of one
    // row cannot answer for the next.
    void init()
    {
        QVERIFY(dir_.isValid());
        for (const QString& d : {u"config"_s, u"home-data"_s, u"system-data"_s})
            QDir(dir_.filePath(d)).removeRecursively();
        program_ = dir_.filePath(u"bin/calc"_s);
        // The quoted "$@" keeps an argument with spaces on one line, and $0 leads to the script's
        // own folder, so the result does not depend on the working directory it was started in.
        write(program_, u"#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > \"$(dirname \"$0\")/args.txt\"\n"_s, true);
        // The tests that start the program wait for this file to appear. One left from an earlier
        // start would end that wait at once, with the wrong arguments in it.
        QFile::remove(dir_.filePath(u"bin/args.txt"_s));
    }

    // Which entry takes the workbook, and with what command line.
    void handler_data()
    {
        // The rows write PROGRAM in place of the real path, because they are built before the
        // first init() has set program_. handler() puts the path in.
        QTest::addColumn<QStringList>("files");  // path, text pairs
        QTest::addColumn<QString>("id");         // empty: none
        QTest::addColumn<QStringList>("arguments");
        const QString calc = u"calc.desktop"_s, other = u"other.desktop"_s;
        const QString file = u"/tmp/書類 1.xlsx"_s;
        // %U passes a URL, so the space turns into %20 and the Japanese characters into their
        // UTF-8 bytes in percent form. The rows with %f expect the plain path instead.
        QTest::newRow("declared, nothing more") << QStringList{u"system-data/applications/calc.desktop"_s, entry(u"PROGRAM --calc %U"_s, Sheet)}
                                                << calc << QStringList{u"--calc"_s, u"file:///tmp/%E6%9B%B8%E9%A1%9E%201.xlsx"_s};
        // The id is the path below applications with the slash turned into a dash:
        // office/calc.desktop becomes office-calc.desktop.
        QTest::newRow("in a subfolder") << QStringList{u"system-data/applications/office/calc.desktop"_s, entry(u"PROGRAM %f"_s, Sheet)}
                                        << u"office-calc.desktop"_s << QStringList{file};
        // Quotes group and are then dropped: "a b" arrives as the single argument a b. With no
        // field code in the line, the path is added at the end.
        QTest::newRow("no field code: the file last")
            << QStringList{u"system-data/applications/calc.desktop"_s, entry(u"\"PROGRAM\" --view \"a b\""_s, Sheet)} << calc
            << QStringList{u"--view"_s, u"a b"_s, file};
        // Both entries declare the type, so only the default list can make other.desktop win. The
        // first name in that list has no entry and has to be passed over without giving up on the
        // rest.
        QTest::newRow("the user's default over the declared")
            << QStringList{u"system-data/applications/calc.desktop"_s, entry(u"PROGRAM %f"_s, Sheet),
                           u"system-data/applications/other.desktop"_s, entry(u"PROGRAM --other %f"_s, Sheet),
                           u"config/mimeapps.list"_s, u"[Default Applications]\n%1=missing.desktop;other.desktop;\n"_s.arg(Sheet)}
            << other << QStringList{u"--other"_s, file};
        // Both lists lie in the same folder and disagree. The one carrying the desktop's name is
        // asked before the general one.
        QTest::newRow("the desktop's own list first")
            << QStringList{u"system-data/applications/calc.desktop"_s, entry(u"PROGRAM %f"_s, Sheet),
                           u"system-data/applications/other.desktop"_s, entry(u"PROGRAM --other %f"_s, Sheet),
                           u"config/mimeapps.list"_s, u"[Default Applications]\n%1=calc.desktop\n"_s.arg(Sheet),
                           u"config/openbox-mimeapps.list"_s, u"[Default Applications]\n%1=other.desktop\n"_s.arg(Sheet)}
            << other << QStringList{u"--other"_s, file};
        // The entry itself declares only text/plain, so the association is the one thing that
        // links it to the workbook. This list lies in a data folder, not in the config folder.
        QTest::newRow("an added association")
            << QStringList{u"system-data/applications/other.desktop"_s, entry(u"PROGRAM --other %f"_s, u"text/plain"_s),
                           u"system-data/applications/mimeapps.list"_s, u"[Added Associations]\n%1=other.desktop;\n"_s.arg(Sheet)}
            << other << QStringList{u"--other"_s, file};
        // A removal in the config folder also takes away a type that the system's entry declares
        // itself. No other entry is left, so nothing is found.
        QTest::newRow("removed by the user")
            << QStringList{u"system-data/applications/calc.desktop"_s, entry(u"PROGRAM %f"_s, Sheet),
                           u"config/mimeapps.list"_s, u"[Removed Associations]\n%1=calc.desktop;\n"_s.arg(Sheet)}
            << QString() << QStringList{};
        // Both files have the id calc.desktop. The user's hidden one settles the matter, and the
        // search must not fall through to the usable one in system-data.
        QTest::newRow("the user's entry hides the system's")
            << QStringList{u"system-data/applications/calc.desktop"_s, entry(u"PROGRAM %f"_s, Sheet),
                           u"home-data/applications/calc.desktop"_s, entry(u"PROGRAM %f"_s, Sheet, u"Hidden=true\n"_s)}
            << QString() << QStringList{};
        QTest::newRow("program missing") << QStringList{u"system-data/applications/calc.desktop"_s, entry(u"no-such-calc %f"_s, Sheet)}
                                         << QString() << QStringList{};
        // Here the Exec program does exist. The missing TryExec program alone is enough to rule
        // the entry out.
        QTest::newRow("TryExec missing")
            << QStringList{u"system-data/applications/calc.desktop"_s, entry(u"PROGRAM %f"_s, Sheet, u"TryExec=no-such-calc\n"_s)}
            << QString() << QStringList{};
        // %d and %m vanish as whole arguments. If they left empty strings behind, the program
        // would get three arguments instead of one.
        QTest::newRow("codes left out: no empty argument")
            << QStringList{u"system-data/applications/calc.desktop"_s, entry(u"PROGRAM %d %f %m"_s, Sheet)} << calc << QStringList{file};
        // The program has to be fixed by the entry. With %f in first place the workbook itself
        // would be run, so such an entry is no handler.
        QTest::newRow("a field code as the program") << QStringList{u"system-data/applications/calc.desktop"_s, entry(u"%f PROGRAM"_s, Sheet)}
                                                     << QString() << QStringList{};
        QTest::newRow("only other types") << QStringList{u"system-data/applications/calc.desktop"_s, entry(u"PROGRAM %f"_s, u"application/zip"_s)}
                                          << QString() << QStringList{};
    }
    void handler()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, id);
        QFETCH(QStringList, arguments);
        // The list holds path and text in turn, hence the step of two.
        for (int i = 0; i + 1 < files.size(); i += 2)
            write(dir_.filePath(files.at(i)), QString(files.at(i + 1)).replace(u"PROGRAM"_s, program_));
        const auto found = DesktopApps::handlerFor(u"/tmp/書類 1.xlsx"_s, places());
        // Checked before found is read: a row with an empty id expects no handler and ends after
        // this.
        QCOMPARE(found.has_value(), !id.isEmpty());
        if (!found)
            return;
        QCOMPARE(found->desktopId, id);
        QCOMPARE(found->program, program_);
        QCOMPARE(found->arguments, arguments);
    }

    // The program is started with the workbook as its own argument: a name with spaces and quotes
    // reaches it whole, nothing of it is read by a shell.
    void opens()
    {
        write(apps(u"system-data"_s) + u"/calc.desktop"_s, entry(program_ + u" --calc %f"_s, Sheet));
        // A shell would split this name at the spaces, end the command at the semicolon and run
        // $(x). It arrives unchanged only when it is passed as one argument.
        const QString book = dir_.filePath(u"見積 \"A\"; $(x).xlsx"_s);
        write(book, u"x"_s);
        QVERIFY(DesktopApps::open(book, places()));
        const QString args = dir_.filePath(u"bin/args.txt"_s);
        // The program runs on its own after open() has returned. The script's redirection creates
        // args.txt empty before the first echo, so existence alone would be too early to read it.
        QTRY_VERIFY(QFile::exists(args) && QFileInfo(args).size() > 0);
        QFile f(args);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(f.readAll()), u"--calc\n"_s + book + u"\n"_s);
        // calc.desktop is still in place but does not declare this file's type, so open() has to
        // report false.
        QVERIFY(!DesktopApps::open(dir_.filePath(u"plain.unknownkind"_s), places()));
    }

    // A saved file's folder is shown by the program that declares folders (a file manager), started
    // with the folder as its argument; without one nothing is started and the caller learns it (the
    // folder question of F8 did nothing on a desktop without a file manager, and said nothing).
    void opensAFolder()
    {
        const QString folder = dir_.filePath(u"書類 \"A\""_s);
        QDir().mkpath(folder);
        // init() has emptied the data folders, so at this point no entry declares folders and both
        // calls have to come back empty-handed.
        QVERIFY(!DesktopApps::folderHandler(folder, places()));
        QVERIFY(!DesktopApps::openFolder(folder, places()));
        write(apps(u"system-data"_s) + u"/files.desktop"_s, entry(program_ + u" --show %U"_s, u"inode/directory"_s));
        const auto found = DesktopApps::folderHandler(folder, places());
        QVERIFY(found);
        QCOMPARE(found->desktopId, u"files.desktop"_s);
        QVERIFY(DesktopApps::openFolder(folder, places()));
        const QString args = dir_.filePath(u"bin/args.txt"_s);
        QTRY_VERIFY(QFile::exists(args) && QFileInfo(args).size() > 0);
        QFile f(args);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The entry uses %U, so the space, the quotes and the Japanese characters of the folder
        // name are expected in percent form, not as the plain path.
        QCOMPARE(QString::fromUtf8(f.readAll()), u"--show\n"_s + QUrl::fromLocalFile(folder).toString(QUrl::FullyEncoded) + u"\n"_s);
    }
};

VELNA_TEST_MAIN(tst_DesktopApps)
#include "tst_desktopapps.moc"
