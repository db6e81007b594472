/*
 * Configures the shared partner window for vendors: declareFgyosya hands the base its dataset,
 * columns, search label, size and a factory for the condition dialog, and the base is built from
 * that declaration. The constructor then adds one cell style for the daily-report column, and
 * conditions() gives callers the condition dialog in its concrete type.
 */
#include "Fgyosya.h"

#include "Fgyosya_sql.h"

#include <data/DMdb_m.h>

using namespace Qt::StringLiterals;

TF_gyosya* F_gyosya = nullptr;

namespace {

PartnerWindow::Declaration declareFgyosya()
{
    PartnerWindow::Declaration s;
    s.partner = PartnerLists::Partner::Vendor;
    s.form = u"F_gyosya"_s;
    // A pointer to a member, not a dataset, so the declaration can be built without touching the
    // data module.
    s.dataset = &TDM_db_m::CDS_Q_GYOSYA;
    const auto centred = Qt::AlignHCenter;
    s.columns = {
        {.fieldName = u"GYOSYA_CD"_s, .caption = u"CodeNo"_s, .titleAlignment = centred, .width = 80, .alignment = centred},
        {.fieldName = u"GYOSYA_NAME_S"_s, .caption = u"仕入先名"_s, .titleAlignment = centred, .width = 160},
        {.fieldName = u"SYOZOKU_NAME"_s, .caption = u"仕入先区分"_s, .titleAlignment = centred, .width = 80},
        {.fieldName = u"NIPPO_FLG"_s, .caption = u"日報"_s, .titleAlignment = centred, .width = 40, .alignment = centred},
        {.fieldName = u"KUBUN"_s, .caption = u"掛け区分"_s, .titleAlignment = centred, .width = 80, .alignment = centred},
        {.fieldName = u"JIGYOSYA_NO"_s, .caption = u"登録番号"_s, .titleAlignment = centred, .width = 110, .alignment = centred},
        {.fieldName = u"TEL"_s, .caption = u"TEL"_s, .titleAlignment = centred, .width = 90, .alignment = centred},
        {.fieldName = u"FAX"_s, .caption = u"FAX"_s, .titleAlignment = centred, .width = 90, .alignment = centred},
        {.fieldName = u"ADDRESS"_s, .caption = u"住所"_s, .titleAlignment = centred, .width = 250},
        {.fieldName = u"SHIMEBI"_s, .caption = u"締め日"_s, .titleAlignment = centred, .width = 50, .alignment = centred},
        {.fieldName = u"OUT_KESSAIBI"_s, .caption = u"支払日"_s, .titleAlignment = centred, .width = 80, .alignment = centred},
        {.fieldName = u"GYOSYA_BIKOU"_s, .caption = u"備考"_s, .titleAlignment = centred, .width = 200},
    };
    s.findLabel = u"仕入先名："_s;
    s.conditions = [] { return new TF_gyosya_sql(); };
    s.size = QSize(932, 654);
    return s;
}

}  // namespace

TF_gyosya::TF_gyosya(QWidget* parent) : PartnerWindow(parent, declareFgyosya())
{
    // A daily-report vendor shows a check mark rather than the stored ●.
    RxDBGrid1->addCellStyle([this](int row, const GridColumn& col, GridCellStyle& st) {
        if (col.fieldName != u"NIPPO_FLG"_s)
            return;
        // Reads the row being painted, not the current record. A missing field counts as unmarked,
        // and any value other than ● is painted blank.
        const Field* f = list().field(u"NIPPO_FLG"_s);
        const bool marked = f && list().cellValue(row, f->index()).toString() == u"●"_s;
        st.content = marked ? u"✓"_s : QString();
        st.text = QColor(0x00, 0x00, 0x80);
        st.alignment = Qt::AlignHCenter;
    });
}

// The cast is unchecked and holds because the factory in declareFgyosya creates a TF_gyosya_sql;
// change the two together.
TF_gyosya_sql* TF_gyosya::conditions() const
{
    return static_cast<TF_gyosya_sql*>(conditionDialog());
}
