// The period reports' table pages: column slots filled from the screen's amount grid, in blocks.

#include "Fap_syukei.h"
#include "XlsReportError.h"

void TF_ap_syukei::KANSEI_SHEET_OUT()
{
    throw XlsReportError(QStringLiteral("KANSEI_SHEET_OUT"));
}

void TF_ap_syukei::MISEI_SHEET_OUT()
{
    throw XlsReportError(QStringLiteral("MISEI_SHEET_OUT"));
}

void TF_ap_syukei::CUST_SYUKEI_SHEET_OUT()
{
    throw XlsReportError(QStringLiteral("CUST_SYUKEI_SHEET_OUT"));
}

void TF_ap_syukei::NENDO_SYUKEI_SHEET_OUT()
{
    throw XlsReportError(QStringLiteral("NENDO_SYUKEI_SHEET_OUT"));
}

