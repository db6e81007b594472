/*
 * Describes the employee window as a partner window for the employee kind, with its own columns
 * and label, and leaves listing and commands to the base class. The constructor adds one thing, a
 * cell style that the grid consults as it draws.
 */
#include "Fsyain.h"

#include <data/DMdb_m.h>

using namespace Qt::StringLiterals;

TF_syain* F_syain = nullptr;

namespace {

PartnerWindow::Declaration declareFsyain()
{
    PartnerWindow::Declaration s;
    s.partner = PartnerLists::Partner::Employee;
    s.form = u"F_syain"_s;
    // This is a pointer to a member, not a dataset: nothing is read from the data module here, so
    // no instance is needed at this point.
    s.dataset = &TDM_db_m::CDS_Q_SYAIN;
    const auto centred = Qt::AlignHCenter;
    s.columns = {
        {.fieldName = u"GYOSYA_CD"_s, .caption = u"CodeNo"_s, .titleAlignment = centred, .width = 80, .alignment = centred},
        {.fieldName = u"GYOSYA_NAME_S"_s, .caption = u"氏名"_s, .titleAlignment = centred, .width = 160},
        {.fieldName = u"SYOZOKU_NAME"_s, .caption = u"区分"_s, .titleAlignment = centred, .width = 100},
        {.fieldName = u"TAISYOKU"_s, .caption = u"退職"_s, .titleAlignment = centred, .width = 40, .alignment = centred},
        {.fieldName = u"TEL"_s, .caption = u"TEL"_s, .titleAlignment = centred, .width = 90, .alignment = centred},
        {.fieldName = u"FAX"_s, .caption = u"FAX"_s, .titleAlignment = centred, .width = 90, .alignment = centred},
        {.fieldName = u"ADDRESS"_s, .caption = u"住所"_s, .titleAlignment = centred, .width = 300},
        {.fieldName = u"GYOSYA_BIKOU"_s, .caption = u"備考"_s, .titleAlignment = centred, .width = 250},
    };
    s.findLabel = u"氏名："_s;
    s.size = QSize(944, 622);
    return s;
}

}  // namespace

TF_syain::TF_syain(QWidget* parent) : PartnerWindow(parent, declareFsyain())
{
    RxDBGrid1->addCellStyle([this](int row, const GridColumn& col, GridCellStyle& st) {
        // Other columns leave at once, so the field lookup is done for the retirement column
        // alone.
        if (col.fieldName != u"TAISYOKU"_s)
            return;
        const Field* f = list().field(u"TAISYOKU"_s);
        // The value is read by the row being drawn, not from the current record, so each row is
        // coloured by its own state. A missing field leaves the style unchanged.
        if (f && list().cellValue(row, f->index()).toString() == u"退職"_s)
            st.text = Qt::red;
    });
}
