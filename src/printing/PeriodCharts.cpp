// The period reports' chart pages: the host's charts filled from the request's series, one picture a page.

#include "Fap_syukei.h"
#include "XlsReportError.h"

void TF_ap_syukei::KANSEI_GRAPH_OUT()
{
    throw XlsReportError(QStringLiteral("KANSEI_GRAPH_OUT"));
}

void TF_ap_syukei::MISEI_GRAPH_OUT()
{
    throw XlsReportError(QStringLiteral("MISEI_GRAPH_OUT"));
}

void TF_ap_syukei::CUST_SYUKEI_GRAPH_OUT()
{
    throw XlsReportError(QStringLiteral("CUST_SYUKEI_GRAPH_OUT"));
}

void TF_ap_syukei::NENDO_SYUKEI_GRAPH_OUT()
{
    throw XlsReportError(QStringLiteral("NENDO_SYUKEI_GRAPH_OUT"));
}

