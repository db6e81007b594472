// Main data module, code entry: ids shown as the codes of their records, typed codes resolved to
// records (resolveCode), upper-cased code columns and the in-memory code fields of the masters.
#include "CodeEntry.h"
#include "CostAccounts.h"
#include "DMdb_m.h"
#include "DMdb_m_parts.h"
#include "ProjectLists.h"
#include "SearchText.h"

#include <sql/Query.h>

using namespace Qt::StringLiterals;
using namespace dmparts;

namespace {

// A kind of record typed by code. Its picker list as far as its first row matters: the rows with an
// id whose search columns contain the text, in the list's order; and, for the reference fields that
// hold its id, the lookup dataset that shows the code. Every part is a constant of this file.
struct CodeKind {
    PickerKind kind;
    const char* from;
    const char* id;
    const char* code;
    QStringList search;
    const char* condition;  // fixed condition of the list, or empty
    const char* order;
    ClientDataSet* TDM_db_lookup::*lookup = nullptr;
    // The scope's narrowing of the list: a condition appended to the statement, its values bound.
    void (*narrow)(const PickerScope& scope, QString& sqlText, QVariantMap& params) = nullptr;
    // Codes stored as typed (receipt kinds): the typed code matches whatever its case.
    bool caseless = false;
};

const CodeKind& kindOf(PickerKind kind)
{
    static const CodeKind kinds[] = {
        {PickerKind::JyutyuKubunList, "T_JYUTYU_KUBUN", "JYUTYU_KUBUN_ID", "JYUTYU_KUBUN_CD",
         {u"JYUTYU_KUBUN_CD"_s, u"JYUTYU_KUBUN"_s}, "", "JYUTYU_KUBUN_CD", &TDM_db_lookup::CDS_T_JYUTYU_KUBUN},
        {PickerKind::KKubunList, "T_KEIYAKU_KUBUN", "K_KUBUN_ID", "K_KUBUN_CD", {u"K_KUBUN_CD"_s, u"K_KUBUN"_s}, "",
         "K_KUBUN_CD", &TDM_db_lookup::CDS_T_KEIYAKU_KUBUN},
        {PickerKind::CSyozokuList, "T_C_SYOZOKU", "SYOZOKU_ID", "SYOZOKU_CD", {u"SYOZOKU_CD"_s, u"SYOZOKU_NAME"_s}, "",
         "SYOZOKU_CD", &TDM_db_lookup::CDS_T_C_SYOZOKU},
        {PickerKind::GSyozokuList, "T_G_SYOZOKU", "SYOZOKU_ID", "SYOZOKU_CD", {u"SYOZOKU_CD"_s, u"SYOZOKU_NAME"_s}, "",
         "SYOZOKU_CD", &TDM_db_lookup::CDS_T_G_SYOZOKU},
        {PickerKind::CustList, "T_CUSTMOR", "CUST_ID", "CUST_CD", {u"CUST_CD"_s, u"CUST_NAME_S"_s, u"CUST_NAME_KANA"_s}, "",
         "CUST_CD", &TDM_db_lookup::CDS_T_CUSTMOR},
        {PickerKind::ShikiList, "T_SHIKI", "SHIKI_ID", "SHIKI_CD", {u"SHIKI_CD"_s}, "", "SHIKI_CD", &TDM_db_lookup::CDS_T_SHIKI},
        {PickerKind::HojoKamokuList, "T_HOJO_KAMOKU", "HOJO_KAMOKU_ID", "HOJO_KAMOKU_CD",
         {u"HOJO_KAMOKU_CD"_s, u"HOJO_KAMOKU_NAME"_s}, "", "KAMOKU_ID, HOJO_KAMOKU_CD", &TDM_db_lookup::CDS_T_HOJO_KAMOKU},
        {PickerKind::GyosyaList, "T_GYOSYA", "GYOSYA_ID", "GYOSYA_CD", {u"GYOSYA_CD"_s, u"GYOSYA_NAME_S"_s, u"GYOSYA_NAME_KANA"_s},
         "GYOSYA_CD <> '-1' AND TAISYOKU IS NULL", "GYOSYA_CD", &TDM_db_lookup::CDS_T_GYOSYA,
         [](const PickerScope& scope, QString& sqlText, QVariantMap&) {
             // The person fields of a project take employees, a budget line a vendor.
             if (scope.partners == PickerScope::Partners::Employees)
                 sqlText += u"AND SYAIN_FLG = '1' "_s;
             else if (scope.partners == PickerScope::Partners::OrderVendors || scope.partners == PickerScope::Partners::Suppliers)
                 sqlText += u"AND SYAIN_FLG = '0' "_s;
         }},
        {PickerKind::UkeoiList, "T_KEIYAKU U INNER JOIN T_KEIYAKU_KUBUN B ON B.K_KUBUN_ID = U.K_KUBUN_ID", "U.K_ID", "U.K_CD",
         {u"U.K_CD"_s, u"U.K_NAME"_s}, "", "B.K_KUBUN_CD, U.K_CD", nullptr,
         [](const PickerScope& scope, QString& sqlText, QVariantMap& params) {
             sqlText += u"AND U.KOJI_ID = :KOJI_ID "_s;  // the contracts of the work type's own project
             params.insert(u"KOJI_ID"_s, scope.kojiId);
         }},
        {PickerKind::SaimokuList,
         "T_SAIMOKU LEFT OUTER JOIN T_HOJO_KAMOKU ON T_HOJO_KAMOKU.HOJO_KAMOKU_ID = T_SAIMOKU.HOJO_KAMOKU_ID",
         "T_SAIMOKU.SAIMOKU_ID", "T_SAIMOKU.SAIMOKU_CD", {u"T_SAIMOKU.SAIMOKU_CD"_s, u"T_SAIMOKU.SAIMOKU_NAME"_s}, "",
         "T_SAIMOKU.KAMOKU_ID, T_HOJO_KAMOKU.HOJO_KAMOKU_CD, T_SAIMOKU.SAIMOKU_CD", nullptr,
         [](const PickerScope& scope, QString& sqlText, QVariantMap&) {
             if (const QString mode = CostAccounts::listCondition(PickerScope::callerText(scope.caller), QString()); !mode.isEmpty())
                 sqlText += u"AND "_s + mode + u' ';
         }},
        {PickerKind::HinmeiList1, "T_HINMEI", "HIN_ID", "HIN_CD", {u"HIN_CD"_s}, "", "HIN_CD", nullptr,
         [](const PickerScope& scope, QString& sqlText, QVariantMap& params) {
             if (!scope.lineItemId.isEmpty()) {  // the parts of one line item
                 sqlText += u"AND SAIMOKU_ID = :SAIMOKU_ID "_s;
                 params.insert(u"SAIMOKU_ID"_s, scope.lineItemId);
             }
         }},
        {PickerKind::NohinsakiList, "T_NOHINSAKI", "NOHINSAKI_ID", "NOHINSAKI_CD",
         {u"NOHINSAKI_CD"_s, u"NOHINSAKI_NAME"_s, u"NOHINSAKI_NAME_KANA"_s}, "", "NOHINSAKI_CD", &TDM_db_lookup::CDS_T_NOHINSAKI},
        {PickerKind::ZaishitsuList, "T_ZAISHITSU", "ZAI_ID", "ZAI_CD", {u"ZAI_CD"_s, u"ZAI_NAME"_s}, "", "ZAI_CD",
         &TDM_db_lookup::CDS_T_ZAISHITSU},
        {PickerKind::KosyuList, "T_KOSYU", "KOSYU_ID", "KOSYU_CD", {u"KOSYU_CD"_s, u"KOSYU_NAME"_s}, "KOJI_ID = :KOJI_ID",
         "KOSYU_CD", nullptr,
         [](const PickerScope& scope, QString&, QVariantMap& params) { params.insert(u"KOJI_ID"_s, scope.kojiId); }},
        {PickerKind::NyukinKubunList, "T_NYUKIN_KUBUN", "N_KUBUN_ID", "N_KUBUN_CD", {u"UPPER(N_KUBUN_CD)"_s, u"UPPER(N_KUBUN)"_s},
         "", "N_KUBUN_CD", &TDM_db_lookup::CDS_T_NYUKIN_KUBUN, nullptr, true},
    };
    for (const CodeKind& k : kinds)
        if (k.kind == kind)
            return k;
    throw std::logic_error("no typed code for this kind of record");
}

// Empty text clears the field, a found code stores value, anything else asks for the picker.
void store(Field& field, const CodeResolution& r, const QVariant& value, const CodePickRequest& request)
{
    switch (r.status) {
    case CodeResolution::Status::Empty:
        field.clear();
        return;
    case CodeResolution::Status::Found:
        field.setValue(value);
        return;
    case CodeResolution::Status::NeedsPicker:
        break;
    }
    throw request;
}

// The code is taken when the first row of the list has exactly that code.
CodeResolution firstRow(sql::Query& q, CodeResolution r, const QString& codeColumn, const QString& idColumn,
                        bool caseless = false)
{
    q.open();
    if (q.next() && q.value(codeColumn).toString().compare(r.code, caseless ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0) {
        r.status = CodeResolution::Status::Found;
        r.id = q.value(idColumn);
    } else {
        r.status = CodeResolution::Status::NeedsPicker;
    }
    q.close();
    return r;
}

}  // namespace

// A project code is taken when the first row of the picker's list for it (the reserved projects the
// caller lists first, then the projects by code) has exactly that code. The picker's folder and
// progress filters do not apply to a typed code.
CodeResolution TDM_db_m::resolveProjectCode(CodeResolution r, const PickerScope& scope)
{
    ProjectLists::PickerFilter filter = ProjectLists::filterOf(scope);
    filter.text = r.code;
    const ListStatement s = ProjectLists::pickerList(filter);
    sql::Query q(SQLC_DB, s.text);
    for (auto it = s.params.cbegin(); it != s.params.cend(); ++it)
        q.setParam(it.key(), it.value());
    return firstRow(q, r, u"KOJI_CD"_s, u"KOJI_ID"_s);
}

CodeResolution TDM_db_m::resolveCode(PickerKind kind, const QString& text, const PickerScope& scope)
{
    CodeResolution r;
    r.code = upperCode(text);
    if (r.code.isEmpty())
        return r;
    SearchText::check(r.code);
    if (kind == PickerKind::KojiList)
        return resolveProjectCode(r, scope);
    const CodeKind& src = kindOf(kind);
    QString sqlText = u"SELECT FIRST 1 %1 AS ID, %2 AS CD FROM %3 WHERE %1 IS NOT NULL "_s.arg(name(src.id), name(src.code), name(src.from));
    if (*src.condition)
        sqlText += u"AND "_s + name(src.condition) + u' ';
    QVariantMap params;
    if (src.narrow)
        src.narrow(scope, sqlText, params);
    QStringList terms;
    for (int i = 0; i < src.search.size(); ++i) {
        const QString p = u"S%1"_s.arg(i + 1);
        terms << SearchText::like(src.search.at(i), p);
        params.insert(p, SearchText::containsPattern(r.code));
    }
    sqlText += u"AND ("_s + terms.join(u" OR "_s) + u") ORDER BY "_s + name(src.order);

    sql::Query q(SQLC_DB, sqlText);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.setParam(it.key(), it.value());
    return firstRow(q, r, u"CD"_s, u"ID"_s, src.caseless);
}

namespace {

CodePickRequest pickRequest(PickerKind kind, const CodeResolution& r, Field& field, const PickerScope& scope)
{
    CodePickRequest request;
    request.kind = kind;
    request.code = r.code;
    request.scope = scope;
    request.field = &field;
    return request;
}

}  // namespace

void TDM_db_m::enterReference(Field& field, const QString& text, PickerKind kind, const PickerScope& scope)
{
    const CodeResolution r = resolveCode(kind, text, scope);
    store(field, r, r.id, pickRequest(kind, r, field, scope));
}

void TDM_db_m::enterCode(Field& field, const QString& text, PickerKind kind, const QString& codeColumn, const PickerScope& scope)
{
    const CodeResolution r = resolveCode(kind, text, scope);
    CodePickRequest request = pickRequest(kind, r, field, scope);
    request.storeColumn = codeColumn;
    request.dropWhilePickerOpen = true;  // a code typed into another cell while the picker is open
    store(field, r, r.code, request);
}

QString TDM_db_m::referenceText(const Field& field, PickerKind kind) const
{
    const CodeKind& k = kindOf(kind);
    const QString id = field.asString();
    if (id.isEmpty() || !k.lookup)
        return {};
    return lookupValue(k.lookup, k.id, id, k.code).toString();
}

void TDM_db_m::AnsiUpperCase_CD(Field& field, const QString& text)
{
    if (text.isEmpty())
        field.clear();
    else
        field.setValue(upperCode(text));
}

QString TDM_db_m::GYOSYA_IDGetText(const Field& field) const
{
    return referenceText(field, PickerKind::GyosyaList);
}

void TDM_db_m::GYOSYA_IDSetText(Field& field, const QString& text)
{
    // A budget line names a vendor; the person fields of a project name employees.
    const bool vendor = &field.dataSet() == CDS_KOSYU_YOSAN;
    enterReference(field, text, PickerKind::GyosyaList, {.partners = vendor ? PickerScope::Partners::OrderVendors : PickerScope::Partners::Employees});
}

QString TDM_db_m::CDS_KOSYUK_IDGetText(const Field& field) const
{
    if (field.asString().isEmpty())
        return {};
    const Field* code = field.dataSet().field(u"K_CD"_s);
    return code ? code->asString() : QString();
}

void TDM_db_m::CDS_KOSYUK_IDSetText(Field& field, const QString& text)
{
    const PickerScope scope{.kojiId = textOf(field.dataSet(), "KOJI_ID")};
    const CodeResolution r = resolveCode(PickerKind::UkeoiList, text, scope);
    // only the contracts of the work type's own project are offered
    CodePickRequest request = pickRequest(PickerKind::UkeoiList, r, field, scope);
    request.storeColumn = u"K_ID"_s;
    store(field, r, r.id, request);
}

void TDM_db_m::SAIMOKU_CDSetText(Field& field, const QString& text)
{
    // The cost-item picker opened from a code field offers what the part registration may use.
    enterCode(field, text, PickerKind::SaimokuList, u"SAIMOKU_CD"_s, {.caller = PickerScope::CostCaller::PartsMaster});
}

void TDM_db_m::HIN_CDSetText(Field& field, const QString& text)
{
    enterCode(field, text, PickerKind::HinmeiList1, u"HIN_CD"_s);
}
