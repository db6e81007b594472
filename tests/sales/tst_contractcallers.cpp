#include <QtTest>
#include <TestMain.h>
class X_tst_contractcallers : public QObject { Q_OBJECT };
VELNA_TEST_MAIN(X_tst_contractcallers)
#include "tst_contractcallers.moc"
