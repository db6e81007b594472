#include <QtTest>
#include <TestMain.h>
class X_tst_ukeoilist : public QObject { Q_OBJECT };
VELNA_TEST_MAIN(X_tst_ukeoilist)
#include "tst_ukeoilist.moc"
