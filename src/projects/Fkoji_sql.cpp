/*
 * Builds the project list's condition dialog row by row and turns the switched-on rows into a
 * WHERE fragment with bound values. The constructor lays out the rows, presets both date ranges
 * and reads the start-up switch, which the destructor writes back. Names beside the codes come
 * from the lookup data sets of DM_db_lookup at the moment they are asked for. Text and values both
 * come out of conditionFragment, so a caller that takes them separately must not let the dialog
 * change in between, or the question marks and the values no longer match.
 */
#include "Fkoji_sql.h"

#include <controls/PickerRegistry.h>
#include <controls/ScreenContext.h>
#include <data/DMdb_lookup.h>
#include <dataset/ClientDataSet.h>
#include <platform/Settings.h>

#include <QCheckBox>
#include <QSettings>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace ProjectLists;

TF_koji_sql* F_koji_sql = nullptr;

namespace {

ConditionDialog::Declaration declareFkoji_sql()
{
    ConditionDialog::Declaration d;
    d.form = u"F_koji_sql"_s;
    d.caption = u"工事抽出条件"_s;
    // The switch lives in the project list's group.
    d.settingsGroup = u"Fkoji"_s;
    // Space or Enter runs the conditions the list was last shown with.
    d.focusRun = true;
    d.runHint = u"設定した条件で抽出を実行します。"_s;
    return d;
}

// Taking the data set as a member pointer keeps the test for a missing lookup module in one place.
// A missing module, a closed set, an unknown code and a null result all come back as an empty
// text, so callers cannot tell them apart.
QString lookupText_Fkoji_sql(ClientDataSet* TDM_db_lookup::*member, const QString& codeField, const QString& code, const QString& result)
{
    ClientDataSet* ds = DM_db_lookup ? DM_db_lookup->*member : nullptr;
    if (!ds || !ds->isActive())
        return {};
    const QVariant v = ds->lookup(codeField, {code}, result);
    return v.isValid() && !v.isNull() ? v.toString() : QString();
}

// An employee's name; a vendor's code shows no name (the condition still compares with its id).
QString employeeName(const QString& code)
{
    // An unknown code gives an empty flag here, which is not "0", and then an empty name from the
    // second lookup, so it also shows nothing.
    if (lookupText_Fkoji_sql(&TDM_db_lookup::CDS_T_GYOSYA, u"GYOSYA_CD"_s, code, u"SYAIN_FLG"_s) == u"0"_s)
        return {};
    return lookupText_Fkoji_sql(&TDM_db_lookup::CDS_T_GYOSYA, u"GYOSYA_CD"_s, code, u"GYOSYA_NAME_S"_s);
}

void upperCase(QLineEdit* e, int maxLength)
{
    e->setMaxLength(maxLength);
    e->setAlignment(Qt::AlignHCenter);
    // textEdited fires for typing but not for setText, so the correction does not call itself.
    // setText moves the cursor to the end, hence the saved position: typing "b" between A and C
    // gives ABC with the cursor still after the B.
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& text) {
        if (text.toUpper() != text) {
            const int at = e->cursorPosition();
            e->setText(text.toUpper());
            e->setCursorPosition(at);
        }
    });
}

}  // namespace

TF_koji_sql::TF_koji_sql(QWidget* parent) : ConditionDialog(parent, declareFkoji_sql())
{
    auto* prompt = new QLabel(u"表示する工事を絞り込む条件を指定してください。"_s, this);
    prompt->setObjectName(u"L_PROMPT"_s);
    CB_SQL_FLG = new QCheckBox(u"起動時に表示(&I)"_s, this);
    CB_SQL_FLG->setObjectName(u"CB_SQL_FLG"_s);
    CB_SQL_FLG->setToolTip(u"起動時にこの条件を表示するか選択します。"_s);
    // The cast is unchecked and relies on ConditionDialog using a QVBoxLayout as its top layout;
    // positions 0 and 1 put the prompt and the switch above whatever the base has placed there.
    auto* root = static_cast<QVBoxLayout*>(layout());
    root->insertWidget(0, prompt);
    root->insertWidget(1, CB_SQL_FLG);

    const Relations two = isOrNot();
    textRow(Code, u"CodeNo"_s, 10, imClose, true, two);
    rowCode(Code)->setToolTip(u"工事のコード番号を入力します。"_s);
    row(JyutyuKubun, u"受注区分"_s,
        [](const QString& code) {
            return lookupText_Fkoji_sql(&TDM_db_lookup::CDS_T_JYUTYU_KUBUN, u"JYUTYU_KUBUN_CD"_s, code, u"JYUTYU_KUBUN"_s);
        },
        [this] { return pickCode(JyutyuKubun); }, two);
    rowCode(JyutyuKubun)->setToolTip(u"受注区分のコード番号を入力します。"_s);
    textRow(Name, u"工事名"_s, 40, imOpen, false, containsIsOrNot());
    rowCode(Name)->setToolTip(u"工事名を入力します。"_s);
    row(Customer, u"顧客名"_s,
        [](const QString& code) { return lookupText_Fkoji_sql(&TDM_db_lookup::CDS_T_CUSTMOR, u"CUST_CD"_s, code, u"CUST_NAME_S"_s); },
        [this] { return pickCode(Customer); }, two);
    rowCode(Customer)->setToolTip(u"顧客のコード番号を入力します。"_s);
    const struct {
        int n;
        const char16_t* label;
        const char16_t* hint;
    } staff[] = {{Eigyo, u"営業担当", u"営業担当者のコード番号を入力します。"},
                 {Tanto, u"工事担当", u"工事担当者のコード番号を入力します。"},
                 {Gijyutsusya, u"配置技術者", u"配置技術者のコード番号を入力します。"}};
    for (const auto& s : staff) {
        // The picker lambda outlives the loop, so it needs its own copy of the row number.
        const int n = s.n;
        row(n, QString::fromUtf16(s.label), employeeName, [this, n] { return pickCode(n); }, two);
        rowCode(n)->setToolTip(QString::fromUtf16(s.hint));
        pickerByButtonOnly(n);
    }
    for (const int n : {JyutyuKubun, Customer, Eigyo, Tanto, Gijyutsusya})
        upperCase(rowCode(n), 10);
    choiceRow(Kansei, u"進捗状況"_s, {u"未成"_s, u"完成"_s}, {});
    rowChoice(Kansei)->setToolTip(u"進捗状況を選択します。"_s);
    dateRangeRow(Start, u"着工日"_s, kStartFrom, kStartTo, u"着工日"_s);
    dateRangeRow(End, u"完成（予定）日"_s, kEndFrom, kEndTo, u"完成日"_s);
    for (QLineEdit* e : {rowFrom(Start), rowTo(Start)})
        e->setToolTip(u"着工日を入力します。"_s);
    for (QLineEdit* e : {rowFrom(End), rowTo(End)})
        e->setToolTip(u"完成（予定）日を入力します。"_s);
    choiceRow(Jv, u"JV"_s, {u"である"_s, u"でない"_s}, {});
    rowChoice(Jv)->setToolTip(u"JVかどうかを選択します。"_s);
    for (const int n : conditionOrder()) {
        rowCheck(n)->setToolTip(u"使用する条件を選択します。"_s);
        if (rowRelation(n))
            rowRelation(n)->setToolTip(u"条件の適用方法を選択します。"_s);
    }
    BB_CANCEL->setToolTip(u"キャンセルして画面を閉じます。"_s);

    // A text other than "True", including a missing setting, leaves the box unchecked.
    CB_SQL_FLG->setChecked(sqlFlagSetting() == u"True"_s);
    // Both ranges start as the company's fiscal year.
    ConditionValues v = values();
    // Without an open company row the ranges stay as the rows set them up. With a year from
    // 2024-04-01 to 2025-03-31, both the start and the completion range get exactly those two
    // dates.
    if (DM_db_lookup && DM_db_lookup->CDS_T_KAISYA->isActive() && !DM_db_lookup->CDS_T_KAISYA->isEmpty()) {
        const QDate kisyu = DM_db_lookup->CDS_T_KAISYA->fieldByName(u"KISYU"_s).asDate();
        const QDate kimatsu = DM_db_lookup->CDS_T_KAISYA->fieldByName(u"KIMATSU"_s).asDate();
        v.fields.insert(kStartFrom, kisyu);
        v.fields.insert(kEndFrom, kisyu);
        v.fields.insert(kStartTo, kimatsu);
        v.fields.insert(kEndTo, kimatsu);
    }
    setValues(v);
    resize(560, sizeHint().height());
}

TF_koji_sql::~TF_koji_sql()
{
    // Runs however the dialog was last closed, so the switch is kept after a cancel too. The check
    // box is a child widget and still exists here, because Qt deletes children in the base
    // destructor.
    settings()->setValue(u"SQL_FLG"_s, CB_SQL_FLG->isChecked() ? u"True"_s : u"False"_s);
}

QString TF_koji_sql::sqlFlagSetting()
{
    const std::unique_ptr<QSettings> s = Settings::open();
    return s->value(u"Fkoji/SQL_FLG"_s).toString();
}

SqlFragment TF_koji_sql::fragment() const
{
    return conditionFragment(values());
}

QString TF_koji_sql::MakeSqlStr() const
{
    // The text does not depend on a date being readable; the values do.
    ConditionValues v = values();
    for (const QString& name : {kStartFrom, kStartTo, kEndFrom, kEndTo})
        if (v.fields.value(name).typeId() != QMetaType::QDate)
            v.fields.insert(name, QDate(2000, 1, 1));
    return conditionFragment(v).text;
}

QVariantList TF_koji_sql::MakeParams() const
{
    return conditionFragment(values()).values;
}

QString TF_koji_sql::pickCode(int row)
{
    struct Kind {
        PickerKind kind;
        PickerScope::Partners partners;
        const char* codeColumn;
    };
    // Rows other than order kind and customer are taken as staff rows and open the partner list
    // limited to employees; a new code row needs its own branch here.
    const Kind kind = row == JyutyuKubun ? Kind{PickerKind::JyutyuKubunList, PickerScope::Partners::All, "JYUTYU_KUBUN_CD"}
                      : row == Customer  ? Kind{PickerKind::CustList, PickerScope::Partners::All, "CUST_CD"}
                                         : Kind{PickerKind::GyosyaList, PickerScope::Partners::Employees, "GYOSYA_CD"};
    // The typed code goes to the picker in stored form, so " a01 " is handed over as "A01".
    const QString code = rowCode(row)->text().trimmed().toUpper();
    return PickerRegistry::instance().pickValue(kind.kind, code, QString::fromLatin1(kind.codeColumn),
                                     {.partners = kind.partners});
}
