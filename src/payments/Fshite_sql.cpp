#include "Fshite_sql.h"

#include "Fkessai_sql.h"
#include "ui_Fshite_sql.h"

#include <data/PaymentLists.h>
#include <purchases/PurchaseScreens.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TF_shite_sql* F_shite_sql = nullptr;

TF_shite_sql::TF_shite_sql(QWidget* parent)
    : ConditionDialog(parent, {.form = u"F_shite_sql"_s, .caption = u"債務抽出条件"_s}), ui(std::make_unique<Ui::Fshite_sqlForm>())
{
    using namespace PaymentLists;
    auto* prompt = new QLabel(u"表示する債務を絞り込む条件を指定してください。"_s, this);
    prompt->setObjectName(u"L_PROMPT"_s);
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, prompt);

    textRow(No, u"記録番号"_s, 100, imClose, false);
    row(DueVendor, u"仕入先"_s, &PurchaseLookup::vendorName,
        [this] { return PurchaseLookup::pick(PickerKind::GyosyaList, E_GYOSYA_CD->text(), u"GYOSYA_CD"_s, u"仕入"_s); });
    dateRangeRow(DueDate, u"期日"_s, u"S_KIJITSU"_s, u"E_KIJITSU"_s, u"期日"_s);
    dateRangeRow(IssueDate, u"振出日"_s, u"S_DATE"_s, u"E_DATE"_s, u"振出日"_s);
    textRow(DueRemark, u"備考"_s, 10, imOpen, false, {u"を含む"_s, u"である"_s, u"でない"_s});
    addBox(designerPanels(*ui));
    CB_TEGATA = ui->CB_TEGATA;
    CB_FA = ui->CB_FA;
    CB_UKETE = ui->CB_UKETE;
    CB_DENSAI = ui->CB_DENSAI;
    CB_J_DENSAI = ui->CB_J_DENSAI;

    CheckBox1 = rowCheck(No);
    CheckBox2 = rowCheck(DueVendor);
    CheckBox3 = rowCheck(DueDate);
    CheckBox4 = rowCheck(IssueDate);
    CheckBox5 = rowCheck(DueRemark);
    const QList<std::pair<QCheckBox*, const char*>> boxes{{CheckBox1, "CheckBox1"}, {CheckBox2, "CheckBox2"},
                                                         {CheckBox3, "CheckBox3"}, {CheckBox4, "CheckBox4"},
                                                         {CheckBox5, "CheckBox5"}};
    for (const auto& [box, name] : boxes) {
        box->setObjectName(QString::fromLatin1(name));
        connect(box, &QCheckBox::toggled, this, [this] { switched_ = true; });
    }
    E_NO = rowCode(No);
    E_NO->setObjectName(u"E_NO"_s);
    CB1 = rowRelation(No);
    CB1->setObjectName(u"CB1"_s);
    E_GYOSYA_CD = rowCode(DueVendor);
    E_GYOSYA_CD->setObjectName(u"E_GYOSYA_CD"_s);
    E_GYOSYA_CD->setMaxLength(10);
    upperCaseCode(E_GYOSYA_CD);
    connect(E_GYOSYA_CD, &QLineEdit::textChanged, this, [this] { switched_ = true; });
    rowName(DueVendor)->setObjectName(u"E_GYOSYA_NAME"_s);
    CB2 = rowRelation(DueVendor);
    CB2->setObjectName(u"CB2"_s);
    E_S_KIJITSU = rowFrom(DueDate);
    E_E_KIJITSU = rowTo(DueDate);
    E_S_DATE = rowFrom(IssueDate);
    E_E_DATE = rowTo(IssueDate);
    E_BIKOU = rowCode(DueRemark);
    E_BIKOU->setObjectName(u"E_BIKOU"_s);
    CB5 = rowRelation(DueRemark);
    CB5->setObjectName(u"CB5"_s);

    const auto [from, to] = PaymentConditions::presetMonth();
    for (QLineEdit* e : {E_S_DATE, E_S_KIJITSU})
        e->setText(from.toString(u"yyyy/MM/dd"_s));
    for (QLineEdit* e : {E_E_DATE, E_E_KIJITSU})
        e->setText(to.toString(u"yyyy/MM/dd"_s));
    BB_EXEC->setToolTip(u"設定した条件で抽出を実行します。"_s);
    BB_EXEC->setDefault(true);
    JOKEN_CHANGE_FLG = false;
    switched_ = false;
}

TF_shite_sql::~TF_shite_sql() = default;

void TF_shite_sql::showEvent(QShowEvent* event)
{
    ConditionDialog::showEvent(event);
    switched_ = false;
}

void TF_shite_sql::reject()
{
    // What the list is told changed: a condition switched or another vendor, not a date or a text.
    const bool switched = switched_;
    ConditionDialog::reject();
    JOKEN_CHANGE_FLG = switched;
}

QString TF_shite_sql::GYOSYA_ID() const
{
    return PurchaseLookup::vendorId(E_GYOSYA_CD->text().trimmed());
}

SlipSearch::Conditions TF_shite_sql::conditions() const
{
    using namespace PaymentLists;
    return {{No, PaymentConditions::text(*this, No)},
            {DueVendor, PaymentConditions::vendor(*this, DueVendor)},
            {DueDate, PaymentConditions::range(*this, DueDate)},
            {IssueDate, PaymentConditions::range(*this, IssueDate)},
            {DueRemark, PaymentConditions::text(*this, DueRemark)}};
}

QStringList TF_shite_sql::kinds() const
{
    const QList<QCheckBox*> boxes{CB_TEGATA, CB_FA, CB_UKETE, CB_DENSAI, CB_J_DENSAI};
    QStringList ids;
    for (int i = 0; i < boxes.size(); ++i)
        if (boxes[i]->isChecked())
            ids << PaymentLists::dueKinds().at(i);
    return ids;
}
