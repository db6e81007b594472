#include "Fseikyu_sub.h"

#include "Fukeoi_list.h"
#include "InvoiceForms.h"

#include <controls/Fcalender.h>
#include <controls/MessageBox.h>
#include <controls/ScreenSupport.h>
#include <controls/ShellServices.h>
#include <data/DMdb_uriage.h>
#include <dataset/ApplyResult.h>
#include <dataset/ClientDataSet.h>
#include <masters/Fcust_list.h>
#include <projects/Fkoji_list.h>

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolBar>

using namespace Qt::StringLiterals;

TF_seikyu_sub* F_seikyu_sub = nullptr;

namespace {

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
    // The tax with its rate beside it: 消費税 [ 10,000 ] [ 10 ] ％
    DBE_S_TAX = new DBEdit(this);
    DBE_S_TAX->setObjectName(u"DBE_S_TAX"_s);
    DBE_S_TAX->setFixedWidth(120);
    DBE_S_TAX->setToolTip(u"工事台帳に計上する請求金額の消費税です。"_s);
    ShellServices::setImeMode(DBE_S_TAX, imClose);
    auto* rate = new QWidget(this);
    auto* rateRow = new QHBoxLayout(rate);
    rateRow->setContentsMargins(0, 0, 0, 0);
    rateRow->setSpacing(4);
    DBE_TAX_RITSU = new DBEdit(rate);
    DBE_TAX_RITSU->setObjectName(u"DBE_TAX_RITSU"_s);
    DBE_TAX_RITSU->setFixedWidth(40);
    DBE_TAX_RITSU->setToolTip(u"消費税率を入力します。"_s);
    ShellServices::setImeMode(DBE_TAX_RITSU, imClose);
    rateRow->addWidget(DBE_TAX_RITSU);
    rateRow->addWidget(new QLabel(u"％"_s, rate));
    addRow(u"消費税"_s, DBE_S_TAX, rate);
    bind(u"DBE_S_TAX"_s, u"S_TAX"_s);
    bind(u"DBE_TAX_RITSU"_s, u"TAX_RITSU"_s);
    DBE_S_GOKEI = readOnlyEdit(u"DBE_S_GOKEI"_s, u"S_GOKEI"_s, 120);
    DBE_S_GOKEI->setToolTip(u"工事台帳に計上する税込請求金額です。"_s);
    addRow(u"税込金額"_s, DBE_S_GOKEI);
    DBE_BIKOU2 = addEdit(u"DBE_BIKOU2"_s, u"備考"_s, u"BIKOU2"_s, u"備考欄です。"_s, imOpen);
    for (DBEdit* e : {DBE_S_SYOKEI, DBE_S_TAX, DBE_TAX_RITSU, DBE_S_GOKEI})
        e->setAlignment(Qt::AlignRight);
    QWidget* order[] = {DBE_SEIKYU_DATE, DBE_CUST_ID, DBE_KOJI_ID, DBE_K_ID, DBE_S_SYOKEI, DBE_S_TAX, DBE_TAX_RITSU, DBE_BIKOU2,
                        BB_COMMIT, BB_CANCEL};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    A_NYUKIN = addAction(u"A_NYUKIN"_s, u"入金伝票(&N)"_s, QKeySequence(), [this] { A_NYUKINExecute(); });
    A_NYUKIN->setToolTip(u"入金伝票を同時に入力します。"_s);
    auto* bar = new QToolBar(this);
    bar->setObjectName(u"ToolBar1"_s);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addAction(A_NYUKIN);
    topRow()->addWidget(bar);

    // Names and amounts follow their fields at once, however they were entered.
    connect(&dataSet(), &ClientDataSet::cellChanged, this, [this](int, int) { showAll(); });
    startFocus(DBE_SEIKYU_DATE);
    // A cancelled new slip deletes its reserved row through the dataset.
    releaseKey([this](const QString&) {
        ClientDataSet& h = dataSet();
        if (!h.isActive() || h.isEmpty())
            return true;
        h.deleteRecord();
        return h.applyUpdates().ok();
    });
}

void TF_seikyu_sub::showAll()
{
    for (DBEdit* e : {DBE_CUST_NAME, DBE_KOJI_NAME, DBE_K_NAME, DBE_S_GOKEI})
        e->reload();
    for (DBEdit* e : {DBE_S_TAX, DBE_TAX_RITSU, DBE_S_SYOKEI, DBE_CUST_ID, DBE_KOJI_ID, DBE_K_ID})
        if (!e->hasFocus())
            e->reload();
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
    if (isNewRecord()) {
        InvoiceForms::startNew(h, CUST_ID, KOJI_ID, K_ID, QString());
    } else {
        // A slip before the fiscal start can be looked at, not saved.
        const Field& d = h.fieldByName(u"SEIKYU_DATE"_s);
        if (!kisyuOk(d.isNull() ? QDate(1899, 12, 30) : d.asDate(), false)) {
            A_COMMIT->setEnabled(false);
            BB_COMMIT->setEnabled(false);
        }
    }
    showAll();
}

void TF_seikyu_sub::A_COMMITExecute()
{
    if (!A_COMMIT->isEnabled())
        return;
    BB_COMMIT->setFocus();
    if (!updateRecords() || !dataSet().isActive() || dataSet().isEmpty())
        return;
    const Field& d = dataSet().fieldByName(u"SEIKYU_DATE"_s);
    // An empty date is asked for before the fiscal-start check, which would take it for 1899/12/30.
    if (d.isNull()) {
        Msg::warn(u"請求日を入力してください。"_s, DBE_SEIKYU_DATE, this);
        return;
    }
    if (!kisyuOk(d.asDate()))
        return;
    EditDialog::A_COMMITExecute();
}

bool TF_seikyu_sub::save()
{
    // The invoice's save: only while the header is as it was read (a conflict is thrown for the
    // boundary to say, the slip staying open with what was typed).
    return DM_db_uriage->SEIKYU_COMMIT();
}

bool TF_seikyu_sub::Error_Chk()
{
    return InvoiceForms::headerCheck(this, dataSet(), {DBE_SEIKYU_DATE, DBE_CUST_ID, DBE_KOJI_ID, DBE_K_ID}, [this] { showAll(); });
}

void TF_seikyu_sub::A_SEIKYU_DATEExecute()
{
    const Field& f = dataSet().fieldByName(u"SEIKYU_DATE"_s);
    DBE_SEIKYU_DATE->updateRecord();
    if (const auto d = TF_calendar::pick(u"請求日"_s, f.isNull() ? QDate::currentDate() : f.asDate(), this))
        storePicked(DBE_SEIKYU_DATE, u"SEIKYU_DATE"_s, QDateTime(*d, QTime(0, 0)));
}

void TF_seikyu_sub::A_CUST_LISTExecute()
{
    const QString code = dataSet().fieldByName(u"CUST_CD"_s).asString();
    std::unique_ptr<TF_cust_list> picker;
    {
        Screen::BusyCursor busy;
        picker = std::make_unique<TF_cust_list>(this);
        picker->LIST_OPEN({});
        if (!code.isEmpty() && !picker->list().locate(u"CUST_CD"_s, {code})) {
            picker->E_ID->setText(code);
            picker->LIST_OPEN(code);
        }
    }
    picker->exec();
    if (!picker->SEL_FLG)
        return;
    DBE_CUST_ID->reload();
    storePicked(DBE_CUST_ID, u"CUST_ID"_s, picker->SEL_KEY, {DBE_CUST_NAME, DBE_KOJI_ID, DBE_KOJI_NAME, DBE_K_ID, DBE_K_NAME});
}

void TF_seikyu_sub::A_KOJI_LISTExecute()
{
    ClientDataSet& h = dataSet();
    const QString kojiId = h.fieldByName(u"KOJI_ID"_s).asString();
    const QString code = h.fieldByName(u"KOJI_CD"_s).asString();
    std::unique_ptr<TF_koji_list> picker;
    {
        Screen::BusyCursor busy;
        picker = std::make_unique<TF_koji_list>(this);
        picker->CUST_ID = h.fieldByName(u"CUST_ID"_s).asString();
        // A slip without a project starts on the projects not completed yet.
        if (kojiId.isEmpty() && picker->CB_KANSEI->count() > 1)
            picker->CB_KANSEI->setCurrentIndex(1);
        picker->KOJI_LIST_OPEN({});
        if (!code.isEmpty() && !picker->list().locate(u"KOJI_CD"_s, {code})) {
            picker->E_ID->setText(code);
            picker->KOJI_LIST_OPEN(code);
        }
    }
    picker->exec();
    if (!picker->SEL_FLG || picker->SEL_KOJI_ID.isEmpty())
        return;
    DBE_KOJI_ID->reload();
    if (h.state() == ClientDataSet::State::Browse)
        h.edit();
    h.fieldByName(u"CUST_ID"_s).setValue(picker->SEL_CUST_ID.isEmpty() ? QVariant() : QVariant(picker->SEL_CUST_ID));
    storePicked(DBE_KOJI_ID, u"KOJI_ID"_s, picker->SEL_KOJI_ID, {DBE_CUST_ID, DBE_CUST_NAME, DBE_KOJI_NAME, DBE_K_ID, DBE_K_NAME});
}

void TF_seikyu_sub::A_UKEOI_LISTExecute()
{
    ClientDataSet& h = dataSet();
    const QString kojiId = h.fieldByName(u"KOJI_ID"_s).asString();
    const QString code = h.fieldByName(u"K_CD"_s).asString();
    std::unique_ptr<TF_ukeoi_list> picker;
    {
        Screen::BusyCursor busy;
        picker = std::make_unique<TF_ukeoi_list>(this);
        picker->KOJI_ID = kojiId;
        picker->UKEOI_LIST_OPEN({});
        if (!code.isEmpty() && !picker->list().locate(u"K_CD;KOJI_ID"_s, {code, kojiId})) {
            picker->E_ID->setText(code);
            picker->UKEOI_LIST_OPEN(code);
        }
    }
    picker->exec();
    if (!picker->SEL_FLG || picker->SEL_K_ID.isEmpty())
        return;
    DBE_K_ID->reload();
    // The user's choice: the contract brings its rate.
    TDM_db_uriage::UserChange user(*DM_db_uriage);
    if (h.state() == ClientDataSet::State::Browse)
        h.edit();
    h.fieldByName(u"CUST_ID"_s).setValue(picker->SEL_CUST_ID.isEmpty() ? QVariant() : QVariant(picker->SEL_CUST_ID));
    h.fieldByName(u"KOJI_ID"_s).setValue(picker->KOJI_ID.isEmpty() ? QVariant() : QVariant(picker->KOJI_ID));
    storePicked(DBE_K_ID, u"K_ID"_s, picker->SEL_K_ID,
                {DBE_CUST_ID, DBE_CUST_NAME, DBE_KOJI_ID, DBE_KOJI_NAME, DBE_K_NAME, DBE_TAX_RITSU, DBE_S_TAX});
}

void TF_seikyu_sub::A_NYUKINExecute()
{
    updateRecords();
    if (InvoiceForms::receipt(this, dataSet()))
        L_NYUKIN->show();
}
