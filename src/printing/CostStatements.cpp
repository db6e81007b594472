// The monthly cost statements: project columns in blocks over all rows.

#include "Fap_syukei.h"
#include "XlsReportError.h"

void TF_ap_syukei::A_TSUKIBETSU_GENKAExecute()
{
    throw XlsReportError(QStringLiteral("A_TSUKIBETSU_GENKAExecute"));
}

void TF_ap_syukei::A_GENKA_HAIBUNExecute()
{
    throw XlsReportError(QStringLiteral("A_GENKA_HAIBUNExecute"));
}

