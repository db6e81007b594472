#include <QtTest>
#include <TestMain.h>
class X_tst_ukeoisub : public QObject { Q_OBJECT };
VELNA_TEST_MAIN(X_tst_ukeoisub)
#include "tst_ukeoisub.moc"
