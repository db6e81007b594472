/*
 * Builds the dialog in which the user narrows the customer or the vendor list, one numbered row
 * per condition. The constructor adds the rows in display order, and the partner decides the
 * wording and which row has the number 13. The category row works with codes: typed codes are
 * shown with their name from the lookup, and the picker's chosen id is translated back to a code
 * through the same lookup.
 */
#include "PartnerConditions.h"

#include "PartnerCommon.h"

#include <controls/PickerRegistry.h>
#include <controls/ScreenSupport.h>
#include <dataset/ClientDataSet.h>

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using PartnerLists::Partner;

namespace {

// Every partner other than Customer gets the vendor form and caption.
ConditionDialog::Declaration declarePartnerConditions(Partner partner)
{
    ConditionDialog::Declaration d;
    d.form = partner == Partner::Customer ? u"F_custmor_sql"_s : u"F_gyosya_sql"_s;
    d.caption = partner == Partner::Customer ? u"顧客抽出条件"_s : u"仕入先抽出条件"_s;
    return d;
}

// May return nullptr when the lookup module does not exist; both users below test for that and for
// an open dataset.
ClientDataSet* categories(Partner partner)
{
    return PartnerCommon::master(partner).categories();
}

}  // namespace

PartnerConditionDialog::PartnerConditionDialog(QWidget* parent, Partner partner)
    : ConditionDialog(parent, declarePartnerConditions(partner)), partner_(partner)
{
    const bool customer = partner == Partner::Customer;
    auto* prompt = new QLabel(customer ? u"表示する顧客を絞り込む条件を指定してください。"_s
                                       : u"表示する仕入先を絞り込む条件を指定してください。"_s,
                              this);
    prompt->setObjectName(u"L_PROMPT"_s);
    // The cast requires the base class to have set a QVBoxLayout already. Index 0 puts the prompt
    // above everything else.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, prompt);
    // Carried beside 条件クリア, and like it without an effect here.
    addAction(u"A_CLOSE"_s, u"閉じる(&C)"_s, Qt::Key_F12, [] {})->setEnabled(false);

    const Relations three = containsIsOrNot();
    const Relations two = isOrNot();
    // The first argument is the row's number, not its place: places follow the order of the calls,
    // so 15 and 14 stand before 2. Renumbering a row changes which condition it is, moving the
    // call only changes where it appears.
    textRow(1, u"CodeNo"_s, 10, imClose, true, two);
    textRow(15, customer ? u"顧客名"_s : u"仕入先名"_s, 40, imOpen, false, three);
    textRow(14, u"ふりがな"_s, 40, imOpen, false, three);
    textRow(2, u"正式名"_s, 400, imOpen, false, three);
    row(3, customer ? u"顧客区分"_s : u"仕入先区分"_s,
        [partner](const QString& code) {
            ClientDataSet* lookup = categories(partner);
            return lookup && lookup->isActive() ? lookup->lookup(u"SYOZOKU_CD"_s, {code}, u"SYOZOKU_NAME"_s).toString()
                                                : QString();
        },
        [this] { return A_SYOZOKU_LISTExecute(); }, two);
    QLineEdit* category = rowCode(3);
    category->setMaxLength(10);
    // textEdited fires for the user's typing and not for setText, so the correction does not call
    // itself. setText puts the cursor at the end, hence the saved position: a letter typed in the
    // middle of a code leaves the cursor right behind it.
    connect(category, &QLineEdit::textEdited, category, [category](const QString& text) {
        if (text.toUpper() != text) {
            const int at = category->cursorPosition();
            category->setText(text.toUpper());
            category->setCursorPosition(at);
        }
    });
    // Number 13 has two meanings: the kind of payable for vendors here, the payment day for
    // customers further down. Code that reads row 13 must know the partner.
    if (!customer)
        choiceRow(13, u"掛け区分"_s, {u"買掛金"_s, u"工事未払金"_s, u"未払金"_s, u"管理しない"_s}, two);
    textRow(4, u"〒"_s, 8, imClose, false, three);
    textRow(5, u"都道府県"_s, 16, imOpen, false, three);
    textRow(6, u"市区町村"_s, 60, imOpen, false, three);
    textRow(7, u"町域"_s, 80, imOpen, false, three);
    textRow(8, u"番地"_s, 120, imClose, false, three);
    textRow(9, u"ビル名等"_s, 120, imOpen, false, three);
    textRow(10, u"TEL"_s, 20, imClose, false, three);
    textRow(11, u"FAX"_s, 20, imClose, false, three);
    choiceRow(12, u"締め日"_s, PartnerCommon::days(), two);
    if (customer)
        choiceRow(13, u"入金日"_s, PartnerCommon::days(), two);
    textRow(16, u"登録番号"_s, 20, imClose, false, three);
}

// Opens the category picker with the typed code and returns the chosen code. The result is empty,
// and the field keeps its text, when nothing was picked, when the lookup is not open or when the
// id has no code in it.
QString PartnerConditionDialog::A_SYOZOKU_LISTExecute()
{
    const QString code = rowCode(3)->text().trimmed();
    const std::unique_ptr<Picker> picker = PickerRegistry::instance().pick(PartnerCommon::master(partner_).categoryPicker, code);
    if (!picker)
        return {};
    ClientDataSet* lookup = categories(partner_);
    // The picker answers with SYOZOKU_ID while the row holds SYOZOKU_CD, so the id is looked up
    // before it is shown.
    const QString picked =
        lookup && lookup->isActive() ? lookup->lookup(u"SYOZOKU_ID"_s, {picker->chosenId()}, u"SYOZOKU_CD"_s).toString() : QString();
    if (!picked.isEmpty()) {
        rowCode(3)->setText(picked);
        rowCode(3)->setCursorPosition(int(picked.size()));
    }
    return picked;
}

#include "Fcustmor_sql.h"
#include "Fgyosya_sql.h"

TF_custmor_sql* F_custmor_sql = nullptr;
TF_gyosya_sql* F_gyosya_sql = nullptr;
