/*
 * Builds a dialog of conditions for searching stock issues and converts the rows switched on into
 * the search's own condition map. The constructor sets up the rows, their input limits, the
 * default month and the checks made before the search runs. While the user types, lookups turn
 * codes into names. When conditions() is called, resolvedId() turns the same codes into ids. The
 * constants of SlipSearch::Issue number the rows throughout, so they link the widgets, the checks
 * and the resulting map.
 */
#include "Fsyukko_serch_sql.h"

#include "Fdenpyo_serch_sql.h"
#include "PurchaseScreens.h"

#include <controls/ScreenContext.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_shiire.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace SlipSearch::Issue;

TF_syukko_serch_sql* F_syukko_serch_sql = nullptr;

namespace {

ConditionDialog::Declaration declareFsyukko_serch_sql()
{
    ConditionDialog::Declaration d;
    d.form = u"F_syukko_serch_sql"_s;
    d.caption = u"出庫検索条件"_s;
    return d;
}

ClientDataSet* lookupSet_Fsyukko_serch_sql(ClientDataSet* TDM_db_lookup::*member)
{
    // The member pointer is resolved at each call, so the lookups set up in the constructor see
    // the module as it is when they run. Without the module the result is null.
    return DM_db_lookup ? DM_db_lookup->*member : nullptr;
}

QString byCode_Fsyukko_serch_sql(ClientDataSet* TDM_db_lookup::*member, const QString& codeField_Fsyukko_serch_sql, const QString& code, const QString& column)
{
    // An empty code gives an empty result without a lookup.
    return code.isEmpty() ? QString() : PurchaseLookup::value(lookupSet_Fsyukko_serch_sql(member), codeField_Fsyukko_serch_sql, {code}, column);
}

void codeField_Fsyukko_serch_sql(QLineEdit* e)
{
    e->setMaxLength(10);
    e->setAlignment(Qt::AlignHCenter);
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        if (t.toUpper() != t) {
            // setText() puts the cursor at the end, so its position is restored. Typing b between
            // A and C leaves the cursor behind the B of ABC, not behind the C.
            const int at = e->cursorPosition();
            e->setText(t.toUpper());
            e->setCursorPosition(at);
        }
    });
}

bool isNumber_Fsyukko_serch_sql(const QString& text)
{
    // Empty text counts as a number. The C locale makes the decimal sign a point whatever the
    // system's settings.
    const QString t = text.trimmed();
    bool ok = true;
    if (!t.isEmpty())
        QLocale::c().toDouble(t, &ok);
    return ok;
}

const QStringList kTwo_Fsyukko_serch_sql{u"である"_s, u"でない"_s};
const QStringList kFour_Fsyukko_serch_sql{u"以上"_s, u"以下"_s, u"である"_s, u"でない"_s};

}  // namespace

TF_syukko_serch_sql::TF_syukko_serch_sql(QWidget* parent) : ConditionDialog(parent, declareFsyukko_serch_sql())
{
    auto* prompt = new QLabel(u"表示する出庫を絞り込む条件を指定してください。"_s, this);
    prompt->setObjectName(u"L_PROMPT"_s);
    // Position 0 puts the prompt above what the base class has already laid out. The cast relies
    // on that layout being a QVBoxLayout.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, prompt);

    const auto digits = new QRegularExpressionValidator(QRegularExpression(u"[0-9]*"_s), this);
    // This filters characters, not the form of the number: "1.2.3" can be typed, and the check
    // made before the search refuses it.
    const auto numbers = new QRegularExpressionValidator(QRegularExpression(u"[0-9./]*"_s), this);

    dateRangeRow(Date, u"出庫日"_s, u"S_DATE"_s, u"E_DATE"_s, u"出庫日"_s);
    // This row lists equality first, so it does not use the shared list of four relations.
    textRow(No, u"出庫伝票No"_s, 10, imClose, false, {u"である"_s, u"でない"_s, u"以上"_s, u"以下"_s});
    rowCode(No)->setValidator(digits);
    choiceRow(Account, u"科目"_s, {u"材料費"_s, u"外注費"_s, u"労務費"_s, u"経費"_s}, kTwo_Fsyukko_serch_sql);
    row(SubAccount, u"補助科目"_s,
        [](const QString& c) { return byCode_Fsyukko_serch_sql(&TDM_db_lookup::CDS_T_HOJO_KAMOKU, u"HOJO_KAMOKU_CD"_s, c, u"HOJO_KAMOKU_NAME"_s); },
        [this] {
            return PurchaseLookup::pick(PickerKind::HojoKamokuList, rowCode(SubAccount)->text(), u"HOJO_KAMOKU_CD"_s);
        },
        kTwo_Fsyukko_serch_sql);
    row(Item, u"摘要"_s,
        [](const QString& c) {
            const auto item = DM_db_shiire ? SlipSearch::lineItemByCode(*DM_db_shiire, c) : std::nullopt;
            return item ? item->name : QString();
        },
        [this] { return PurchaseLookup::pick(PickerKind::SaimokuList, rowCode(Item)->text(), u"SAIMOKU_CD"_s); }, kTwo_Fsyukko_serch_sql);
    textRow(Quantity, u"数量"_s, 10, imClose, false, kFour_Fsyukko_serch_sql);
    textRow(Unit, u"単位"_s, 20, imOpen, false, kTwo_Fsyukko_serch_sql);
    // Japanese text can take several bytes a character, so the unit is also limited by the byte
    // size of its column.
    limitBytes(Unit, SlipSearch::columnBytes(SlipSearch::Issue::rows(), Unit));
    textRow(UnitPrice, u"単価"_s, 10, imClose, false, kFour_Fsyukko_serch_sql);
    textRow(Amount, u"金額"_s, 10, imClose, false, kFour_Fsyukko_serch_sql);
    for (const int n : {int(Quantity), int(UnitPrice), int(Amount)}) {
        rowCode(n)->setValidator(numbers);
        rowCode(n)->setAlignment(Qt::AlignRight);
    }
    row(Project, u"工事名"_s, [](const QString& c) { return byCode_Fsyukko_serch_sql(&TDM_db_lookup::CDS_T_KOJI, u"KOJI_CD"_s, c, u"KOJI_NAME_S"_s); },
        [this] { return PurchaseLookup::pick(PickerKind::KojiList, rowCode(Project)->text(), u"KOJI_CD"_s); }, kTwo_Fsyukko_serch_sql);
    // Work types are keyed by project id and code together. The project is resolved again at each
    // lookup and each pick, so the result follows the project code entered at that moment.
    row(WorkType, u"工種"_s,
        [this](const QString& c) {
            return PurchaseLookup::value(lookupSet_Fsyukko_serch_sql(&TDM_db_lookup::CDS_T_KOSYU), u"KOJI_ID;KOSYU_CD"_s, {resolvedId(Project), c},
                                         u"KOSYU_NAME"_s);
        },
        [this] {
            return PurchaseLookup::pick(PickerKind::KosyuList, rowCode(WorkType)->text(), u"KOSYU_CD"_s, {}, resolvedId(Project));
        },
        kTwo_Fsyukko_serch_sql);
    row(Place, u"納品先"_s,
        [](const QString& c) { return byCode_Fsyukko_serch_sql(&TDM_db_lookup::CDS_T_NOHINSAKI, u"NOHINSAKI_CD"_s, c, u"NOHINSAKI_NAME"_s); },
        [this] { return PurchaseLookup::pick(PickerKind::NohinsakiList, rowCode(Place)->text(), u"NOHINSAKI_CD"_s); }, kTwo_Fsyukko_serch_sql);
    // These are the rows that hold codes. The unit is free text, so it is not forced into upper
    // case.
    for (const int n : {int(SubAccount), int(Item), int(Project), int(WorkType), int(Place)})
        codeField_Fsyukko_serch_sql(rowCode(n));
    PurchaseLookup::popUpOnF4(rowCode(Unit), [this] { return PurchaseLookup::pickUnit(this); });

    // The defaults: this month, or the sample company's March 2015.
    const QDate month = ScreenContext::sampleData() ? QDate(2015, 3, 1) : QDate::currentDate();
    // The current values are read, given the two dates and written back, so the other conditions
    // keep what the rows set up.
    ConditionValues v = values();
    const QDate first(month.year(), month.month(), 1);
    v.fields.insert(u"S_DATE"_s, first);
    // One month on and one day back gives the month's last day whatever its length: 2015/03/01
    // becomes 2015/04/01, then 2015/03/31.
    v.fields.insert(u"E_DATE"_s, first.addMonths(1).addDays(-1));
    setValues(v);

    // Refuses to run when no row is switched on.
    check([](const ConditionValues& v) {
        for (const auto& r : v.rows)
            if (r.on)
                return true;
        return false;
    }, TF_denpyo_serch_sql::noCondition());
    const struct {
        int row;
        const char16_t* message;
    } amounts[] = {{Quantity, u"数量が不正です。"}, {UnitPrice, u"単価が不正です。"}, {Amount, u"金額が不正です。"}};
    for (const auto& a : amounts) {
        // The row number is copied so that the check, which runs long after this loop, holds its
        // own value. A row that is off passes whatever its text.
        const int n = a.row;
        check([n](const ConditionValues& v) { return !v.rowOn(n) || isNumber_Fsyukko_serch_sql(v.rows.value(n).code); },
              QString::fromUtf16(a.message), rowCode(n));
    }
    BB_EXEC->setDefault(true);
    // The height comes from the size hint, so this has to follow the adding of the rows.
    setFixedSize(640, sizeHint().height());
}

QString TF_syukko_serch_sql::resolvedId(int row) const
{
    // The account is a choice list without a code, so its id is found below by the name shown.
    const QString code = row == Account ? QString() : rowCode(row) ? rowCode(row)->text().trimmed() : QString();
    switch (row) {
    case Account:
        return PurchaseLookup::value(lookupSet_Fsyukko_serch_sql(&TDM_db_lookup::CDS_T_KAMOKU), u"KAMOKU_NAME"_s, {rowChoice(Account)->currentText()},
                                     u"KAMOKU_ID"_s);
    case SubAccount:
        return byCode_Fsyukko_serch_sql(&TDM_db_lookup::CDS_T_HOJO_KAMOKU, u"HOJO_KAMOKU_CD"_s, code, u"HOJO_KAMOKU_ID"_s);
    case Item: {
        const auto item = DM_db_shiire ? SlipSearch::lineItemByCode(*DM_db_shiire, code) : std::nullopt;
        return item ? item->saimokuId : QString();
    }
    case Project:
        return byCode_Fsyukko_serch_sql(&TDM_db_lookup::CDS_T_KOJI, u"KOJI_CD"_s, code, u"KOJI_ID"_s);
    case WorkType: {
        // The project's id is half of the work type's key; if either half is missing there is no
        // id to look up.
        const QString koji = resolvedId(Project);
        if (code.isEmpty() || koji.isEmpty())
            return {};
        return PurchaseLookup::value(lookupSet_Fsyukko_serch_sql(&TDM_db_lookup::CDS_T_KOSYU), u"KOJI_ID;KOSYU_CD"_s, {koji, code}, u"KOSYU_ID"_s);
    }
    case Place:
        return byCode_Fsyukko_serch_sql(&TDM_db_lookup::CDS_T_NOHINSAKI, u"NOHINSAKI_CD"_s, code, u"NOHINSAKI_ID"_s);
    default:
        // Rows such as dates, quantities and amounts have no id and are searched by their own
        // values.
        return {};
    }
}

SlipSearch::Conditions TF_syukko_serch_sql::conditions() const
{
    const ConditionValues v = values();
    SlipSearch::Conditions c;
    for (auto it = v.rows.begin(); it != v.rows.end(); ++it) {
        // Rows that are off are left out of the map instead of being entered as off.
        if (!it->on)
            continue;
        SlipSearch::Condition x;
        x.on = true;
        const int n = it.key();
        x.relation = it->relationText;
        x.text = it->code;
        x.id = resolvedId(n);
        // The date row keeps its two ends in named fields, not in its code, so they are copied
        // separately.
        if (n == Date) {
            x.from = v.fields.value(u"S_DATE"_s).toDate();
            x.to = v.fields.value(u"E_DATE"_s).toDate();
        }
        c.insert(n, x);
    }
    return c;
}
