#include "Fsyain_sub.h"

#include <controls/DBEdit.h>
#include <controls/Fcalender.h>
#include <data/DMdb_lookup.h>
#include <data/MasterTable.h>
#include <dataset/ClientDataSet.h>

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QWidget>

using namespace Qt::StringLiterals;

TF_syain_sub* F_syain_sub = nullptr;

TF_syain_sub::TF_syain_sub(QWidget* parent) : PartnerDialog(parent, Kind::Employee, u"F_syain_sub"_s, u"社員登録"_s)
{
    ClientDataSet* ds = &dataSet();
    CB_TAISYOKU = new QCheckBox(u"退職(&T)"_s);
    CB_TAISYOKU->setObjectName(u"CB_TAISYOKU"_s);
    CB_TAISYOKU->setToolTip(u"退職者はチェックします。"_s);
    addCodeAndNames(u"氏名"_s, u"各画面で表示する社員の氏名を入力します。"_s, CB_TAISYOKU);
    addCategory();
    addDays(u"給与締め日"_s, u"給与の締め日を選択します。"_s, u"支給日"_s, u"給与の支給月を選択します。"_s,
            u"給与の支給日を選択します。"_s);
    DBE_BIRTH = addEdit(u"DBE_BIRTH"_s, u"生年月日"_s, u"BIRTH"_s, u"生年月日を入力します。"_s, imClose, 110);
    A_BIRTH = addAction(u"A_BIRTH"_s, QString(), QKeySequence(), [this] { A_BIRTHExecute(); });
    aid(DBE_BIRTH, [this] { A_BIRTHExecute(); });
    addContact();
    addAddressAndRemark();

    auto* price = new QWidget;
    auto* row = new QHBoxLayout(price);
    row->setContentsMargins(0, 0, 0, 0);
    DBE_NIPPO_TANKA1 = new DBEdit(price);
    DBE_NIPPO_TANKA1->setObjectName(u"DBE_NIPPO_TANKA1"_s);
    DBE_NIPPO_TANKA1->setDataField(ds, u"NIPPO_TANKA1"_s);
    DBE_NIPPO_TANKA1->setAlignment(Qt::AlignRight);
    DBE_NIPPO_TANKA1->setFixedWidth(100);
    DBE_NIPPO_TANKA1->setToolTip(u"基本単価（時給）を入力します。"_s);
    ShellServices::setImeMode(DBE_NIPPO_TANKA1, imClose);
    row->addWidget(new GradientPanel(u"基本単価"_s, price));
    row->addWidget(DBE_NIPPO_TANKA1);
    row->addStretch();
    addPrices(price);
    bind(u"DBE_NIPPO_TANKA1"_s, u"NIPPO_TANKA1"_s);

    checkCode();
    checkName(u"氏名を入力してください。"_s);
    auto filled = [this](const char* f) { return !dataSet().fieldByName(QString::fromLatin1(f)).asString().isEmpty(); };
    check(DBCB_SHIMEBI, [filled] { return filled("SHIMEBI"); }, u"締め日を入力してください。"_s);
    check(DBCB_KESSAI_TSUKI, [filled] { return filled("KESSAI_TSUKI"); }, u"支給日を入力してください。"_s);
    check(DBB_KESSAIBI, [filled] { return filled("KESSAIBI"); }, u"支給日を入力してください。"_s);
    checkSharedCode(u"仕入先"_s);
    // A category that no longer exists is cleared without a word.
    check([this] {
        Field& category = dataSet().fieldByName(u"SYOZOKU_ID"_s);
        if (!category.isNull() && MasterTable::countUses(u"T_G_SYOZOKU"_s, u"SYOZOKU_ID"_s, category.asString()) == 0) {
            if (dataSet().state() == ClientDataSet::State::Browse)
                dataSet().edit();
            category.clear();
            DBE_SYOZOKU_ID->reload();
            DBE_SYOZOKU_NAME->reload();
        }
        return true;
    });

    setMinimumSize(860, 700);
    resize(900, 720);
}

void TF_syain_sub::newDefaults(ClientDataSet& ds)
{
    ds.fieldByName(u"KEISYO"_s).setValue(u"様"_s);
    ds.fieldByName(u"NIPPO_FLG"_s).setValue(u"●"_s);
    ds.fieldByName(u"SYAIN_FLG"_s).setValue(u"1"_s);
    ds.fieldByName(u"TANKA_TAX_KUBUN"_s).setValue(u"非課税"_s);
    ds.fieldByName(u"TAX_HASU"_s).setValue(u"四捨五入"_s);
    ClientDataSet* company = DM_db_lookup->CDS_T_KAISYA;
    if (company->isActive() && !company->isEmpty()) {
        company->first();
        ds.fieldByName(u"SHIMEBI"_s).setValue(company->fieldByName(u"K_SHIMEBI"_s).value());
        ds.fieldByName(u"KESSAI_TSUKI"_s).setValue(company->fieldByName(u"K_KESSAI_TSUKI"_s).value());
        ds.fieldByName(u"KESSAIBI"_s).setValue(company->fieldByName(u"K_KESSAIBI"_s).value());
    }
}

void TF_syain_sub::afterOpen()
{
    PartnerDialog::afterOpen();
    CB_TAISYOKU->setChecked(dataSet().fieldByName(u"TAISYOKU"_s).asString() == u"退職"_s);
}

void TF_syain_sub::beforeSave()
{
    ClientDataSet& ds = dataSet();
    const QString name = ds.fieldByName(u"GYOSYA_NAME_S"_s).asString();
    ds.fieldByName(u"GYOSYA_NAME"_s).setValue(name);
    ds.fieldByName(u"KEISYO"_s).setValue(u"様"_s);
    Field& retired = ds.fieldByName(u"TAISYOKU"_s);
    if (CB_TAISYOKU->isChecked())
        retired.setValue(u"退職"_s);
    else
        retired.clear();
}

void TF_syain_sub::A_BIRTHExecute()
{
    ClientDataSet& ds = dataSet();
    DBE_BIRTH->updateRecord();
    const QDate preset = ds.fieldByName(u"BIRTH"_s).isNull() ? QDate::currentDate() : ds.fieldByName(u"BIRTH"_s).asDate();
    const std::optional<QDate> day = TF_calendar::pick(u"生年月日"_s, preset, this);
    if (!day)
        return;
    storePicked(DBE_BIRTH, u"BIRTH"_s, QDateTime(*day, QTime(0, 0)));
}
