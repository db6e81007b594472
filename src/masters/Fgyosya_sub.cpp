#include "Fgyosya_sub.h"

#include <controls/DBEdit.h>
#include <controls/ListWindow.h>
#include <controls/MessageBox.h>
#include <controls/MultiTitleRxDBGrid.h>
#include <data/DMdb_lookup.h>
#include <dataset/ClientDataSet.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QToolBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

TF_gyosya_sub* F_gyosya_sub = nullptr;

namespace {

bool filled(const ClientDataSet& ds, const char* field)
{
    return !ds.fieldByName(QString::fromLatin1(field)).asString().isEmpty();
}

}  // namespace

TF_gyosya_sub::TF_gyosya_sub(QWidget* parent) : PartnerDialog(parent, Kind::Vendor, u"F_gyosya_sub"_s, u"仕入先登録"_s)
{
    ClientDataSet* ds = &dataSet();
    addCodeAndNames(u"仕入先名"_s, u"各画面で表示する仕入先名を入力します。"_s);
    DBE_NAME = new DBEdit;
    DBE_NAME->setObjectName(u"DBE_NAME"_s);
    DBE_NAME->setDataField(ds, u"GYOSYA_NAME"_s);
    DBE_NAME->setToolTip(u"仕入先の正式名称を入力します。"_s);
    DBE_NAME->setFixedWidth(186);
    ShellServices::setImeMode(DBE_NAME, imOpen);
    DBCB_KEISYO = combo(u"DBCB_KEISYO"_s, {u"御中"_s, u"様"_s}, true, 70, u"敬称を入力します。"_s);
    addRow(u"正式名"_s, DBE_NAME, DBCB_KEISYO);
    bind(u"DBE_NAME"_s, u"GYOSYA_NAME"_s);
    bind(u"DBCB_KEISYO"_s, u"KEISYO"_s);
    addCategory();
    DBCB_KUBUN = combo(u"DBCB_KUBUN"_s, {u"買掛金"_s, u"工事未払金"_s, u"未払金"_s, u"管理しない"_s}, false, 110,
                       u"掛け区分を選択します。"_s);
    addRow(u"掛け区分"_s, DBCB_KUBUN);
    bind(u"DBCB_KUBUN"_s, u"KUBUN"_s);
    DBE_KAISHI_ZANDAKA = addEdit(u"DBE_KAISHI_ZANDAKA"_s, u"開始未払残高"_s, u"KAISHI_ZANDAKA"_s,
                                 u"システム導入時の未払残高を入力します。"_s, imClose, 140);
    DBE_KAISHI_ZANDAKA->setAlignment(Qt::AlignRight);
    addDays(u"締め日"_s, u"締め日を選択します。"_s, u"支払日"_s, u"支払月を選択します。"_s, u"支払日を選択します。"_s);
    DBCB_TANKA_TAX_KUBUN = combo(u"DBCB_TANKA_TAX_KUBUN"_s, {u"外税"_s, u"内税"_s, u"非課税"_s}, false, 90,
                                 u"仕入伝票の消費税区分を選択します。"_s);
    addRow(u"消費税区分"_s, DBCB_TANKA_TAX_KUBUN);
    bind(u"DBCB_TANKA_TAX_KUBUN"_s, u"TANKA_TAX_KUBUN"_s);
    DBCB_HASU = combo(u"DBCB_HASU"_s, {u"四捨五入"_s, u"切捨て"_s, u"切上げ"_s}, false, 110, u"端数処理の方法を選択します。"_s);
    addRow(u"端数処理"_s, DBCB_HASU);
    bind(u"DBCB_HASU"_s, u"TAX_HASU"_s);
    DBE_JIGYOSYA_NO = addEdit(u"DBE_JIGYOSYA_NO"_s, u"登録番号"_s, u"JIGYOSYA_NO"_s, u"登録番号を入力します。"_s, imClose, 160);
    addContact();
    addAddressAndRemark();

    // The daily report's flag and basic price above the unit prices.
    auto* group = new QGroupBox(u" 日報 "_s);
    group->setObjectName(u"GB_NIPPO"_s);
    auto* row = new QHBoxLayout(group);
    CB_NIPPO_FLG = new QCheckBox(u"日報で原価を入力する(&N)"_s, group);
    CB_NIPPO_FLG->setObjectName(u"CB_NIPPO_FLG"_s);
    CB_NIPPO_FLG->setToolTip(u"日報で原価を入力する仕入先はチェックします。"_s);
    DBE_NIPPO_TANKA1 = new DBEdit(group);
    DBE_NIPPO_TANKA1->setObjectName(u"DBE_NIPPO_TANKA1"_s);
    DBE_NIPPO_TANKA1->setDataField(ds, u"NIPPO_TANKA1"_s);
    DBE_NIPPO_TANKA1->setAlignment(Qt::AlignRight);
    DBE_NIPPO_TANKA1->setFixedWidth(100);
    DBE_NIPPO_TANKA1->setToolTip(u"基本単価（時給）を入力します。"_s);
    ShellServices::setImeMode(DBE_NIPPO_TANKA1, imClose);
    row->addWidget(CB_NIPPO_FLG);
    row->addStretch();
    row->addWidget(new GradientPanel(u"基本単価"_s, group));
    row->addWidget(DBE_NIPPO_TANKA1);
    addPrices(group);
    bind(u"DBE_NIPPO_TANKA1"_s, u"NIPPO_TANKA1"_s);

    A_P_LABEL = addAction(u"A_P_LABEL"_s, u"ラベル"_s, Qt::Key_F9, [this] { A_P_LABELExecute(); });
    A_P_LABEL->setToolTip(u"宛名ラベルを作成します。"_s);
    auto* label = new QToolButton(ToolBar1);
    label->setObjectName(u"TB_A_P_LABEL"_s);
    label->setText(u"ラベル ［F9］"_s);
    label->setFocusPolicy(Qt::NoFocus);
    label->setMinimumSize(80, 28);
    connect(label, &QToolButton::clicked, A_P_LABEL, &QAction::trigger);
    ToolBar1->addWidget(label);

    checkCode();
    checkName(u"仕入先名を入力してください。"_s);
    require(DBE_NAME, u"正式名を入力してください。"_s);
    check(DBCB_SHIMEBI, [this] { return filled(dataSet(), "SHIMEBI"); }, u"締め日を入力してください。"_s);
    check(DBCB_KESSAI_TSUKI, [this] { return filled(dataSet(), "KESSAI_TSUKI"); }, u"支払日を入力してください。"_s);
    check(DBB_KESSAIBI, [this] { return filled(dataSet(), "KESSAIBI"); }, u"支払日を入力してください。"_s);
    check(DBCB_TANKA_TAX_KUBUN, [this] { return filled(dataSet(), "TANKA_TAX_KUBUN"); }, u"消費税区分を選択してください。"_s);
    checkSharedCode(u"社員"_s);

    setMinimumSize(900, 760);
    resize(960, 780);
}

void TF_gyosya_sub::newDefaults(ClientDataSet& ds)
{
    ds.fieldByName(u"KEISYO"_s).setValue(u"御中"_s);
    ds.fieldByName(u"TAX_HASU"_s).setValue(u"四捨五入"_s);
    ds.fieldByName(u"SYAIN_FLG"_s).setValue(u"0"_s);
    ClientDataSet* company = DM_db_lookup->CDS_T_KAISYA;
    if (company->isActive() && !company->isEmpty()) {
        company->first();
        for (const char* f : {"SHIMEBI", "KESSAI_TSUKI", "KESSAIBI"})
            ds.fieldByName(QString::fromLatin1(f)).setValue(company->fieldByName(QString::fromLatin1(f)).value());
    }
}

void TF_gyosya_sub::afterOpen()
{
    PartnerDialog::afterOpen();
    CB_NIPPO_FLG->setChecked(dataSet().fieldByName(u"NIPPO_FLG"_s).asString() == u"●"_s);
}

void TF_gyosya_sub::beforeSave()
{
    // Unticked is stored as null, never as an empty text.
    Field& nippo = dataSet().fieldByName(u"NIPPO_FLG"_s);
    if (CB_NIPPO_FLG->isChecked())
        nippo.setValue(u"●"_s);
    else
        nippo.clear();
}

void TF_gyosya_sub::A_P_LABELExecute()
{
    updateRecords();
    ClientDataSet& ds = dataSet();
    if (ds.state() != ClientDataSet::State::Browse)
        ds.post();
    // The label paper dialog and the print host come with the printing subsystem.
    Msg::info(ListWindow::printUnavailable(), this);
}
