// The settings store: defaults of an empty store, what is written back, FirstTime, values of the
// wrong kind, flags, Booleans kept as integers, the custom colours and the window placement.
#include <platform/Settings.h>
#include <platform/SystemInfo.h>

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <TestMain.h>

using namespace Qt::StringLiterals;

// Runs Settings and ProgramSettings against a store in a temporary folder. initTestCase()
// redirects QSettings once, and init() empties the store before each test or data row. A typical
// test writes raw values through store(), calls load() or a static function, and compares the
// members; tests of saving go the other way and read the raw keys back. Because the store is
// shared by the whole class, a test may count on nothing that an earlier one wrote.
class tst_Settings : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    // Each call hands out a separate object that the caller owns. QSettings objects on the same
    // store within one process see each other's changes at once, so a value set through a
    // temporary is visible to the next load().
    static std::unique_ptr<QSettings> store() { return Settings::open(); }

private slots:
    void initTestCase();
    void init();

    void storeIsHolvexVelna();
    void emptyStoreGivesDefaults_data();
    void emptyStoreGivesDefaults();
    void firstLoadWritesBackOnlyDatabasePaths();
    void storedTextsAreKept();
    void flagIsSetOnlyByExactTrue_data();
    void flagIsSetOnlyByExactTrue();
    void integerOfWrongKindGivesDefault_data();
    void integerOfWrongKindGivesDefault();
    void booleansAreIntegers();
    void osBitFollowsDbPath_data();
    void osBitFollowsDbPath();
    void customColours();
    void saveWritesWhatTheDialogEdits();
    void saveValueWritesOneValue();
    void pathForOsBit_data();
    void pathForOsBit();
    void rewritePathsForOsBit();
    void firstTimePlacesOnWorkArea();
    void storedPlacementAfterFirstTime_data();
    void storedPlacementAfterFirstTime();
    void maximisedWindowKeepsStoredRect();
    void valuesReadOnDemand();
    void paperSize_data();
    void paperSize();
    void forgetWindowPositionsKeepsSizes();
};

// Runs once, before init() opens a store for the first time. The order matters, since setPath()
// has no effect on QSettings objects that already exist.
void tst_Settings::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(dir_.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir_.path());
}

// QtTest calls this before each test function, and before each row of a data-driven one, but not
// before a _data function. A _data function that needs an empty store has to call it itself.
void tst_Settings::init()
{
    const auto s = store();
    s->clear();
    s->sync();
}

void tst_Settings::storeIsHolvexVelna()
{
    const auto s = store();
    s->setValue(u"Kankyo/EnterColor"_s, 1);
    s->sync();
    // Guards the rest of the class: if the redirection failed, init() would be clearing the user's
    // real settings.
    QVERIFY2(s->fileName().startsWith(dir_.path()), qPrintable(s->fileName()));
    QCOMPARE(s->organizationName(), u"HOLVEX"_s);
    QCOMPARE(s->applicationName(), u"VELNA"_s);
}

// Does the loading here and turns each member into a row of its own, so one wrong default fails
// under its name while the other rows are still checked.
void tst_Settings::emptyStoreGivesDefaults_data()
{
    QTest::addColumn<QVariant>("actual");
    QTest::addColumn<QVariant>("expected");

    // QtTest has not run init() at this point, and values left by the previous test would be
    // loaded in place of the defaults.
    init();
    ProgramSettings p;
    // Start from values unlike every default, so a value the loader forgets shows.
    p.DBPath = p.ZIPPath = p.SAMPLEPath = p.BACKUPPath = p.GRIDPass = p.OS_BIT = u"x"_s;
    // One marker for each of the eight texts, in declaration order. A member added to
    // ServerSettings would not get a marker here until the list is extended.
    p.server = ServerSettings{u"x"_s, u"x"_s, u"x"_s, u"x"_s, u"x"_s, u"x"_s, u"x"_s, u"x"_s};
    // Flags whose default is true start as false; the line starting with AutoRefresh does the
    // reverse for those whose default is false. A flag with a changed default has to move to the
    // other group, or the check can pass without load() touching it.
    p.GridSave = p.ShowHint = p.AutoBackUp = p.DataSelectFlg = p.MenuTab = p.UseSeikyusyo = false;
    p.ShiiretyoKaiPage = p.UriagetyoKaiPage = p.EnterKeyCopyFlg = p.SeikyuTaxRitsuOutFlg = false;
    p.CalcNetSeikyuFlg = p.SUB_FOLDER_UNION_FLG = p.NIPPO_TANKA_FLG = false;
    p.AutoRefresh = p.UriagetyoZeinukiFlg = p.ExcelFormatCurrFlg = p.GRAPH_FIRST_FLG = true;
    p.HaifuTaxFlg = p.AutoBackUpDisplay = u"x"_s;
    // Colours, counts and graph sizes can share this list because all of them have the type
    // TColor. The marker -7 is not the expected value of any row below.
    for (TColor* c : {&p.TyohyoTotalColor, &p.TitleFromColor, &p.TitleColor, &p.TitleFontColor, &p.ReadOnlyColor,
                      &p.GridColor, &p.EnterColor, &p.InsRecColor, &p.InsRecChkColor, &p.RecChkColor, &p.RecSumColor,
                      &p.RecSumChkColor, &p.ColKColor, &p.ColSColor, &p.ColNColor, &p.ColGColor,
                      &p.SelectGridBorderColor, &p.SelectGridColor, &p.BackUpCountMax, &p.GraphPerPage,
                      &p.GraphHeight, &p.GRAPH_A4_YOKO, &p.GRAPH_A4_TATE, &p.GRAPH_B4_YOKO, &p.GRAPH_B4_TATE})
        *c = -7;
    p.PColor.fill(u"x"_s);
    p.load();

    const QString program = QCoreApplication::applicationDirPath();
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Builds the expected path with the platform's separators, so "data/DATA.FDB" becomes
    // "data\DATA.FDB" on Windows, the form load() has to give.
    const auto path = [](const QString& folder, const char* rel) {
        return QVariant(QDir::toNativeSeparators(QDir(folder).filePath(QString::fromLatin1(rel))));
    };
    const auto row = [](const char* name, const QVariant& actual, const QVariant& expected) {
        QTest::newRow(name) << actual << expected;
    };
    row("DBPath", p.DBPath, path(program, "data/DATA.FDB"));
    row("ZIPPath", p.ZIPPath, path(program, "data/ZIP/ZIP.FDB"));
    row("SAMPLEPath", p.SAMPLEPath, path(program, "data/SAMPLE.FDB"));
    row("BACKUPPath", p.BACKUPPath, path(docs, "VELNA/backup"));
    row("GRIDPass", p.GRIDPass, path(docs, "VELNA/grids"));
    row("GBAKPath", p.GBAKPath, QString());
    row("SV_IP1", p.server.SV_IP1, u"127"_s);
    row("SV_IP2", p.server.SV_IP2, u"0"_s);
    row("SV_IP3", p.server.SV_IP3, u"0"_s);
    row("SV_IP4", p.server.SV_IP4, u"1"_s);
    row("SV_NAME", p.server.SV_NAME, u"localhost"_s);
    row("SV_CONNECT", p.server.SV_CONNECT, u"IP"_s);
    row("SV_PROTOCOL", p.server.SV_PROTOCOL, u"TCP"_s);
    // A derived value, not a fixed one: it follows from the default DBPath, which lies in the
    // folder of the test program. The row therefore expects that folder to be outside "Program
    // Files (x86)"; osBitFollowsDbPath() checks the rule itself.
    row("OS_BIT", p.OS_BIT, u"32bit"_s);
    // Unlike the flags below, Server is held as text, so the row expects the word "False" and not
    // a bool.
    row("Server", p.server.Server, u"False"_s);
    row("GridSave", p.GridSave, true);
    row("ShowHint", p.ShowHint, true);
    row("AutoBackUp", p.AutoBackUp, true);
    row("AutoRefresh", p.AutoRefresh, false);
    row("DataSelectFlg", p.DataSelectFlg, true);
    row("MenuTab", p.MenuTab, true);
    row("UseSeikyusyo", p.UseSeikyusyo, true);
    row("ShiiretyoKaiPage", p.ShiiretyoKaiPage, true);
    row("UriagetyoKaiPage", p.UriagetyoKaiPage, true);
    row("UriagetyoZeinukiFlg", p.UriagetyoZeinukiFlg, false);
    row("HaifuTaxFlg", p.HaifuTaxFlg, u"税込"_s);
    row("EnterKeyCopyFlg", p.EnterKeyCopyFlg, true);
    row("AutoBackUpDisplay", p.AutoBackUpDisplay, u"最小化"_s);
    row("SeikyuTaxRitsuOutFlg", p.SeikyuTaxRitsuOutFlg, true);
    row("ExcelFormatCurrFlg", p.ExcelFormatCurrFlg, false);
    row("CalcNetSeikyuFlg", p.CalcNetSeikyuFlg, true);
    row("SUB_FOLDER_UNION_FLG", p.SUB_FOLDER_UNION_FLG, true);
    row("TyohyoTotalColor", p.TyohyoTotalColor, 0);
    row("TitleFromColor", p.TitleFromColor, 0x808080);
    row("TitleColor", p.TitleColor, 0x4D4D4D);
    row("TitleFontColor", p.TitleFontColor, 0xFFFFFF);
    row("ReadOnlyColor", p.ReadOnlyColor, 0xE8E8E8);
    row("GridColor", p.GridColor, 0xF2F2F2);
    row("EnterColor", p.EnterColor, 0x88FCFF);
    row("InsRecColor", p.InsRecColor, 0xEEEFFF);
    row("InsRecChkColor", p.InsRecChkColor, 0xD3F4FE);
    row("RecChkColor", p.RecChkColor, 0xDDFFEC);
    row("RecSumColor", p.RecSumColor, 0xFFE8F2);
    row("RecSumChkColor", p.RecSumChkColor, 0xFFE8F2);
    row("ColKColor", p.ColKColor, Colors::clWindow);
    row("ColSColor", p.ColSColor, Colors::clWindow);
    row("ColNColor", p.ColNColor, Colors::clWindow);
    row("ColGColor", p.ColGColor, Colors::clWindow);
    row("SelectGridBorderColor", p.SelectGridBorderColor, 0xE8A766);
    row("SelectGridColor", p.SelectGridColor, 0xFFE8D1);
    row("BackUpCountMax", p.BackUpCountMax, 50);
    row("GraphPerPage", p.GraphPerPage, 8);
    row("GraphHeight", p.GraphHeight, 18);
    row("GRAPH_A4_YOKO", p.GRAPH_A4_YOKO, 270);
    row("GRAPH_A4_TATE", p.GRAPH_A4_TATE, 180);
    row("GRAPH_B4_YOKO", p.GRAPH_B4_YOKO, 340);
    row("GRAPH_B4_TATE", p.GRAPH_B4_TATE, 230);
    row("GRAPH_FIRST_FLG", p.GRAPH_FIRST_FLG, false);
    row("NIPPO_TANKA_FLG", p.NIPPO_TANKA_FLG, true);
    // PColor has 16 entries, ColorA at index 0 to ColorP at index 15. The two ends stand for the
    // whole range.
    row("ColorA", p.PColor[0], u"FFFFFF"_s);
    row("ColorP", p.PColor[15], u"FFFFFF"_s);
}

void tst_Settings::emptyStoreGivesDefaults()
{
    QFETCH(QVariant, actual);
    QFETCH(QVariant, expected);
    QCOMPARE(actual, expected);
}

// load() also writes: it puts DBPath and ZIPPath into the store when they are missing. The other
// defaults stay out of the store and are worked out again on each load.
void tst_Settings::firstLoadWritesBackOnlyDatabasePaths()
{
    ProgramSettings p;
    p.load();
    const auto s = store();
    // Listing the whole store, not just looking up two keys, is what shows that nothing else was
    // written. The sort makes the comparison independent of the order in which keys are returned.
    QStringList keys = s->allKeys();
    keys.sort();
    QCOMPARE(keys, QStringList({u"Path/DBPath"_s, u"Path/ZIPPath"_s}));
    QCOMPARE(s->value(u"Path/DBPath"_s).toString(), p.DBPath);
    QCOMPARE(s->value(u"Path/ZIPPath"_s).toString(), p.ZIPPath);

    // A stored path is neither replaced nor rewritten.
    s->setValue(u"Path/DBPath"_s, u"/srv/velna/DATA.FDB"_s);
    s->sync();
    ProgramSettings q;
    q.load();
    QCOMPARE(q.DBPath, u"/srv/velna/DATA.FDB"_s);
    QCOMPARE(store()->value(u"Path/DBPath"_s).toString(), u"/srv/velna/DATA.FDB"_s);
}

// Stored texts come back unchanged, even a word that no choice matches. The inner block ends the
// writing object before load() opens the store.
void tst_Settings::storedTextsAreKept()
{
    {
        const auto s = store();
        s->setValue(u"Path/SV_IP1"_s, u"192"_s);
        s->setValue(u"Path/SV_NAME"_s, u"SERVER01"_s);
        s->setValue(u"Path/SV_CONNECT"_s, u"NAME"_s);
        s->setValue(u"Path/SV_PROTOCOL"_s, u"NamedPipe"_s);
        s->setValue(u"Path/BACKUPPath"_s, u"/backup"_s);
        s->setValue(u"Path/GBAKPath"_s, u"/usr/bin/gbak"_s);
        s->setValue(u"Path/OS_BIT"_s, u"64bit"_s);
        s->setValue(u"Kankyo/Server"_s, u"True"_s);
        s->setValue(u"Kankyo/HaifuTaxFlg"_s, u"税抜"_s);
        s->setValue(u"Kankyo/AutoBackUpDisplay"_s, u"どれでもない"_s);  // kept as read; the dialog decides
    }
    ProgramSettings p;
    p.load();
    QCOMPARE(p.server.SV_IP1, u"192"_s);
    // SV_IP2 was not stored. Each part of the address falls back on its own, so a stored "192"
    // stands next to the default "0".
    QCOMPARE(p.server.SV_IP2, u"0"_s);
    QCOMPARE(p.server.SV_NAME, u"SERVER01"_s);
    QCOMPARE(p.server.SV_CONNECT, u"NAME"_s);
    QCOMPARE(p.server.SV_PROTOCOL, u"NamedPipe"_s);
    QCOMPARE(p.server.Server, u"True"_s);
    QCOMPARE(p.BACKUPPath, u"/backup"_s);
    QCOMPARE(p.GBAKPath, u"/usr/bin/gbak"_s);
    // A stored OS_BIT wins over the value derived from DBPath, which would be "32bit" here.
    QCOMPARE(p.OS_BIT, u"64bit"_s);
    QCOMPARE(p.HaifuTaxFlg, u"税抜"_s);
    QCOMPARE(p.AutoBackUpDisplay, u"どれでもない"_s);
    // With Server "True", connection by NAME and protocol "NamedPipe", the bare path is still
    // expected, without SERVER01 in front of it.
    QCOMPARE(connectionString(u"/db/DATA.FDB"_s, p.server), u"/db/DATA.FDB"_s);
}

// Two rules meet here. A missing or empty value keeps the default, while other text sets the flag
// only if it is exactly "True". Two flags with opposite defaults are needed to tell "read as
// false" from "default kept": "TRUE" gives false for both, whereas an empty text gives false for
// AutoRefresh and true for GridSave.
void tst_Settings::flagIsSetOnlyByExactTrue_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("autoRefresh");  // default False
    QTest::addColumn<bool>("gridSave");     // default True

    QTest::newRow("missing") << QVariant() << false << true;
    QTest::newRow("empty") << QVariant(QString()) << false << true;
    QTest::newRow("True") << QVariant(u"True"_s) << true << true;
    QTest::newRow("False") << QVariant(u"False"_s) << false << false;
    QTest::newRow("lower case true") << QVariant(u"true"_s) << false << false;
    QTest::newRow("TRUE") << QVariant(u"TRUE"_s) << false << false;
    QTest::newRow("padded") << QVariant(u" True"_s) << false << false;
}

void tst_Settings::flagIsSetOnlyByExactTrue()
{
    QFETCH(QVariant, stored);
    QFETCH(bool, autoRefresh);
    QFETCH(bool, gridSave);
    // An invalid QVariant stands for "key missing", so nothing is written for that row. The other
    // data-driven tests with a QVariant column use the same convention.
    if (stored.isValid()) {
        const auto s = store();
        s->setValue(u"Kankyo/AutoRefresh"_s, stored);
        s->setValue(u"Kankyo/GridSave"_s, stored);
    }
    ProgramSettings p;
    p.load();
    QCOMPARE(p.AutoRefresh, autoRefresh);
    QCOMPARE(p.GridSave, gridSave);
}

// Accepted are whole decimal numbers that fit into 32 bits, signed or unsigned. Whatever else is
// stored gives the default and not a partly read number.
void tst_Settings::integerOfWrongKindGivesDefault_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<TColor>("enterColor");

    QTest::newRow("missing") << QVariant() << TColor(0x88FCFF);
    QTest::newRow("integer") << QVariant(0x00FF00) << TColor(0x00FF00);
    // Zero is a proper value and must not be taken for "missing".
    QTest::newRow("zero") << QVariant(0) << TColor(0);
    QTest::newRow("word") << QVariant(u"yellow"_s) << TColor(0x88FCFF);
    QTest::newRow("hex text") << QVariant(u"$88FCFF"_s) << TColor(0x88FCFF);
    // Neither cut nor rounded to 12: a text that is not a whole number is refused entirely.
    QTest::newRow("decimal fraction") << QVariant(u"12.5"_s) << TColor(0x88FCFF);
    QTest::newRow("empty") << QVariant(QString()) << TColor(0x88FCFF);
    // 4294967296 is 2 to the power of 32, one more than the largest unsigned 32-bit value. Cutting
    // it to 32 bits would give 0, a valid colour, so the range must be checked before narrowing.
    QTest::newRow("beyond 32 bits") << QVariant(u"4294967296"_s) << TColor(0x88FCFF);
    // 4278190085 is 0xFF000005. It exceeds the signed range, but its bit pattern read as a signed
    // number is -16777211, the value the next row stores. Both spellings must end up as clWindow.
    QTest::newRow("system colour as unsigned") << QVariant(u"4278190085"_s) << Colors::clWindow;
    QTest::newRow("system colour as signed") << QVariant(qint32(Colors::clWindow)) << Colors::clWindow;
}

void tst_Settings::integerOfWrongKindGivesDefault()
{
    QFETCH(QVariant, stored);
    QFETCH(TColor, enterColor);
    if (stored.isValid())
        store()->setValue(u"Kankyo/EnterColor"_s, stored);
    ProgramSettings p;
    p.load();
    QCOMPARE(p.EnterColor, enterColor);
    // Each integer is read on its own: a bad value elsewhere leaves the others alone.
    QCOMPARE(p.GridColor, TColor(0xF2F2F2));
}

// These two settings are stored as 1 and 0, unlike the flags stored as "True" and "False". Both
// stored numbers are the opposite of the member's default, so a value that was not read would
// show.
void tst_Settings::booleansAreIntegers()
{
    {
        const auto s = store();
        s->setValue(u"Kankyo/GRAPH_FIRST_FLG"_s, 1);
        s->setValue(u"Kankyo/NIPPO_TANKA_FLG"_s, 0);
    }
    ProgramSettings p;
    p.load();
    QVERIFY(p.GRAPH_FIRST_FLG);
    QVERIFY(!p.NIPPO_TANKA_FLG);

    // A flag text is not an integer: the default stays.
    {
        const auto s = store();
        s->setValue(u"Kankyo/GRAPH_FIRST_FLG"_s, u"True"_s);
        s->setValue(u"Kankyo/NIPPO_TANKA_FLG"_s, u"False"_s);
    }
    // Loads into the same object on purpose. It still holds true and false from the first load, so
    // the test passes only if load() assigns the default to a member whose stored value is
    // unusable, and does not just leave the member alone.
    p.load();
    QVERIFY(!p.GRAPH_FIRST_FLG);
    QVERIFY(p.NIPPO_TANKA_FLG);
}

// OS_BIT is "64bit" when the path holds "Program Files (x86)" in exactly this letter case, and
// "32bit" for the other paths. The lower-case row fixes the case-sensitive comparison.
void tst_Settings::osBitFollowsDbPath_data()
{
    QTest::addColumn<QString>("dbPath");
    QTest::addColumn<QString>("osBit");

    QTest::newRow("x86 folder") << u"C:\\Program Files (x86)\\VELNA\\data\\DATA.FDB"_s << u"64bit"_s;
    QTest::newRow("other letter case") << u"C:\\program files (x86)\\VELNA\\data\\DATA.FDB"_s << u"32bit"_s;
    QTest::newRow("plain Program Files") << u"C:\\Program Files\\VELNA\\data\\DATA.FDB"_s << u"32bit"_s;
    QTest::newRow("elsewhere") << u"/srv/velna/DATA.FDB"_s << u"32bit"_s;
}

void tst_Settings::osBitFollowsDbPath()
{
    QFETCH(QString, dbPath);
    QFETCH(QString, osBit);
    store()->setValue(u"Path/DBPath"_s, dbPath);
    ProgramSettings p;
    p.load();
    QCOMPARE(p.OS_BIT, osBit);
    // The derived value is not written back. The next load() derives it again and so follows a
    // DBPath that has changed meanwhile.
    QVERIFY(!store()->contains(u"Path/OS_BIT"_s));
}

// Covers the whole way of a custom colour: stored hex text, PColor, QColor and back again. The
// text has the blue byte first, so the bytes change places in both directions.
void tst_Settings::customColours()
{
    {
        const auto s = store();
        s->setValue(u"PColor/ColorA"_s, u"0000FF"_s);  // BBGGRR: red
        s->setValue(u"PColor/ColorB"_s, u"FF8000"_s);
        s->setValue(u"PColor/ColorP"_s, u"not hex"_s);
    }
    ProgramSettings p;
    p.load();
    QCOMPARE(p.PColor[0], u"0000FF"_s);
    // ColorC was not stored and gets the default white, although its neighbours were.
    QCOMPARE(p.PColor[2], u"FFFFFF"_s);
    const QList<QColor> colours = p.customColors();
    QCOMPARE(colours.size(), 16);
    QCOMPARE(colours[0], QColor(255, 0, 0));
    // "FF8000" splits into blue FF, green 80 and red 00, which QColor takes in the order red,
    // green, blue.
    QCOMPARE(colours[1], QColor(0, 0x80, 0xFF));
    QCOMPARE(colours[2], QColor(Qt::white));
    // ColorP holds "not hex". Text that cannot be read becomes white, so the list keeps its 16
    // entries and the indexes stay aligned with the letters.
    QCOMPARE(colours[15], QColor(Qt::white));

    QList<QColor> changed = colours;
    changed[2] = QColor(0x12, 0x34, 0x56);
    p.setCustomColors(changed);
    // Red 12, green 34 and blue 56 are written in reverse order, giving "563412".
    QCOMPARE(p.PColor[2], u"563412"_s);
    p.save();

    ProgramSettings q;
    q.load();
    QCOMPARE(q.customColors()[2], QColor(0x12, 0x34, 0x56));
    QCOMPARE(store()->value(u"PColor/ColorC"_s).toString(), u"563412"_s);
    // ColorK, index 10, was neither stored nor changed, yet it is in the store now: save() writes
    // unchanged custom colours too.
    QCOMPARE(store()->value(u"PColor/ColorK"_s).toString(), u"FFFFFF"_s);
}

// save() writes a chosen set of members, not the whole object. The test changes members inside and
// outside that set, then checks the raw keys and finally a fresh load.
void tst_Settings::saveWritesWhatTheDialogEdits()
{
    ProgramSettings p;
    p.load();
    p.server.Server = u"True"_s;
    p.server.SV_CONNECT = u"NAME"_s;
    p.server.SV_NAME = u"SV01"_s;
    p.BACKUPPath = u"/backups"_s;
    p.AutoRefresh = true;
    p.MenuTab = false;
    p.EnterColor = 0x123456;
    p.TyohyoTotalColor = 22;
    p.BackUpCountMax = 7;
    p.GRAPH_FIRST_FLG = true;
    p.NIPPO_TANKA_FLG = false;
    p.HaifuTaxFlg = u"税抜"_s;
    p.SelectGridColor = 0x010203;  // not the dialog's: stays unwritten
    p.ShiiretyoKaiPage = false;    // written by its report's own settings
    p.save();

    const auto s = store();
    QCOMPARE(s->value(u"Kankyo/Server"_s).toString(), u"True"_s);
    QCOMPARE(s->value(u"Kankyo/AutoRefresh"_s).toString(), u"True"_s);
    QCOMPARE(s->value(u"Kankyo/MenuTab"_s).toString(), u"False"_s);
    QCOMPARE(s->value(u"Path/SV_CONNECT"_s).toString(), u"NAME"_s);
    QCOMPARE(s->value(u"Path/SV_NAME"_s).toString(), u"SV01"_s);
    QCOMPARE(s->value(u"Path/BACKUPPath"_s).toString(), u"/backups"_s);
    // readInteger() returns an optional, so the expected value is wrapped as well. A missing or
    // unreadable key would give nullopt and could not pass for a number.
    QCOMPARE(Settings::readInteger(*s, u"Kankyo/EnterColor"_s), std::optional<qint32>(0x123456));
    // Saved in the form load() expects for these two: 1 and 0. The words "True" and "False" would
    // be refused on the next load and the defaults would return.
    QCOMPARE(Settings::readInteger(*s, u"Kankyo/GRAPH_FIRST_FLG"_s), std::optional<qint32>(1));
    QCOMPARE(Settings::readInteger(*s, u"Kankyo/NIPPO_TANKA_FLG"_s), std::optional<qint32>(0));
    QVERIFY(!s->contains(u"Kankyo/SelectGridColor"_s));
    QVERIFY(!s->contains(u"Kankyo/ShiiretyoKaiPage"_s));
    // Both paths were filled with defaults by load(), but save() leaves them out, so their keys
    // must not appear.
    QVERIFY(!s->contains(u"Path/GRIDPass"_s));
    QVERIFY(!s->contains(u"Path/SAMPLEPath"_s));

    ProgramSettings q;
    q.load();
    QCOMPARE(q.server.Server, u"True"_s);
    QCOMPARE(q.server.SV_NAME, u"SV01"_s);
    QCOMPARE(q.AutoRefresh, true);
    QCOMPARE(q.MenuTab, false);
    QCOMPARE(q.EnterColor, TColor(0x123456));
    QCOMPARE(q.TyohyoTotalColor, 22);
    QCOMPARE(q.BackUpCountMax, 7);
    QCOMPARE(q.GRAPH_FIRST_FLG, true);
    QCOMPARE(q.NIPPO_TANKA_FLG, false);
    QCOMPARE(q.HaifuTaxFlg, u"税抜"_s);
    // The 0x010203 set above was never stored, so a new object gets the default again.
    QCOMPARE(q.SelectGridColor, TColor(0xFFE8D1));
}

// saveValue() takes the bare member name and finds the group and the stored form itself:
// UseSeikyusyo goes to Kankyo as a word, ColKColor to Kankyo as a number, SAMPLEPath to Path. The
// rest of the object stays unsaved.
void tst_Settings::saveValueWritesOneValue()
{
    ProgramSettings p;
    p.load();
    p.UseSeikyusyo = false;
    p.ColKColor = 0x00FFFF;
    p.UriagetyoZeinukiFlg = true;
    QVERIFY(p.saveValue(u"UseSeikyusyo"_s));
    QVERIFY(p.saveValue(u"ColKColor"_s));
    QVERIFY(p.saveValue(u"UriagetyoZeinukiFlg"_s));
    QVERIFY(p.saveValue(u"SAMPLEPath"_s));
    // An unknown name is reported by false and leaves no key behind, so a misspelt name shows only
    // if the caller looks at the result.
    QVERIFY(!p.saveValue(u"NoSuchValue"_s));

    const auto s = store();
    QCOMPARE(s->value(u"Kankyo/UseSeikyusyo"_s).toString(), u"False"_s);
    QCOMPARE(s->value(u"Kankyo/UriagetyoZeinukiFlg"_s).toString(), u"True"_s);
    QCOMPARE(Settings::readInteger(*s, u"Kankyo/ColKColor"_s), std::optional<qint32>(0x00FFFF));
    // The member was not changed, so the stored text is the default path that load() had put
    // there.
    QCOMPARE(s->value(u"Path/SAMPLEPath"_s).toString(), ProgramSettings::defaultSAMPLEPath());
    QVERIFY(!s->contains(u"Kankyo/NoSuchValue"_s));
}

// The function swaps the folder name "Program Files" for "Program Files (x86)" or back, depending
// on the word given. Paths without the exact folder name come back as they were.
void tst_Settings::pathForOsBit_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("osBit");
    QTest::addColumn<QString>("expected");

    QTest::newRow("to 64") << u"C:\\Program Files\\X\\data\\DATA.FDB"_s << u"64bit"_s
                           << u"C:\\Program Files (x86)\\X\\data\\DATA.FDB"_s;
    QTest::newRow("to 32") << u"C:\\Program Files (x86)\\X\\data\\DATA.FDB"_s << u"32bit"_s
                           << u"C:\\Program Files\\X\\data\\DATA.FDB"_s;
    // The short name is also the beginning of the long one. A plain text replacement would turn
    // this path into "Program Files (x86) (x86)", so the conversion has to leave a converted path
    // alone.
    QTest::newRow("already 64") << u"C:\\Program Files (x86)\\X\\DATA.FDB"_s << u"64bit"_s
                                << u"C:\\Program Files (x86)\\X\\DATA.FDB"_s;
    QTest::newRow("other case") << u"C:\\program files\\X\\DATA.FDB"_s << u"64bit"_s
                                << u"C:\\program files\\X\\DATA.FDB"_s;
    // The folder is recognised between forward slashes too, and the separators are kept as
    // written.
    QTest::newRow("forward slashes") << u"C:/Program Files/X/DATA.FDB"_s << u"64bit"_s
                                     << u"C:/Program Files (x86)/X/DATA.FDB"_s;
    // Only "64bit" and "32bit" ask for a change; another word leaves the path untouched.
    QTest::newRow("unknown word") << u"C:\\Program Files\\X\\DATA.FDB"_s << u"16bit"_s
                                  << u"C:\\Program Files\\X\\DATA.FDB"_s;
}

void tst_Settings::pathForOsBit()
{
    QFETCH(QString, path);
    QFETCH(QString, osBit);
    QFETCH(QString, expected);
    QCOMPARE(ProgramSettings::pathForOsBit(path, osBit), expected);
}

// Applies pathForOsBit() to the stored database paths and writes the results to the store at once,
// without a call to save().
void tst_Settings::rewritePathsForOsBit()
{
    {
        const auto s = store();
        s->setValue(u"Path/DBPath"_s, u"C:\\Program Files\\X\\data\\DATA.FDB"_s);
        s->setValue(u"Path/SAMPLEPath"_s, u"C:\\Program Files\\X\\data\\SAMPLE.FDB"_s);
        s->setValue(u"Path/ZIPPath"_s, u"D:\\zip\\ZIP.FDB"_s);
    }
    ProgramSettings p;
    p.load();
    // Set after load(), which derived "32bit" from the plain "Program Files" path. Set before it,
    // the word would be overwritten.
    p.OS_BIT = u"64bit"_s;
    p.rewritePathsForOsBit();
    const auto s = store();
    QCOMPARE(s->value(u"Path/DBPath"_s).toString(), u"C:\\Program Files (x86)\\X\\data\\DATA.FDB"_s);
    QCOMPARE(s->value(u"Path/SAMPLEPath"_s).toString(), u"C:\\Program Files (x86)\\X\\data\\SAMPLE.FDB"_s);
    // A path outside the program folders has nothing to swap and stays as it is.
    QCOMPARE(s->value(u"Path/ZIPPath"_s).toString(), u"D:\\zip\\ZIP.FDB"_s);
    // The member has to follow the store, or a later use of this object would still open the old
    // path.
    QCOMPARE(p.DBPath, u"C:\\Program Files (x86)\\X\\data\\DATA.FDB"_s);
}

void tst_Settings::firstTimePlacesOnWorkArea()
{
    // Stored placement is ignored while FirstTime is missing.
    ProgramSettings::saveMainWindowState(false, QRect(10, 20, 300, 400));
    // Saving a placement does not end the first-time state; only loadMainWindowRect() does that.
    QVERIFY(!store()->contains(u"Kankyo/FirstTime"_s));

    // The call reads and writes: it returns nullopt, meaning no stored rectangle applies, and sets
    // FirstTime to "False". That is why the same call below gives a different answer, and why it
    // should be made once per start.
    QCOMPARE(ProgramSettings::loadMainWindowRect(), std::nullopt);
    QCOMPARE(store()->value(u"Kankyo/FirstTime"_s).toString(), u"False"_s);
    // From the next start on, the stored rectangle counts.
    QCOMPARE(ProgramSettings::loadMainWindowRect(), std::optional<QRect>(QRect(10, 20, 300, 400)));
}

// FirstTime blocks the stored rectangle only when it is missing or "True"; a word such as "no"
// counts like "False". An empty brokenKey leaves the rectangle whole, and a named one damages a
// single side.
void tst_Settings::storedPlacementAfterFirstTime_data()
{
    QTest::addColumn<QString>("firstTime");
    QTest::addColumn<QString>("brokenKey");
    QTest::addColumn<bool>("placed");

    QTest::newRow("True") << u"True"_s << QString() << false;
    QTest::newRow("False") << u"False"_s << QString() << true;
    QTest::newRow("other text") << u"no"_s << QString() << true;
    QTest::newRow("Top missing") << u"False"_s << u"Fmain/Top"_s << false;
    QTest::newRow("Width not a number") << u"False"_s << u"Fmain/Width"_s << false;
}

void tst_Settings::storedPlacementAfterFirstTime()
{
    QFETCH(QString, firstTime);
    QFETCH(QString, brokenKey);
    QFETCH(bool, placed);
    // The negative left edge is deliberate: such a position is valid, for instance on a screen to
    // the left of the main one, and must not be taken for a missing value.
    ProgramSettings::saveMainWindowState(false, QRect(-5, 7, 800, 600));
    {
        const auto s = store();
        s->setValue(u"Kankyo/FirstTime"_s, firstTime);
        // Two kinds of damage: Top is removed, while Width gets a text that is no number. In both
        // cases the whole rectangle is refused, with no default put in for the one bad side.
        if (brokenKey == u"Fmain/Top"_s)
            s->remove(brokenKey);
        else if (!brokenKey.isEmpty())
            s->setValue(brokenKey, u"wide"_s);
    }
    const std::optional<QRect> r = ProgramSettings::loadMainWindowRect();
    QCOMPARE(r.has_value(), placed);
    if (placed)
        QCOMPARE(*r, QRect(-5, 7, 800, 600));
    // "True" is used up and becomes "False"; other texts, "no" included, are left as stored.
    QCOMPARE(store()->value(u"Kankyo/FirstTime"_s).toString(), firstTime == u"True"_s ? u"False"_s : firstTime);
}

// For a maximised window just the state is written. The rectangle passed in, 100, 200, 300, 400,
// is dropped, so the earlier 1, 2, 3, 4 remains as the size to return to.
void tst_Settings::maximisedWindowKeepsStoredRect()
{
    ProgramSettings::saveMainWindowState(false, QRect(1, 2, 3, 4));
    QCOMPARE(store()->value(u"Fmain/State"_s).toString(), u"wsNormal"_s);
    ProgramSettings::saveMainWindowState(true, QRect(100, 200, 300, 400));
    const auto s = store();
    QCOMPARE(s->value(u"Fmain/State"_s).toString(), u"wsMaximized"_s);
    QCOMPARE(Settings::readInteger(*s, u"Fmain/Left"_s), std::optional<qint32>(1));
    QCOMPARE(Settings::readInteger(*s, u"Fmain/Top"_s), std::optional<qint32>(2));
    QCOMPARE(Settings::readInteger(*s, u"Fmain/Width"_s), std::optional<qint32>(3));
    QCOMPARE(Settings::readInteger(*s, u"Fmain/Height"_s), std::optional<qint32>(4));
}

// These static functions go straight to the store, so a value written by one is seen by the next
// read without load() or save().
void tst_Settings::valuesReadOnDemand()
{
    // The count starts at 1 both when the key is missing and when it holds a text that is no
    // number.
    QCOMPARE(ProgramSettings::readBackUpCount(), 1);
    store()->setValue(u"Kankyo/BackUpCount"_s, u"many"_s);
    QCOMPARE(ProgramSettings::readBackUpCount(), 1);
    ProgramSettings::writeBackUpCount(49);
    QCOMPARE(ProgramSettings::readBackUpCount(), 49);

    QCOMPARE(ProgramSettings::readZIPURL(), QString());
    ProgramSettings::writeZIPURL(u"https://example.invalid/zip"_s);
    QCOMPARE(ProgramSettings::readZIPURL(), u"https://example.invalid/zip"_s);
    ProgramSettings::writeZIPURL(QString());
    QCOMPARE(ProgramSettings::readZIPURL(), QString());

    ProgramSettings::writeGBAKPath(u"/usr/bin/gbak"_s);
    QCOMPARE(ProgramSettings::readGBAKPath(), u"/usr/bin/gbak"_s);
}

// Only the exact text "A4" counts as A4. Lower case and a missing key are treated like B4.
void tst_Settings::paperSize_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("a4");

    QTest::newRow("A4") << QVariant(u"A4"_s) << true;
    QTest::newRow("a4") << QVariant(u"a4"_s) << false;
    QTest::newRow("B4") << QVariant(u"B4"_s) << false;
    QTest::newRow("missing") << QVariant() << false;
}

void tst_Settings::paperSize()
{
    QFETCH(QVariant, stored);
    QFETCH(bool, a4);
    const auto s = store();
    if (stored.isValid())
        s->setValue(u"Fmisei/PrintSize"_s, stored);
    QCOMPARE(Settings::isA4(*s, u"Fmisei/PrintSize"_s), a4);
}

// Top and Left are removed for the windows listed in positionedWindowKeys(); their sizes, and the
// positions of windows not listed, stay.
void tst_Settings::forgetWindowPositionsKeepsSizes()
{
    {
        const auto s = store();
        Settings::writePosition(*s, u"Fcalender"_s, QPoint(30, 40));
        Settings::writePosition(*s, u"F_k_name_list"_s, QPoint(1, 2));
        s->setValue(u"F_k_name_list/Width"_s, 500);
        Settings::writePosition(*s, u"Fkoji"_s, QPoint(5, 6));  // not a picker: kept
        // Shows that the position was there beforehand, so the nullopt below is the result of the
        // removal.
        QCOMPARE(Settings::readPosition(*s, u"Fcalender"_s), std::optional<QPoint>(QPoint(30, 40)));
    }
    Settings::forgetWindowPositions();
    const auto s = store();
    QCOMPARE(Settings::readPosition(*s, u"Fcalender"_s), std::nullopt);
    QVERIFY(!s->contains(u"F_k_name_list/Top"_s));
    QVERIFY(!s->contains(u"F_k_name_list/Left"_s));
    QCOMPARE(Settings::readInteger(*s, u"F_k_name_list/Width"_s), std::optional<qint32>(500));
    QCOMPARE(Settings::readPosition(*s, u"Fkoji"_s), std::optional<QPoint>(QPoint(5, 6)));
    // The number of listed windows is fixed here. Adding or dropping a window in
    // positionedWindowKeys() means changing this number too.
    QCOMPARE(Settings::positionedWindowKeys().size(), 27);
}

VELNA_TEST_GUILESS_MAIN(tst_Settings)
#include "tst_settings.moc"
