/*
 * Assembles the employee dialog from the building blocks of the partner dialog, in the order the
 * constructor calls them, then registers its checks and the values a new record starts with. On
 * saving, the base class does its part before the name fields are filled here. The birth date can
 * be typed or picked from the calendar, and both ways end in the same field.
 */
#include "Fsyain_sub.h"

#include <controls/DBEdit.h>
#include <controls/Fcalender.h>
#include <dataset/ClientDataSet.h>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QWidget>

using namespace Qt::StringLiterals;

TF_syain_sub* F_syain_sub = nullptr;

TF_syain_sub::TF_syain_sub(QWidget* parent) : PartnerDialog(parent, Partner::Employee)
{
    // The check box is created and bound before addCodeAndNames because that call receives it as
    // an argument.
    CB_TAISYOKU = new QCheckBox(u"退職(&T)"_s);
    CB_TAISYOKU->setObjectName(u"CB_TAISYOKU"_s);
    CB_TAISYOKU->setToolTip(u"退職者はチェックします。"_s);
    flag(CB_TAISYOKU, u"TAISYOKU"_s, u"退職"_s);
    addCodeAndNames(u"氏名"_s, u"各画面で表示する社員の氏名を入力します。"_s, CB_TAISYOKU);
    addCategory(u"区分"_s, u"DBE_SYOZOKU_ID"_s, 166, u"区分のコード番号を入力します。　[F4]キーでリストを表示します。"_s);
    addDays({.closingLabel = u"給与締め日"_s, .closingHint = u"給与の締め日を選択します。"_s, .payLabel = u"支給日"_s,
             .monthHint = u"給与の支給月を選択します。"_s, .dayHint = u"給与の支給日を選択します。"_s});
    DBE_BIRTH = addEdit(u"DBE_BIRTH"_s, u"生年月日"_s, u"BIRTH"_s, u"生年月日を入力します。"_s, imClose, 110);
    A_BIRTH = addAction(u"A_BIRTH"_s, QString(), QKeySequence(), [this] { A_BIRTHExecute(); });
    aid(DBE_BIRTH, [this] { A_BIRTHExecute(); });
    addContact();
    addAddress();
    addRemark(u"DBMemo1"_s);

    // The basic price gets a container of its own, which addPrices then takes. The stretch is
    // added after the price so that spare width falls to its right.
    auto* price = new QWidget;
    auto* row = new QHBoxLayout(price);
    row->setContentsMargins(0, 0, 0, 0);
    addBasicPrice(price, row);
    row->addStretch();
    addPrices(price);
    // 退職 sits beside the code but is the last field the keys reach.
    QWidget::setTabOrder(DBE_NIPPO_TANKA1, CB_TAISYOKU);

    checkCode();
    checkName(u"氏名を入力してください。"_s);
    checkDays(u"支給日を入力してください。"_s);
    checkSharedCode(u"仕入先"_s);
    check([this] { return clearMissingCategory(); });
    // The first list pairs fields with fixed starting values; the second only names fields, since
    // their values are not constants known here.
    presets({{u"KEISYO"_s, u"様"_s}, {u"NIPPO_FLG"_s, u"●"_s}, {u"SYAIN_FLG"_s, u"1"_s}, {u"TANKA_TAX_KUBUN"_s, u"非課税"_s},
             {u"TAX_HASU"_s, u"四捨五入"_s}},
            {u"K_SHIMEBI"_s, u"K_KESSAI_TSUKI"_s, u"K_KESSAIBI"_s});

    setMinimumSize(860, 700);
    resize(900, 720);
}

void TF_syain_sub::beforeSave()
{
    // The base class runs first, so the two values set below are the last word. They are written
    // on every save, not just for a new employee: a changed short name carries over to
    // GYOSYA_NAME, and any other KEISYO is replaced.
    PartnerDialog::beforeSave();
    ClientDataSet& ds = dataSet();
    ds.fieldByName(u"GYOSYA_NAME"_s).setValue(ds.fieldByName(u"GYOSYA_NAME_S"_s).asString());
    ds.fieldByName(u"KEISYO"_s).setValue(u"様"_s);
}

void TF_syain_sub::A_BIRTHExecute()
{
    ClientDataSet& ds = dataSet();
    // Text still in the edit is written to the field first; otherwise the calendar would open on
    // the date stored before the typing.
    DBE_BIRTH->updateRecord();
    // Without a stored birth date the calendar opens on today.
    const QDate preset = ds.fieldByName(u"BIRTH"_s).isNull() ? QDate::currentDate() : ds.fieldByName(u"BIRTH"_s).asDate();
    const std::optional<QDate> day = TF_calendar::pick(u"生年月日"_s, preset, this);
    // No date came back, so the field keeps what it has.
    if (!day)
        return;
    // The field takes a date with a time, so the picked day is stored at midnight.
    storePicked(DBE_BIRTH, u"BIRTH"_s, QDateTime(*day, QTime(0, 0)));
}
