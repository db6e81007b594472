// Colours of the settings store ($BBGGRR and system colours) to and from QColor.
#include <platform/Colors.h>

#include <QGuiApplication>
#include <QtTest>
#include <TestMain.h>

using namespace Qt::StringLiterals;

// Qt Test pairs each slot with the _data slot of the same name and runs it once per row added
// there.
class tst_Colors : public QObject {
    Q_OBJECT

private slots:
    void fixedColours_data();
    void fixedColours();
    void systemColoursFollowThePalette_data();
    void systemColoursFollowThePalette();
    void hexText_data();
    void hexText();
};

void tst_Colors::fixedColours_data()
{
    QTest::addColumn<TColor>("value");
    QTest::addColumn<QColor>("colour");

    // The lowest byte is red and the highest blue: 0x88FCFF splits into 88, FC, FF and gives red
    // FF, green FC, blue 88.
    QTest::newRow("EnterColor") << TColor(0x88FCFF) << QColor(0xFF, 0xFC, 0x88);
    QTest::newRow("red") << Colors::clRed << QColor(0xFF, 0, 0);
    QTest::newRow("blue byte high") << TColor(0xE8A766) << QColor(0x66, 0xA7, 0xE8);
    QTest::newRow("black") << TColor(0) << QColor(0, 0, 0);
    QTest::newRow("white") << TColor(0xFFFFFF) << QColor(0xFF, 0xFF, 0xFF);
}

void tst_Colors::fixedColours()
{
    QFETCH(TColor, value);
    QFETCH(QColor, colour);
    // Rows here must be plain colours, because a system colour takes its result from a palette and
    // could not be compared with a fixed one.
    QVERIFY(!Colors::isSystemColor(value));
    QCOMPARE(Colors::toQColor(value), colour);
    QCOMPARE(Colors::toTColor(colour), value);
}

void tst_Colors::systemColoursFollowThePalette_data()
{
    QTest::addColumn<TColor>("value");
    // The role travels as a plain int and is cast back to QPalette::ColorRole in the test.
    QTest::addColumn<int>("role");

    QTest::newRow("clWindow") << Colors::clWindow << int(QPalette::Base);
    QTest::newRow("clWindowText") << Colors::clWindowText << int(QPalette::Text);
    QTest::newRow("clBtnFace") << Colors::clBtnFace << int(QPalette::Button);
    QTest::newRow("clHighlight") << Colors::clHighlight << int(QPalette::Highlight);
    QTest::newRow("clActiveBorder") << Colors::clActiveBorder << int(QPalette::Mid);
}

void tst_Colors::systemColoursFollowThePalette()
{
    QFETCH(TColor, value);
    QFETCH(int, role);
    QVERIFY(Colors::isSystemColor(value));
    QPalette palette;
    // A colour no ordinary palette holds, so a match shows that the palette passed in was read.
    const QColor unusual(0x12, 0x34, 0x56);
    palette.setColor(QPalette::ColorRole(role), unusual);
    QCOMPARE(Colors::toQColor(value, palette), unusual);
    // Without a palette argument the application's own palette decides.
    QCOMPARE(Colors::toQColor(value), QGuiApplication::palette().color(QPalette::ColorRole(role)));
}

void tst_Colors::hexText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("colour");

    QTest::newRow("white") << u"FFFFFF"_s << QColor(Qt::white);
    // The text has the same byte order as the number, blue first, so red stands in the last two
    // digits.
    QTest::newRow("red is 0000FF") << u"0000FF"_s << QColor(0xFF, 0, 0);
    QTest::newRow("lower case") << u"88fcff"_s << QColor(0xFF, 0xFC, 0x88);
    // Unreadable text is expected to give an invalid QColor, not black.
    QTest::newRow("not hex") << u"zz"_s << QColor();
    QTest::newRow("empty") << QString() << QColor();
}

void tst_Colors::hexText()
{
    QFETCH(QString, text);
    QFETCH(QColor, colour);
    QCOMPARE(Colors::fromHexText(text), colour);
    // An invalid colour has no text to return to. Output is upper case, so 88fcff comes back as
    // 88FCFF.
    if (colour.isValid())
        QCOMPARE(Colors::toHexText(colour), text.toUpper());
}

VELNA_TEST_MAIN(tst_Colors)
#include "tst_colors.moc"
