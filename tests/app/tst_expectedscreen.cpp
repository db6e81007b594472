// What a screen's text says it shows, held against a description: the words of a line in order, the
// lines under a line within its block, the sections that keep their order, the lines that must be
// absent and the differences kept with their rule.
#include "ExpectedScreen.h"

#include <QTest>
#include <TestMain.h>

using namespace Qt::StringLiterals;

namespace {

// Feeds short expectations and one fixed description of a screen to expected::compare and checks
// which complaints come back. The description stands for what the program shows and is shared by
// the whole table, so a change to one of its lines can alter the outcome of several rows. A row of
// lines_data holds an expectation and a piece of each failure it must cause, where an empty list
// means that nothing is reported; lines sends it through run. How a line is split into words is
// tested separately, in words.
const QString description = uR"(# syukko_serch_sql
way: A_SYUKKO_SERCH

== window
  title 「出庫検索条件」
  frame fixed size, title bar buttons: close
  client width 640 height 442

== focus at start
  CB_2 check box 「出庫日」

== Tab path
  start CB_2 check box 「出庫日」
  1 CB_3 check box 「出庫伝票No」
  2 BB_EXEC button 「抽出実行(&E)」
  3 back at the start

== fields
  E_S_DATE field 「出庫日」 disabled max 10 text 「2015/03/01」 ime off
      colour rest button face
  E_E_DATE field 「出庫日」 disabled max 10 text 「2015/03/31」 ime off
      colour rest button face
  E_NAME field 「名 称」 max 40 text 「」

== grids
  RxDBGrid1 grid, whole rows selected, 29 lines, no typing
    column 「No」 70 DENPYO_GROUP_ID right title centred
    column 「請求日」 80 DENPYO_DATE centred title centred
    lines: background GridColor, window; text navy, window text
)"_s;

QStringList run(const QString& expected)
{
    // The heading is added here so that both texts open with the same name and a row can begin at
    // its first section.
    return expected::compare(u"# syukko_serch_sql\n"_s + expected, description, u"f.txt"_s);
}

}  // namespace

class tst_ExpectedScreen : public QObject {
    Q_OBJECT
private slots:
    void words()
    {
        // Indent, spaces and commas between words fall away, but a quoted part stays one word with
        // its quotes, so the space inside 「名 称」 and the one inside "a b" survive.
        QCOMPARE(expected::words(u"  E_NAME field 「名 称」 max 40, tip \"a b\""_s),
                 (QStringList{u"E_NAME"_s, u"field"_s, u"「名 称」"_s, u"max"_s, u"40"_s, u"tip"_s, u"\"a b\""_s}));
        QCOMPARE(expected::words(u"frame fixed size, title"_s), (QStringList{u"frame"_s, u"fixed"_s, u"size"_s, u"title"_s}));
        // Brackets nest, so the first 」 closes just the inner pair. The surplus 」 and the x stay
        // in the same word, as no space or comma parts them.
        QCOMPARE(expected::words(u"「a「b」c」」x"_s), (QStringList{u"「a「b」c」」x"_s}));
    }

    void lines_data()
    {
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("fails");  // a piece of each failure, in order
        QTest::newRow("words in order") << u"== window\n  frame fixed size\n  client width 640\n"_s << QStringList{};
        QTest::newRow("another value")
            << u"== window\n  client width 600\n"_s << QStringList{u"expected 「client width 600」; the program shows 「client width 640 height 442」"_s};
        // Both words stand in the frame line, but as "fixed size"; their presence alone is not
        // enough.
        QTest::newRow("words out of order") << u"== window\n  size fixed\n"_s << QStringList{u"「size fixed」"_s};
        QTest::newRow("a name the program does not use")
            << u"== focus at start\n  CheckBox2 check box 「出庫日」\n"_s << QStringList{u"section 「focus at start」"_s};
        // An expected line may leave words out: the control's name CB_2 is skipped here, while the
        // wrong name in the row before fails.
        QTest::newRow("kind and caption") << u"== focus at start\n  check box 「出庫日」\n"_s << QStringList{};
        QTest::newRow("missing section") << u"== status bar\n  panel 1\n"_s << QStringList{u"section 「status bar」 is not in the description"_s};
        QTest::newRow("a path in its order")
            << u"== Tab path\n  start check box 「出庫日」\n  1 check box 「出庫伝票No」\n  2 button 「抽出実行(&E)」\n"_s << QStringList{};
        QTest::newRow("a path out of its order")
            << u"== Tab path\n  2 button 「抽出実行(&E)」\n  1 check box 「出庫伝票No」\n"_s << QStringList{u"「1 check box 「出庫伝票No」」"_s};
        QTest::newRow("free order elsewhere")
            << u"== fields\n  field 「名 称」 max 40\n  field 「出庫日」 max 10\n"_s << QStringList{};
        // A shown line can be used up once. The description has two fields 「出庫日」, E_S_DATE and
        // E_E_DATE, so the third has no partner left.
        QTest::newRow("one line each")
            << u"== fields\n  field 「出庫日」\n  field 「出庫日」\n  field 「出庫日」\n"_s
            << QStringList{u"written more often than the program shows it"_s};
        // The first line fits both date fields, the second just E_S_DATE with 2015/03/01. Taking
        // the first fit for the first line would leave the second without a partner, so the
        // pairing must look further.
        QTest::newRow("two the same, the specific first")
            << u"== fields\n  field 「出庫日」\n  field 「出庫日」 text 「2015/03/01」\n"_s << QStringList{};
        QTest::newRow("under its own line")
            << u"== fields\n  field 「出庫日」 max 10\n      colour rest button face\n"_s << QStringList{};
        // The colour line exists, but under the date fields. The complaint names the parent line,
        // whose block lacks it.
        QTest::newRow("under another line")
            << u"== fields\n  field 「名 称」\n      colour rest button face\n"_s << QStringList{u"「field 「名 称」」"_s};
        QTest::newRow("columns in their order")
            << u"== grids\n  grid, whole rows selected\n    column 「No」 70 right\n    column 「請求日」 80\n"_s << QStringList{};
        QTest::newRow("columns out of their order")
            << u"== grids\n  grid\n    column 「請求日」\n    column 「No」\n"_s << QStringList{u"under it"_s};
        QTest::newRow("absent") << u"== fields\n  not: field 「備考」\n"_s << QStringList{};
        QTest::newRow("absent but shown")
            << u"== fields\n  not: field 「名 称」\n"_s << QStringList{u"「field 「名 称」」 is shown, the text says it is not"_s};
        // The left side is the value asked for, the right side what is shown instead, and the
        // guillemets hold the reason. The right side, 442, is what must match.
        QTest::newRow("kept difference")
            << u"== window\n  ≠ client width 640 height 420 ⇒ client width 640 height 442 «platform: the height follows the font»\n"_s
            << QStringList{};
        QTest::newRow("kept difference no longer shown")
            << u"== window\n  ≠ client width 640 height 420 ⇒ client width 640 height 450 «platform: the font»\n"_s
            << QStringList{u"(kept in place of 「client width 640 height 420」)"_s};
        QTest::newRow("kept as nothing")
            << u"== fields\n  ≠ field 「備考」 ⇒ (nothing) «contradiction: the list names no remark»\n"_s << QStringList{};
        // The reason must begin with a rule such as "platform:" or "contradiction:", which "asked
        // for" does not.
        QTest::newRow("kept without a rule")
            << u"== window\n  ≠ client width 600 ⇒ client width 640 «asked for»\n"_s << QStringList{u"names its rule"_s};
        // An open line is a known gap: it passes while 600 differs from 640, and in the next row
        // fails once it matches, so that stale marks get removed.
        QTest::newRow("open, still differing") << u"== window\n  open: client width 600\n"_s << QStringList{};
        QTest::newRow("open but met now")
            << u"== window\n  open: client width 640\n"_s << QStringList{u"is shown now: drop its open: mark"_s};
        QTest::newRow("open under a met line")
            << u"== grids\n  grid, whole rows selected\n    column 「No」 70 right\n    open: column 「請求日」 90\n"_s << QStringList{};
        QTest::newRow("open under a line, met now")
            << u"== grids\n  grid, whole rows selected\n    column 「No」 70 right\n    open: column 「請求日」 80\n"_s
            << QStringList{u"「column 「請求日」 80」 is shown now"_s};
        // The same absent section fails above with a plain line; with open lines alone it is
        // tolerated.
        QTest::newRow("a missing section all open") << u"== status bar\n  open: panel 1\n"_s << QStringList{};
        QTest::newRow("a line outside a section") << u"  title 「x」\n"_s << QStringList{u"before the first section"_s};
    }
    void lines()
    {
        QFETCH(QString, expected);
        QFETCH(QStringList, fails);
        const QStringList got = run(expected);
        // The counts are compared first, so an unexpected extra complaint fails the row and the
        // loop below cannot index past the end of got.
        QVERIFY2(got.size() == fails.size(), qPrintable(got.join(u'\n')));
        for (qsizetype i = 0; i < fails.size(); ++i)
            QVERIFY2(got.at(i).contains(fails.at(i)), qPrintable(got.at(i)));
    }
};

VELNA_TEST_APPLESS_MAIN(tst_ExpectedScreen)
#include "tst_expectedscreen.moc"
