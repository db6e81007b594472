#include <QtTest>
#include <TestMain.h>
class X_tst_nyukinkubun : public QObject { Q_OBJECT };
VELNA_TEST_MAIN(X_tst_nyukinkubun)
#include "tst_nyukinkubun.moc"
