/*
 * Builds the vendor form in its constructor: rows bound to fields, the daily-report group with the
 * prices, then the checks and a new vendor's starting values. The order of the add calls is the
 * order of the rows, and a check can name a control only after that control exists. Loading and
 * saving are left to the partner dialog it derives from.
 */
#include "Fgyosya_sub.h"

#include <controls/DBEdit.h>
#include <dataset/ClientDataSet.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>

using namespace Qt::StringLiterals;

TF_gyosya_sub* F_gyosya_sub = nullptr;

TF_gyosya_sub::TF_gyosya_sub(QWidget* parent) : PartnerDialog(parent, Partner::Vendor)
{
    addCodeAndNames(u"仕入先名"_s, u"各画面で表示する仕入先名を入力します。"_s);
    addFormalName(u"仕入先の正式名称を入力します。"_s, 186, u"DBCB_KEISYO"_s);
    addCategory(u"仕入先区分"_s, u"DBE_SYOZOKU_ID"_s, 166, u"区分のコード番号を入力します。　[F4]キーでリストを表示します。"_s);
    DBCB_KUBUN = combo(u"DBCB_KUBUN"_s, {u"買掛金"_s, u"工事未払金"_s, u"未払金"_s, u"管理しない"_s}, false, 110,
                       u"掛け区分を選択します。"_s);
    addRow(u"掛け区分"_s, DBCB_KUBUN);
    bind(u"DBCB_KUBUN"_s, u"KUBUN"_s);
    DBE_KAISHI_ZANDAKA = addOpeningBalance(u"DBE_KAISHI_ZANDAKA"_s, u"開始未払残高"_s, u"システム導入時の未払残高を入力します。"_s);
    addDays({.closingLabel = u"締め日"_s, .closingHint = u"締め日を選択します。"_s, .payLabel = u"支払日"_s,
             .monthHint = u"支払月を選択します。"_s, .dayHint = u"支払日を選択します。"_s});
    DBCB_TANKA_TAX_KUBUN = combo(u"DBCB_TANKA_TAX_KUBUN"_s, {u"外税"_s, u"内税"_s, u"非課税"_s}, false, 90,
                                 u"仕入伝票の消費税区分を選択します。"_s);
    addRow(u"消費税区分"_s, DBCB_TANKA_TAX_KUBUN);
    bind(u"DBCB_TANKA_TAX_KUBUN"_s, u"TANKA_TAX_KUBUN"_s);
    DBCB_HASU = addRounding(u"DBCB_HASU"_s);
    addRegistrationNo();
    addContact();
    addAddress();
    addRemark(u"DBMemo1"_s);

    // The daily report's flag and basic price above the unit prices.
    auto* group = new QGroupBox(u" 日報 "_s);
    group->setObjectName(u"GB_NIPPO"_s);
    auto* row = new QHBoxLayout(group);
    CB_NIPPO_FLG = new QCheckBox(u"日報で原価を入力する(&N)"_s, group);
    CB_NIPPO_FLG->setObjectName(u"CB_NIPPO_FLG"_s);
    CB_NIPPO_FLG->setToolTip(u"日報で原価を入力する仕入先はチェックします。"_s);
    flag(CB_NIPPO_FLG, u"NIPPO_FLG"_s, u"●"_s);
    row->addWidget(CB_NIPPO_FLG);
    // The stretch holds the check box at the left and pushes whatever joins this row later, such
    // as the basic price, to the right edge.
    row->addStretch();
    addBasicPrice(group, row);
    addPrices(group);

    checkCode();
    checkName(u"仕入先名を入力してください。"_s);
    require(DBE_NAME, u"正式名を入力してください。"_s);
    checkDays(u"支払日を入力してください。"_s);
    // The presets below give no tax kind, so a new vendor cannot be saved until one is picked.
    check(DBCB_TANKA_TAX_KUBUN, [this] { return filled(u"TANKA_TAX_KUBUN"_s); }, u"消費税区分を選択してください。"_s);
    checkSharedCode(u"社員"_s);
    // SYAIN_FLG has no control on this form; the preset 0 is what marks the new partner as a
    // vendor and not an employee.
    presets({{u"KEISYO"_s, u"御中"_s}, {u"TAX_HASU"_s, u"四捨五入"_s}, {u"SYAIN_FLG"_s, u"0"_s}},
            {u"SHIMEBI"_s, u"KESSAI_TSUKI"_s, u"KESSAIBI"_s});

    // A dialog of fixed size: nothing to maximise or drag.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(900, 760);
}
