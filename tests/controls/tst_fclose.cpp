// The busy notice: one instance at a time through F_close, freed on close, and the scope guard.
#include <controls/Fclose.h>

#include <QLabel>
#include <QPointer>
#include <QtTest>
#include <stdexcept>
#include <TestMain.h>

class tst_Fclose : public QObject {
    Q_OBJECT

    // Runs the deferred deletion that closing a notice schedules.
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

private slots:
    void cleanup();

    void startsWithItsTexts();
    void showsTextAtOnce();
    void showNoticeReusesTheOpenNotice();
    void closingFreesAndClearsPointer();
    void ownerDestroyedClearsPointer();
    void centredOnOwner();
    void drawsPanelsStripAndBorder();
    void keepsTextColourUnderDisabledOwner();
    void scopeClosesOnException();
    void nestedScopeRestoresOuterText();
    void scopeSurvivesForeignClose();
};

void tst_Fclose::cleanup()
{
    closeNotice();
    flushDeletes();
    QVERIFY(!F_close);
}

void tst_Fclose::startsWithItsTexts()
{
    auto* n = new TF_close;
    QCOMPARE(F_close, n);
    QCOMPARE(n->text(), QStringLiteral("データベースバックアップ中．．．"));
    QCOMPARE(n->Label2->text(), QStringLiteral("しはらくお待ちください"));
    QVERIFY(n->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(!n->isVisible());
}

void tst_Fclose::showsTextAtOnce()
{
    TF_close* n = showNotice(QStringLiteral("データベース更新中．．．"));
    QCOMPARE(F_close, n);
    QVERIFY(n->isVisible());
    QCOMPARE(n->Label1->text(), QStringLiteral("データベース更新中．．．"));
    // The whole text fits: the window grew with it rather than cutting it.
    QVERIFY(n->Label1->width() >= n->Label1->sizeHint().width());

    const QString longer = QStringLiteral("データベース切断中．．．データベース切断中．．．データベース切断中．．．");
    n->setText(longer);
    n->paintNow();
    QCOMPARE(n->text(), longer);
    QVERIFY(n->Label1->width() >= n->Label1->sizeHint().width());
}

void tst_Fclose::showNoticeReusesTheOpenNotice()
{
    TF_close* first = showNotice(QStringLiteral("A"));
    TF_close* second = showNotice(QStringLiteral("B"));
    QCOMPARE(second, first);
    QCOMPARE(F_close->text(), QStringLiteral("B"));
    QCOMPARE(QApplication::topLevelWidgets().count(first), 1);
}

void tst_Fclose::closingFreesAndClearsPointer()
{
    QPointer<TF_close> n = showNotice(QStringLiteral("データベース復元中．．．"));
    n->close();
    QVERIFY(!F_close);  // at once, before the event loop runs
    flushDeletes();
    QVERIFY(n.isNull());

    closeNotice();  // nothing left to close: harmless
    QVERIFY(!F_close);
}

void tst_Fclose::ownerDestroyedClearsPointer()
{
    auto* owner = new QWidget;
    showNotice(QStringLiteral("X"), owner);
    QVERIFY(F_close);
    delete owner;
    QVERIFY(!F_close);
}

void tst_Fclose::centredOnOwner()
{
    QWidget owner;
    owner.setGeometry(200, 150, 800, 600);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));

    TF_close* n = showNotice(QStringLiteral("データベースバックアップ中．．．"), &owner);
    const QPoint d = n->frameGeometry().center() - owner.frameGeometry().center();
    QVERIFY2(d.manhattanLength() <= 2, qPrintable(QStringLiteral("off centre by %1,%2").arg(d.x()).arg(d.y())));
}

void tst_Fclose::drawsPanelsStripAndBorder()
{
    TF_close* n = showNotice(QStringLiteral("データベースバックアップ中．．．"));
    const QImage img = n->grab().toImage();
    QVERIFY(!img.isNull());
    const auto colourAt = [&](QPoint p) { return QColor(img.pixel(p)).rgb(); };
    const int w = img.width(), h = img.height();

    const QColor grey(0xA0, 0xA0, 0xA4);
    // Border on the left, right and bottom edges; none on top, where the white panel reaches the edge.
    QCOMPARE(colourAt({0, h / 2}), grey.rgb());
    QCOMPARE(colourAt({w - 1, h / 2}), grey.rgb());
    QCOMPARE(colourAt({w / 2, h - 1}), grey.rgb());
    QCOMPARE(colourAt({w / 2, 0}), QColor(Qt::white).rgb());
    QCOMPARE(colourAt({2, 2}), QColor(Qt::white).rgb());

    // Bottom panel: $B9F0CE is blue B9, green F0, red CE.
    auto* bottom = n->findChild<QWidget*>(QStringLiteral("P_BOTTOM"));
    QVERIFY(bottom);
    QCOMPARE(colourAt(bottom->geometry().center()), QColor(0xCE, 0xF0, 0xB9).rgb());
    QCOMPARE(bottom->geometry().bottom(), h - 2);

    // Strip: 5 pixels high, silver on the left turning white on the right.
    auto* strip = n->findChild<QWidget*>(QStringLiteral("P_GRADIENT"));
    QVERIFY(strip);
    QCOMPARE(strip->height(), 5);
    const QRect s = strip->geometry();
    const QColor left(colourAt({s.left(), s.center().y()}));
    const QColor right(colourAt({s.right(), s.center().y()}));
    QVERIFY2(qAbs(left.red() - 0xC0) <= 2 && left.red() == left.green() && left.green() == left.blue(),
             qPrintable(left.name()));
    QVERIFY2(right.red() >= 0xFD && right.green() >= 0xFD && right.blue() >= 0xFD, qPrintable(right.name()));
    QVERIFY(s.top() == bottom->geometry().top() - 5);
}

void tst_Fclose::keepsTextColourUnderDisabledOwner()
{
    // Shutdown disables the main window while the notice, owned by it, is shown.
    QWidget owner;
    owner.show();
    TF_close* n = showNotice(QStringLiteral("データベース切断中．．．"), &owner);
    const QImage enabled = n->grab().toImage();
    owner.setEnabled(false);
    n->paintNow();
    QCOMPARE(n->grab().toImage(), enabled);
}

void tst_Fclose::scopeClosesOnException()
{
    QPointer<TF_close> seen;
    try {
        NoticeScope scope(QStringLiteral("データベース更新中．．．"));
        seen = F_close;
        QVERIFY(seen);
        QVERIFY(seen->isVisible());
        QCOMPARE(seen->text(), QStringLiteral("データベース更新中．．．"));
        throw std::runtime_error("work failed");
    } catch (const std::runtime_error&) {
    }
    QVERIFY(!F_close);
    flushDeletes();
    QVERIFY(seen.isNull());
}

void tst_Fclose::nestedScopeRestoresOuterText()
{
    NoticeScope outer(QStringLiteral("データベース復元中．．．"));
    TF_close* n = F_close;
    {
        NoticeScope inner(QStringLiteral("データベース更新中．．．"));
        QCOMPARE(F_close, n);
        QCOMPARE(n->text(), QStringLiteral("データベース更新中．．．"));
        inner.setText(QStringLiteral("データベース切断中．．．"));
        QCOMPARE(n->text(), QStringLiteral("データベース切断中．．．"));
    }
    QCOMPARE(F_close, n);
    QVERIFY(n->isVisible());
    QCOMPARE(n->text(), QStringLiteral("データベース復元中．．．"));
}

void tst_Fclose::scopeSurvivesForeignClose()
{
    QPointer<TF_close> first;
    {
        NoticeScope outer(QStringLiteral("A"));
        first = F_close;
        {
            NoticeScope inner(QStringLiteral("B"));
            closeNotice();  // somebody closes the notice while both scopes are alive
        }
        QVERIFY(!F_close);  // the inner scope does not bring the closed notice back
        QVERIFY(first.isNull() || !first->isVisible());
        showNotice(QStringLiteral("C"));  // a new notice opened inside the outer scope
    }
    // Not the outer scope's notice: it stays for whoever opened it.
    QVERIFY(F_close);
    QCOMPARE(F_close->text(), QStringLiteral("C"));
}

VELNA_TEST_MAIN(tst_Fclose)
#include "tst_fclose.moc"
