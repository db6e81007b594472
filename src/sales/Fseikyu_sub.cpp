/*
 * Edits one invoice header in the data module's CDS_S_MIDASHI through edits tied to its fields.
 * The dataset is where everything meets: typing, the pickers and the presets of a new slip write
 * into it, and each changed cell runs showAll, which brings the edits up to date. The constructor
 * lays out the rows and sets up commands and cancelling, afterOpen prepares the opened record, and
 * registering relies on Error_Chk and save. The three list commands differ only in the party and
 * edit they pass to pick.
 */
#include "Fseikyu_sub.h"

#include "InvoiceForms.h"

#include <controls/Fcalender.h>
#include <controls/ScreenSupport.h>
#include <controls/ShellServices.h>
#include <data/DMdb_uriage.h>
#include <dataset/ApplyResult.h>
#include <dataset/ClientDataSet.h>

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolBar>

using namespace Qt::StringLiterals;

TF_seikyu_sub* F_seikyu_sub = nullptr;

namespace {

// Runs before the constructor's body, as its result is the base class's argument; the check
// therefore stops a missing data module before its dataset is touched.
EditDialog::Declaration declareFseikyu_sub()
{
    if (!DM_db_uriage)
        throw std::logic_error("invoice slip without the sales data module");
    EditDialog::Declaration s;
    s.form = u"F_seikyu_sub"_s;
    s.caption = u"請求伝票"_s;
    s.dataset = DM_db_uriage->CDS_S_MIDASHI;
    s.keyField = u"SEIKYU_ID"_s;
    s.key = EditDialog::Key::Reserved;
    s.settingsGroup = u"Fseikyu_sub"_s;
    s.askCancelWhenNew = true;
    s.labelWidth = 70;
    s.fieldWidth = 250;
    return s;
}

}  // namespace

TF_seikyu_sub::TF_seikyu_sub(QWidget* parent) : EditDialog(parent, declareFseikyu_sub())
{
    DBE_SEIKYU_ID = readOnlyEdit(u"DBE_SEIKYU_ID"_s, u"SEIKYU_ID"_s, 90);
    L_NYUKIN = new QLabel(u"【同時入金】"_s, this);
    L_NYUKIN->setObjectName(u"L_NYUKIN"_s);
    L_NYUKIN->setStyleSheet(u"color: red; font-weight: bold;"_s);
    L_NYUKIN->hide();
    addRow(u"No"_s, DBE_SEIKYU_ID, L_NYUKIN);
    DBE_SEIKYU_DATE = addEdit(u"DBE_SEIKYU_DATE"_s, u"請求日"_s, u"SEIKYU_DATE"_s,
                              u"請求日を入力します。　[F4]キーでカレンダーを表示します。"_s, imClose, 100);
    aid(DBE_SEIKYU_DATE, [this] { A_SEIKYU_DATEExecute(); });
    DBE_CUST_NAME = readOnlyEdit(u"DBE_CUST_NAME"_s, u"CUST_NAME_S"_s, 176);
    DBE_CUST_ID = addCodeRow(u"顧客名"_s, u"DBE_CUST_ID"_s, u"CUST_ID"_s, u"顧客のコード番号を入力します。　[F4]キーでリストを表示します。"_s,
                             70, DBE_CUST_NAME, [this] { A_CUST_LISTExecute(); });
    DBE_KOJI_NAME = readOnlyEdit(u"DBE_KOJI_NAME"_s, u"KOJI_NAME_S"_s, 176);
    DBE_KOJI_ID = addCodeRow(u"工事名"_s, u"DBE_KOJI_ID"_s, u"KOJI_ID"_s, u"工事のコード番号を入力します。　[F4]キーでリストを表示します。"_s,
                             70, DBE_KOJI_NAME, [this] { A_KOJI_LISTExecute(); });
    DBE_K_NAME = readOnlyEdit(u"DBE_K_NAME"_s, u"K_NAME"_s, 176);
    DBE_K_ID = addCodeRow(u"請負名"_s, u"DBE_K_ID"_s, u"K_ID"_s, u"請負伝票のコード番号を入力します。　[F4]キーでリストを表示します。"_s,
                          70, DBE_K_NAME, [this] { A_UKEOI_LISTExecute(); });
    DBE_S_SYOKEI = addEdit(u"DBE_S_SYOKEI"_s, u"請求金額"_s, u"S_SYOKEI"_s, u"工事台帳に計上する請求金額です。"_s, imClose, 120);
    // DBE_TAX_RITSU is assigned nowhere else in the constructor: the row hands its second edit
    // back through the last argument, so this has to precede the loop and the tab order that use
    // it.
    DBE_S_TAX = addRateRow(u"消費税"_s, {u"DBE_S_TAX"_s, u"S_TAX"_s, u"工事台帳に計上する請求金額の消費税です。"_s, 120},
                           {u"DBE_TAX_RITSU"_s, u"TAX_RITSU"_s, u"消費税率を入力します。"_s, 40}, DBE_TAX_RITSU);
    DBE_S_GOKEI = readOnlyEdit(u"DBE_S_GOKEI"_s, u"S_GOKEI"_s, 120);
    DBE_S_GOKEI->setToolTip(u"工事台帳に計上する税込請求金額です。"_s);
    addRow(u"税込金額"_s, DBE_S_GOKEI);
    DBE_BIKOU2 = addEdit(u"DBE_BIKOU2"_s, u"備考"_s, u"BIKOU2"_s, u"備考欄です。"_s, imOpen);
    // Amounts with their separators except while typed in.
    for (DBEdit* e : {DBE_S_SYOKEI, DBE_S_TAX, DBE_TAX_RITSU, DBE_S_GOKEI}) {
        e->setAlignment(Qt::AlignRight);
        e->setDisplayWhenIdle(true);
    }
    // The read-only names were created before their code edits, and Qt's default tab order follows
    // creation; this list gives the order of entry and leaves the read-only edits out.
    QWidget* order[] = {DBE_SEIKYU_DATE, DBE_CUST_ID, DBE_KOJI_ID, DBE_K_ID, DBE_S_SYOKEI, DBE_S_TAX, DBE_TAX_RITSU, DBE_BIKOU2,
                        BB_COMMIT, BB_CANCEL};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    A_NYUKIN = addCommand({.name = u"A_NYUKIN"_s, .caption = u"入金伝票(&N)"_s, .hint = u"入金伝票を同時に入力します。"_s,
                           .place = Command::Tool},
                          [this] { A_NYUKINExecute(); });

    // Names and amounts follow their fields at once, however they were entered.
    connect(&dataSet(), &ClientDataSet::cellChanged, this, [this](int, int) { showAll(); });
    startFocus(DBE_SEIKYU_DATE);
    holdToFiscalStart({.date = fieldDate(&dataSet(), u"SEIKYU_DATE"_s)});
    // A cancelled new slip deletes its reserved row through the dataset.
    releaseKey([this](const QString&) {
        // A closed or empty dataset has no row to give back, which counts as success. Otherwise
        // the row is deleted in the dataset first and applyUpdates then carries the deletion out;
        // its result is the answer.
        ClientDataSet& h = dataSet();
        if (!h.isActive() || h.isEmpty())
            return true;
        h.deleteRecord();
        return h.applyUpdates().ok();
    });
}

// Read-only edits are always reloaded. The ones that can be typed into are skipped while they have
// the focus, since a reload would replace a half-typed entry with the stored value.
void TF_seikyu_sub::showAll()
{
    for (DBEdit* e : {DBE_CUST_NAME, DBE_KOJI_NAME, DBE_K_NAME, DBE_S_GOKEI})
        e->reload();
    for (DBEdit* e : {DBE_S_TAX, DBE_TAX_RITSU, DBE_S_SYOKEI, DBE_CUST_ID, DBE_KOJI_ID, DBE_K_ID})
        if (!e->hasFocus())
            e->reload();
    // The mark for a receipt entered together with the invoice follows N_GROUP_ID: any text in it
    // shows the label, an empty or unavailable field hides it.
    const Field* n = dataSet().isActive() ? dataSet().field(u"N_GROUP_ID"_s) : nullptr;
    L_NYUKIN->setVisible(n && !n->asString().isEmpty());
}

void TF_seikyu_sub::afterOpen()
{
    ClientDataSet& h = dataSet();
    if (!h.isActive() || h.isEmpty())
        return;
    // The booked amounts are the slip's only amounts, named as its rows name them.
    h.fieldByName(u"S_SYOKEI"_s).setLabel(u"請求金額"_s);
    h.fieldByName(u"S_GOKEI"_s).setLabel(u"税込金額"_s);
    if (isNewRecord())
        InvoiceForms::startNew(h, CUST_ID, KOJI_ID, K_ID, QString());
    // An existing slip changes no cell on opening, so without this call its names, amounts and the
    // receipt mark would not be brought up to date here.
    showAll();
}

bool TF_seikyu_sub::save()
{
    // The invoice's save: only while the header is as it was read (a conflict is thrown for the
    // boundary to say, the slip staying open with what was typed).
    return DM_db_uriage->SEIKYU_COMMIT();
}

// Replaces the base class's check instead of adding to it. The four edits are those of the date
// and the three codes; showAll is passed along so that the check can refresh the display.
bool TF_seikyu_sub::Error_Chk()
{
    return InvoiceForms::headerCheck(this, dataSet(), {DBE_SEIKYU_DATE, DBE_CUST_ID, DBE_KOJI_ID, DBE_K_ID}, [this] { showAll(); });
}

void TF_seikyu_sub::A_SEIKYU_DATEExecute()
{
    // f refers to the live field, so the read below sees the date that updateRecord has just taken
    // from the edit. A date typed but not yet stored is thus where the calendar opens; an empty
    // one opens it on today.
    const Field& f = dataSet().fieldByName(u"SEIKYU_DATE"_s);
    DBE_SEIKYU_DATE->updateRecord();
    if (const auto d = TF_calendar::pick(u"請求日"_s, f.isNull() ? QDate::currentDate() : f.asDate(), this))
        storePicked(DBE_SEIKYU_DATE, u"SEIKYU_DATE"_s, QDateTime(*d, QTime(0, 0)));
}

void TF_seikyu_sub::A_CUST_LISTExecute()
{
    pick(InvoiceForms::Party::Customer, DBE_CUST_ID);
}

void TF_seikyu_sub::A_KOJI_LISTExecute()
{
    pick(InvoiceForms::Party::Project, DBE_KOJI_ID);
}

void TF_seikyu_sub::A_UKEOI_LISTExecute()
{
    pick(InvoiceForms::Party::Contract, DBE_K_ID);
}

// The dataset receives the choice and the edits are refreshed from it afterwards. The list given
// to picked covers all three parties, the tax rate and the tax, not just the target. Without a
// choice the edit is left showing the stored code.
void TF_seikyu_sub::pick(InvoiceForms::Party party, DBEdit* target)
{
    // The choice replaces whatever code was typed.
    target->reload();
    if (InvoiceForms::pickParty(dataSet(), party))
        picked(target, {DBE_CUST_ID, DBE_CUST_NAME, DBE_KOJI_ID, DBE_KOJI_NAME, DBE_K_ID, DBE_K_NAME, DBE_TAX_RITSU, DBE_S_TAX});
}

void TF_seikyu_sub::A_NYUKINExecute()
{
    // The receipt is made from the dataset, so whatever is still only in an edit has to be written
    // there first.
    updateRecords();
    if (InvoiceForms::receipt(this, dataSet()))
        L_NYUKIN->show();
}
