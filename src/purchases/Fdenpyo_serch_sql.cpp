/*
 * Builds the condition dialog of the purchase-line search and turns its rows into the Conditions
 * that the search reads. The constructor lays out the rows, limits what can be typed, presets the
 * month and the delivery dates and registers the checks. Later conditions() walks through the
 * ticked rows and asks resolvedId() for the database ID behind each code. Two rows lean on others:
 * the work type is resolved within the project, and the remark phrases follow the line item.
 */
#include "Fdenpyo_serch_sql.h"

#include "PurchaseScreens.h"

#include <controls/ScreenContext.h>
#include <controls/ShellServices.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_shiire.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace SlipSearch;

TF_denpyo_serch_sql* F_denpyo_serch_sql = nullptr;

namespace {

ConditionDialog::Declaration declareFdenpyo_serch_sql()
{
    ConditionDialog::Declaration d;
    d.form = u"F_denpyo_serch_sql"_s;
    d.caption = u"仕入検索条件"_s;
    // The sample range is the same March 2015 that the constructor presets when sample data is in
    // use; change both together.
    d.sampleFrom = QDate(2015, 3, 1);
    d.sampleTo = QDate(2015, 3, 31);
    return d;
}

ClientDataSet* lookupSet_Fdenpyo_serch_sql(ClientDataSet* TDM_db_lookup::*member)
{
    // Without the data module the result is null, which is handed on to the lookup call.
    return DM_db_lookup ? DM_db_lookup->*member : nullptr;
}

QString byCode_Fdenpyo_serch_sql(ClientDataSet* TDM_db_lookup::*member, const QString& codeField_Fdenpyo_serch_sql, const QString& code, const QString& column)
{
    // A blank code gives a blank result without a lookup, so that it cannot hit a record with an
    // empty code.
    return code.isEmpty() ? QString() : PurchaseLookup::value(lookupSet_Fdenpyo_serch_sql(member), codeField_Fdenpyo_serch_sql, {code}, column);
}

void codeField_Fdenpyo_serch_sql(QLineEdit* e)
{
    e->setMaxLength(10);
    e->setAlignment(Qt::AlignHCenter);
    // Only typing raises textEdited, so the setText below does not start this again. setText would
    // leave the cursor at the end, hence the saved position: correcting a letter in the middle of
    // "AB12" keeps the cursor there. The edit is also the context object, so the connection ends
    // with it.
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        if (t.toUpper() != t) {
            const int at = e->cursorPosition();
            e->setText(t.toUpper());
            e->setCursorPosition(at);
        }
    });
}

bool isNumber_Fdenpyo_serch_sql(const QString& text)
{
    // Grouping commas are dropped and the C locale is used, so the decimal sign is a point
    // whatever the system's language: "1,234.5" is read as 1234.5. Blank text counts as a number.
    // Strings the validator lets through, such as "1-2" or "3/4", are refused here.
    const QString t = QString(text).remove(u',').trimmed();
    bool ok = true;
    if (!t.isEmpty())
        QLocale::c().toDouble(t, &ok);
    return ok;
}

// The relation travels to the search as this text and not as an index, so the wording matters and
// the order affects only the list on screen.
const QStringList kTwo_Fdenpyo_serch_sql{u"である"_s, u"でない"_s};
const QStringList kFour_Fdenpyo_serch_sql{u"以上"_s, u"以下"_s, u"である"_s, u"でない"_s};

}  // namespace

const QString& TF_denpyo_serch_sql::noCondition()
{
    static const QString t = u"絞り込む条件を最低１つは指定してください。"_s;
    return t;
}

TF_denpyo_serch_sql::TF_denpyo_serch_sql(QWidget* parent) : ConditionDialog(parent, declareFdenpyo_serch_sql())
{
    auto* prompt = new QLabel(u"表示する仕入を絞り込む条件を指定してください。"_s, this);
    prompt->setObjectName(u"L_PROMPT"_s);
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, prompt);

    // Both patterns end in "*" and so accept an empty field. One validator serves several fields
    // and belongs to the dialog.
    const auto digits = new QRegularExpressionValidator(QRegularExpression(u"[0-9]*"_s), this);
    const auto numbers = new QRegularExpressionValidator(QRegularExpression(u"[-0-9.,/]*"_s), this);

    // The empty relation list is significant: conditions() then passes the choice itself, such as
    // "あり", as the relation.
    choiceRow(Payment, u"支払伝票"_s, {u"あり"_s, u"なし"_s}, {});
    choiceRow(AfterClosing, u"締後伝票"_s, kTwo_Fdenpyo_serch_sql, {});
    choiceRow(Checked, u"チェック"_s, {u"済"_s, u"未"_s}, {});
    monthRow(Month, u"仕入年月"_s, u"VNE_Y"_s, u"VNE_M"_s);
    dateRangeRow(NohinDate, u"納品日"_s, u"S_DATE"_s, u"E_DATE"_s, u"納品日"_s);
    textRow(SlipNo, u"伝票No"_s, 10, imClose, false, {u"である"_s, u"でない"_s, u"以上"_s, u"以下"_s});
    rowCode(SlipNo)->setValidator(digits);
    row(Vendor, u"仕入先"_s, &PurchaseLookup::vendorName,
        [this] { return PurchaseLookup::pick(PickerKind::GyosyaList, rowCode(Vendor)->text(), u"GYOSYA_CD"_s, u"仕入"_s); }, kTwo_Fdenpyo_serch_sql);
    // The account is chosen by name from a fixed list, so resolvedId() looks it up by KAMOKU_NAME;
    // these texts have to match the names in that table.
    choiceRow(Account, u"科目"_s, {u"材料費"_s, u"外注費"_s, u"労務費"_s, u"経費"_s}, kTwo_Fdenpyo_serch_sql);
    row(SubAccount, u"補助科目"_s,
        [](const QString& c) { return byCode_Fdenpyo_serch_sql(&TDM_db_lookup::CDS_T_HOJO_KAMOKU, u"HOJO_KAMOKU_CD"_s, c, u"HOJO_KAMOKU_NAME"_s); },
        [this] {
            return PurchaseLookup::pick(PickerKind::HojoKamokuList, rowCode(SubAccount)->text(), u"HOJO_KAMOKU_CD"_s);
        },
        kTwo_Fdenpyo_serch_sql);
    // Line items are resolved through DM_db_shiire, unlike the other codes, which come from the
    // lookup module's tables.
    row(Item, u"摘要"_s,
        [](const QString& c) {
            const auto item = DM_db_shiire ? lineItemByCode(*DM_db_shiire, c) : std::nullopt;
            return item ? item->name : QString();
        },
        [this] { return PurchaseLookup::pick(PickerKind::SaimokuList, rowCode(Item)->text(), u"SAIMOKU_CD"_s); }, kTwo_Fdenpyo_serch_sql);
    textRow(Remark, u"備考"_s, 40, imOpen, false, {u"を含む"_s, u"である"_s, u"でない"_s});
    // The byte limit is derived from the searched column and comes on top of the 40 characters,
    // because a Japanese character can take more than one byte.
    limitBytes(Remark, SlipSearch::columnBytes(purchaseLineRows(), Remark));
    textRow(Quantity, u"数量"_s, 20, imClose, false, kFour_Fdenpyo_serch_sql);
    textRow(Unit, u"単位"_s, 40, imOpen, false, kTwo_Fdenpyo_serch_sql);
    limitBytes(Unit, SlipSearch::columnBytes(purchaseLineRows(), Unit));
    textRow(UnitPrice, u"単価"_s, 20, imClose, false, kFour_Fdenpyo_serch_sql);
    textRow(Amount, u"金額"_s, 20, imClose, false, kFour_Fdenpyo_serch_sql);
    textRow(Tax, u"消費税"_s, 20, imClose, false, kFour_Fdenpyo_serch_sql);
    textRow(TaxRate, u"消費税率"_s, 10, imClose, false, kTwo_Fdenpyo_serch_sql);
    textRow(AmountWithTax, u"税込金額"_s, 20, imClose, false, kFour_Fdenpyo_serch_sql);
    // The validator only restricts which characters can be typed; whether they form a number is
    // tested by the checks further down for the rows listed there.
    for (const int n : {int(Quantity), int(UnitPrice), int(Amount), int(Tax), int(TaxRate), int(AmountWithTax)}) {
        rowCode(n)->setValidator(numbers);
        rowCode(n)->setAlignment(Qt::AlignRight);
    }
    row(Customer, u"顧客名"_s,
        [](const QString& c) { return byCode_Fdenpyo_serch_sql(&TDM_db_lookup::CDS_T_CUSTMOR, u"CUST_CD"_s, c, u"CUST_NAME_S"_s); },
        [this] { return PurchaseLookup::pick(PickerKind::CustList, rowCode(Customer)->text(), u"CUST_CD"_s); }, kTwo_Fdenpyo_serch_sql);
    row(Project, u"工事名"_s, [](const QString& c) { return byCode_Fdenpyo_serch_sql(&TDM_db_lookup::CDS_T_KOJI, u"KOJI_CD"_s, c, u"KOJI_NAME_S"_s); },
        [this] { return PurchaseLookup::pick(PickerKind::KojiList, rowCode(Project)->text(), u"KOJI_CD"_s); }, kTwo_Fdenpyo_serch_sql);
    // The project's ID is fetched when the name or the picker is asked for, so a change of project
    // takes effect without any signal between the two rows.
    row(WorkType, u"工種"_s,
        [this](const QString& c) {
            return PurchaseLookup::value(lookupSet_Fdenpyo_serch_sql(&TDM_db_lookup::CDS_T_KOSYU), u"KOJI_ID;KOSYU_CD"_s, {resolvedId(Project), c},
                                         u"KOSYU_NAME"_s);
        },
        [this] {
            return PurchaseLookup::pick(PickerKind::KosyuList, rowCode(WorkType)->text(), u"KOSYU_CD"_s, {}, resolvedId(Project));
        },
        kTwo_Fdenpyo_serch_sql);
    row(Place, u"納品先"_s,
        [](const QString& c) { return byCode_Fdenpyo_serch_sql(&TDM_db_lookup::CDS_T_NOHINSAKI, u"NOHINSAKI_CD"_s, c, u"NOHINSAKI_NAME"_s); },
        [this] { return PurchaseLookup::pick(PickerKind::NohinsakiList, rowCode(Place)->text(), u"NOHINSAKI_CD"_s); }, kTwo_Fdenpyo_serch_sql);
    // These are the rows with a typed code. The account is missing because it is a choice.
    for (const int n : {int(Vendor), int(SubAccount), int(Item), int(Customer), int(Project), int(WorkType), int(Place)})
        codeField_Fdenpyo_serch_sql(rowCode(n));
    PurchaseLookup::popUpOnF4(rowCode(Remark), [this] { return PurchaseLookup::pickRemark(this, resolvedId(Item)); });
    PurchaseLookup::popUpOnF4(rowCode(Unit), [this] { return PurchaseLookup::pickUnit(this); });

    // The defaults: this month, or the sample company's March 2015.
    const QDate month = ScreenContext::sampleData() ? QDate(2015, 3, 1) : QDate::currentDate();
    rowYear(Month)->setValue(month.year());
    rowMonth(Month)->setValue(month.month());
    // The values are read after the month has been set, so writing them back keeps that month and
    // the state of the other rows; only the two delivery dates are replaced.
    ConditionValues v = values();
    const QDate first(month.year(), month.month(), 1);
    v.fields.insert(u"S_DATE"_s, first);
    // One month forward and one day back gives the last day for any length of month: from 1
    // February 2024 to 1 March to 29 February.
    v.fields.insert(u"E_DATE"_s, first.addMonths(1).addDays(-1));
    setValues(v);

    // A search without any ticked row is refused, as it would run with no condition at all.
    check([](const ConditionValues& v) {
        for (const auto& r : v.rows)
            if (r.on)
                return true;
        return false;
    }, noCondition());
    check(
        [](const ConditionValues& v) {
            // The first of the month is a valid date exactly when year and month are, so month 13
            // fails. An unticked row is not tested.
            return !v.rowOn(Month) || QDate(v.fields.value(u"VNE_Y"_s).toInt(), v.fields.value(u"VNE_M"_s).toInt(), 1).isValid();
        },
        u"仕入年月が不正です。"_s, rowYear(Month));
    const struct {
        PurchaseRow row;
        const char16_t* message;
    } amounts[] = {{Quantity, u"数量が不正です。"},
                   {UnitPrice, u"単価が不正です。"},
                   {Amount, u"金額が不正です。"},
                   {Tax, u"消費税が不正です。"},
                   {AmountWithTax, u"税込金額が不正です。"}};
    for (const auto& a : amounts) {
        // The row number is copied into the lambda because the check runs long after this loop has
        // ended.
        const int n = a.row;
        check([n](const ConditionValues& v) { return !v.rowOn(n) || isNumber_Fdenpyo_serch_sql(v.rows.value(n).code); },
              QString::fromUtf16(a.message), rowCode(n));
    }
    BB_EXEC->setDefault(true);
    setFixedSize(640, sizeHint().height());
}

QString TF_denpyo_serch_sql::resolvedId(int row) const
{
    // The account has no code field, and other rows may have none either, so the pointer is tested
    // before its text is read. The code is trimmed; the lookups below see no surrounding spaces.
    const QString code = row == Account ? QString() : rowCode(row) ? rowCode(row)->text().trimmed() : QString();
    switch (row) {
    case Vendor:
        return PurchaseLookup::vendorId(code);
    case Account:
        return PurchaseLookup::value(lookupSet_Fdenpyo_serch_sql(&TDM_db_lookup::CDS_T_KAMOKU), u"KAMOKU_NAME"_s, {rowChoice(Account)->currentText()},
                                     u"KAMOKU_ID"_s);
    case SubAccount:
        return byCode_Fdenpyo_serch_sql(&TDM_db_lookup::CDS_T_HOJO_KAMOKU, u"HOJO_KAMOKU_CD"_s, code, u"HOJO_KAMOKU_ID"_s);
    case Item: {
        const auto item = DM_db_shiire ? lineItemByCode(*DM_db_shiire, code) : std::nullopt;
        return item ? item->saimokuId : QString();
    }
    case Customer:
        return byCode_Fdenpyo_serch_sql(&TDM_db_lookup::CDS_T_CUSTMOR, u"CUST_CD"_s, code, u"CUST_ID"_s);
    case Project:
        return byCode_Fdenpyo_serch_sql(&TDM_db_lookup::CDS_T_KOJI, u"KOJI_CD"_s, code, u"KOJI_ID"_s);
    case WorkType: {
        // Calls this method once more for the project, which needs no other row, so the nesting
        // ends there.
        const QString koji = resolvedId(Project);
        if (code.isEmpty() || koji.isEmpty())
            return {};
        return PurchaseLookup::value(lookupSet_Fdenpyo_serch_sql(&TDM_db_lookup::CDS_T_KOSYU), u"KOJI_ID;KOSYU_CD"_s, {koji, code}, u"KOSYU_ID"_s);
    }
    case Place:
        return byCode_Fdenpyo_serch_sql(&TDM_db_lookup::CDS_T_NOHINSAKI, u"NOHINSAKI_CD"_s, code, u"NOHINSAKI_ID"_s);
    // Rows without a master record, such as dates, amounts and the remark, have no ID.
    default:
        return {};
    }
}

Conditions TF_denpyo_serch_sql::conditions() const
{
    const ConditionValues v = values();
    Conditions c;
    // Unticked rows are left out of the result altogether, so a missing key means that the row
    // sets no condition. The key is the row number that the search uses as well.
    for (auto it = v.rows.begin(); it != v.rows.end(); ++it) {
        Condition x;
        x.on = it->on;
        if (!x.on)
            continue;
        const int n = it.key();
        // A choice row without relations carries its choice in place of one.
        x.relation = rowChoice(n) && !rowRelation(n)->count() ? it->code : it->relationText;
        x.text = it->code;
        x.id = resolvedId(n);
        // The remark takes two converted forms along beside the typed text, so that the search can
        // find it in either character width.
        if (n == Remark) {
            x.fullWidth = ShellServices::HANKAKU_TO_ZENKAKU(x.text);
            x.halfWidth = ShellServices::ZENKAKU_TO_HANKAKU(x.text);
        }
        if (n == Month) {
            x.year = v.fields.value(u"VNE_Y"_s).toInt();
            x.month = v.fields.value(u"VNE_M"_s).toInt();
        }
        // The two dates belong to the row but are held as named fields, so they are not in the
        // row's code.
        if (n == NohinDate) {
            x.from = v.fields.value(u"S_DATE"_s).toDate();
            x.to = v.fields.value(u"E_DATE"_s).toDate();
        }
        c.insert(n, x);
    }
    return c;
}
