#pragma once
// The two invoice slips of the sales print host, filled from the invoice the screen shows (its header
// in the request's record, its lines as the request's rows, the company's emphasis and contract words
// and the tax-rate switch in its flags), registered or not: 請求書（一般） with running subtotals over
// as many pages as its lines need and the three closing rows, and 請求書（出来高） on one page. Every
// page carries the company block with the invoice number and the page number (SlipNo).
class TF_ap_uriage;

namespace InvoiceSlips {

// The block of every invoice page: "**SEIKYU_NO" (the id without leading zeros, " - ", SlipNo),
// "**KAISYA_NAME", "**JISYA_DATA". Throws when the id is no number.
void SEIKYUSYO_KAISYA(TF_ap_uriage& host);
// The pages of the general invoice, inside the host's run().
void fillGeneral(TF_ap_uriage& host);
// The page of the progress invoice, inside the host's run().
void fillProgress(TF_ap_uriage& host);

}  // namespace InvoiceSlips
