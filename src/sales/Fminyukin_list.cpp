/*
 * Lists a customer's open contract balances at a day and lets one contract be chosen.
 * setReference() stores the customer and the day, DATASET_OPEN() computes the balances from them
 * and fills the shared list dataset, and takeSelection() copies the chosen ids out. The last row
 * holds the totals; counting, picking and painting all depend on that position. pick() wraps the
 * whole course for callers and goes through the picker registry instead of constructing the dialog
 * itself.
 */
#include "Fminyukin_list.h"

#include <controls/PickerRegistry.h>
#include <controls/ScreenContext.h>
#include <controls/ScreenSupport.h>
#include <data/CustomerBalances.h>
#include <data/DMdb_list.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_uriage.h>
#include <dataset/ClientDataSet.h>
#include <platform/Colors.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QStatusBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TF_minyukin_list* F_minyukin_list = nullptr;

namespace {

PickerDialog::Declaration balanceListDeclaration()
{
    const Qt::Alignment right = Qt::AlignRight;
    const Qt::Alignment centre = Qt::AlignHCenter;
    PickerDialog::Declaration d;
    d.form = u"F_minyukin_list"_s;
    d.settingsKey = u"Fminyukin_list"_s;
    d.caption = u"残高リスト"_s;
    d.dataset = DM_db_list->CDS_MINYUKIN_LIST;
    d.keyField = u"K_ID"_s;
    d.codeField = u"K_CD"_s;
    d.columns = {
        {.fieldName = u"KOJI_NAME_S"_s, .caption = u"工事名"_s, .titleAlignment = centre, .width = 200},
        {.fieldName = u"K_NAME"_s, .caption = u"請負名"_s, .titleAlignment = centre, .width = 150},
        {.fieldName = u"K_KUBUN"_s, .caption = u"請負区分"_s, .titleAlignment = centre, .width = 70, .alignment = centre},
        {.fieldName = u"K_MONEY_KOMI"_s, .caption = u"請負金額"_s, .titleAlignment = centre, .width = 90, .alignment = right},
        {.fieldName = u"S_GOKEI"_s, .caption = u"請求金額"_s, .titleAlignment = centre, .width = 90, .alignment = right},
        {.fieldName = u"NYUKIN_KOMI"_s, .caption = u"入金額"_s, .titleAlignment = centre, .width = 90, .alignment = right},
        {.fieldName = u"MISEIKYU"_s, .caption = u"未請求金額"_s, .titleAlignment = centre, .width = 90, .alignment = right},
        {.fieldName = u"MINYU"_s, .caption = u"未入金額"_s, .titleAlignment = centre, .width = 90, .alignment = right},
    };
    d.layout.fit = u"K_NAME"_s;
    d.search.mode = PickerDialog::Search::None;
    // Sorting by title is off: pickable() and paint() take the last row for the total, so the rows
    // must keep the order in which they were filled.
    d.sort.rule = PickerDialog::TitleSort::None;
    d.commands.when = PickerDialog::RecordCommands::None;
    d.layout.size = QSize(900, 400);
    d.layout.minimumSize = QSize(773, 100);
    return d;
}

}  // namespace

TF_minyukin_list::TF_minyukin_list(QWidget* parent) : PickerDialog(parent, balanceListDeclaration())
{
    setObjectName(u"F_minyukin_list"_s);
    auto* head = new QWidget(this);
    head->setObjectName(u"P_HEAD"_s);
    auto* row = new QHBoxLayout(head);
    row->setContentsMargins(6, 4, 6, 0);
    L_CUST_NAME = new QLabel(head);
    L_CUST_NAME->setObjectName(u"L_CUST_NAME"_s);
    L_DATE = new QLabel(head);
    L_DATE->setObjectName(u"L_DATE"_s);
    auto* komi = new QLabel(u"【税込み】"_s, head);
    row->addWidget(L_CUST_NAME);
    row->addStretch(1);
    row->addWidget(L_DATE);
    row->addSpacing(12);
    row->addWidget(komi);
    bodyLayout()->insertWidget(0, head);
    // The grid's own background is the button face; the rows paint themselves.
    RxDBGrid1->setListPainting(false);
    RxDBGrid1->setRowSelect(true);
    RxDBGrid1->OnDrawColumnCell = [this](int r, const GridColumn& c, GridCellStyle& st) { paint(r, c, st); };
    RxDBGrid1->setSummaryRowTest([](const ClientDataSet& ds) { return CustomerBalances::isTotalRow(ds); });
    // Every label of the status bar except the counter gets this hint, so a label added there
    // later would be overwritten as well.
    for (QLabel* l : SB_SHITA->findChildren<QLabel*>())
        if (l != SB_COUNT)
            l->setText(u"行ダブルクリックで工事名・請負名書き込み"_s);
    CUST_ID.clear();
}

// Must run before the list is loaded. The day is kept nowhere but in the label's text, and
// referenceDate() reads it back from there, so both have to use the same format. An invalid date
// leaves the label empty and comes back as an invalid date.
void TF_minyukin_list::setReference(const QString& custId, const QString& custLabel, const QDate& date)
{
    CUST_ID = custId;
    L_CUST_NAME->setText(custLabel);
    L_DATE->setText(date.toString(u"yyyy/MM/dd"_s));
}

QDate TF_minyukin_list::referenceDate() const
{
    return QDate::fromString(L_DATE->text(), u"yyyy/MM/dd"_s);
}

// Relies on CUST_ID and the label's date being set already. Callers that need the rows without the
// window can use it directly.
void TF_minyukin_list::DATASET_OPEN()
{
    Screen::BusyCursor busy;
    ClientDataSet& ds = list();
    const CustomerBalances::Result r = CustomerBalances::compute(*DM_db_uriage, CUST_ID, referenceDate());
    CustomerBalances::fill(ds, r);
    // The total row is no contract of the count.
    SB_COUNT->setText(countText(std::max(ds.recordCount() - 1, 0)));
    // With nothing but the total row there is nothing to scroll to.
    RxDBGrid1->setVerticalScrollBarPolicy(ds.recordCount() > 1 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

// The search text is ignored, since this list is narrowed by customer and day alone.
void TF_minyukin_list::LIST_OPEN(const QString&)
{
    DATASET_OPEN();
}

// The total row is excluded twice, by its position at the end and by its content, because it
// stands for no contract whose ids could be handed over.
bool TF_minyukin_list::pickable() const
{
    const ClientDataSet& ds = list();
    return ds.isActive() && !ds.isEmpty() && ds.currentRow() < ds.recordCount() - 1 && !CustomerBalances::isTotalRow(ds);
}

void TF_minyukin_list::takeSelection()
{
    // The base class records the choice first; the two ids are then read from the current row, so
    // the cursor must not move in between.
    PickerDialog::takeSelection();
    SEL_KOJI_ID = list().fieldByName(u"KOJI_ID"_s).asString();
    SEL_K_ID = list().fieldByName(u"K_ID"_s).asString();
}

void TF_minyukin_list::showEvent(QShowEvent* event)
{
    // The outputs are emptied on each show, so that closing without a choice cannot hand back the
    // ids of an earlier one.
    SEL_FLG = false;
    SEL_KOJI_ID.clear();
    SEL_K_ID.clear();
    PickerDialog::showEvent(event);
}

// Styles one cell in a fixed order of precedence: the total row's background wins over the
// selection, the selection over the column shading. The text colour starts from the palette and is
// replaced by red for amounts below zero, in the total row too.
void TF_minyukin_list::paint(int row, const GridColumn& col, GridCellStyle& st)
{
    ClientDataSet& ds = list();
    if (!ds.isActive() || row < 0 || row >= ds.viewRowCount())
        return;
    const ProgramSettings& s = ScreenContext::settings();
    const QPalette& pal = RxDBGrid1->palette();
    const bool total = row == ds.viewRowCount() - 1;
    const QString& f = col.fieldName;
    const bool shaded = f == u"KOJI_NAME_S" || f == u"K_NAME" || f == u"K_KUBUN" || f == u"MISEIKYU" || f == u"MINYU";
    if (total)
        st.background = Colors::toQColor(s.ReadOnlyColor, pal);
    else if (st.selected)
        st.background = Colors::toQColor(RxDBGrid1->SelectGridColor, pal);
    else
        st.background = shaded ? Colors::toQColor(s.GridColor, pal) : pal.color(QPalette::Base);
    st.text = pal.color(QPalette::Text);
    const Field* field = ds.field(f);
    // A column without a field gives an invalid value, which passes both type tests below as not
    // negative.
    const QVariant v = field ? ds.cellValue(row, field->index()) : QVariant();
    bool negative = false;
    // The exact type is compared as well, because canConvert() alone would also accept other types
    // that merely convert to Money.
    if (v.canConvert<Money>() && v.metaType() == QMetaType::fromType<Money>())
        negative = v.value<Money>().orZero() < Money::zero();
    else if (v.typeId() == QMetaType::Double)
        negative = v.toDouble() < 0;
    if (negative)
        st.text = Qt::red;
    // The total row has no project, so that cell is blanked and the total's label goes, centred,
    // into the contract name's column.
    if (total && f == u"KOJI_NAME_S")
        st.content = QString();
    if (total && f == u"K_NAME") {
        st.content = CustomerBalances::kTotalLabel;
        st.alignment = Qt::AlignHCenter;
    }
}

QString TF_minyukin_list::customerLabel(const QString& custId)
{
    // Without a lookup module or a customer the label is empty, not a lone full-width space.
    if (!DM_db_lookup || custId.isEmpty())
        return {};
    ClientDataSet* c = DM_db_lookup->CDS_T_CUSTMOR;
    const QString code = c->lookup(u"CUST_ID"_s, {custId}, u"CUST_CD"_s).toString();
    const QString name = c->lookup(u"CUST_ID"_s, {custId}, u"CUST_NAME_S"_s).toString();
    return code + u"　"_s + name;
}

std::optional<TF_minyukin_list::Choice> TF_minyukin_list::pick(const QString& custId, const QDate& date)
{
    // The scope reaches the dialog through BalancePicker::setScope(), which passes custId and upTo
    // on to setReference(); the customer's label is looked up there.
    const std::unique_ptr<Picker> picker = PickerRegistry::instance().pick(
        PickerKind::MinyukinList, QString(), {.custId = custId, .upTo = date});
    if (!picker)
        return std::nullopt;
    return Choice{picker->chosenValue(u"KOJI_ID"_s).toString(), picker->chosenValue(u"K_ID"_s).toString()};
}
