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

// A master that a reference field points to, as its lookup dataset shows it (id to code).
struct Reference {
    ClientDataSet* TDM_db_lookup::*lookup;
    const char* id;
    const char* code;
};

const Reference kJyutyuKubun{&TDM_db_lookup::CDS_T_JYUTYU_KUBUN, "JYUTYU_KUBUN_ID", "JYUTYU_KUBUN_CD"};
const Reference kKKubun{&TDM_db_lookup::CDS_T_KEIYAKU_KUBUN, "K_KUBUN_ID", "K_KUBUN_CD"};
const Reference kCSyozoku{&TDM_db_lookup::CDS_T_C_SYOZOKU, "SYOZOKU_ID", "SYOZOKU_CD"};
const Reference kGSyozoku{&TDM_db_lookup::CDS_T_G_SYOZOKU, "SYOZOKU_ID", "SYOZOKU_CD"};
const Reference kCust{&TDM_db_lookup::CDS_T_CUSTMOR, "CUST_ID", "CUST_CD"};
const Reference kShiki{&TDM_db_lookup::CDS_T_SHIKI, "SHIKI_ID", "SHIKI_CD"};
const Reference kHojoKamoku{&TDM_db_lookup::CDS_T_HOJO_KAMOKU, "HOJO_KAMOKU_ID", "HOJO_KAMOKU_CD"};
const Reference kGyosya{&TDM_db_lookup::CDS_T_GYOSYA, "GYOSYA_ID", "GYOSYA_CD"};

QString referenceCode(const Field& field, const Reference& ref)
{
    const QString id = field.asString();
    if (id.isEmpty())
        return {};
    return lookupValue(ref.lookup, ref.id, id, ref.code).toString();
}

// The picker list of a kind as far as its first row matters: the rows with an id whose search
// columns contain the text, in the list's order. Every part is a constant of this file.
struct CodeSource {
    const char* from;
    const char* id;
    const char* code;
    QStringList search;
    const char* condition;  // fixed condition of the list, or empty
    const char* order;
};

const CodeSource& sourceOf(PickerKind kind)
{
    static const CodeSource kJyutyu{"T_JYUTYU_KUBUN", "JYUTYU_KUBUN_ID", "JYUTYU_KUBUN_CD", {u"JYUTYU_KUBUN_CD"_s, u"JYUTYU_KUBUN"_s}, "", "JYUTYU_KUBUN_CD"};
    static const CodeSource kKKubunSrc{"T_KEIYAKU_KUBUN", "K_KUBUN_ID", "K_KUBUN_CD", {u"K_KUBUN_CD"_s, u"K_KUBUN"_s}, "", "K_KUBUN_CD"};
    static const CodeSource kCSyo{"T_C_SYOZOKU", "SYOZOKU_ID", "SYOZOKU_CD", {u"SYOZOKU_CD"_s, u"SYOZOKU_NAME"_s}, "", "SYOZOKU_CD"};
    static const CodeSource kGSyo{"T_G_SYOZOKU", "SYOZOKU_ID", "SYOZOKU_CD", {u"SYOZOKU_CD"_s, u"SYOZOKU_NAME"_s}, "", "SYOZOKU_CD"};
    static const CodeSource kCustSrc{"T_CUSTMOR", "CUST_ID", "CUST_CD", {u"CUST_CD"_s, u"CUST_NAME_S"_s, u"CUST_NAME_KANA"_s}, "", "CUST_CD"};
    static const CodeSource kShikiSrc{"T_SHIKI", "SHIKI_ID", "SHIKI_CD", {u"SHIKI_CD"_s}, "", "SHIKI_CD"};
    static const CodeSource kHojo{"T_HOJO_KAMOKU", "HOJO_KAMOKU_ID", "HOJO_KAMOKU_CD", {u"HOJO_KAMOKU_CD"_s, u"HOJO_KAMOKU_NAME"_s}, "",
                                  "KAMOKU_ID, HOJO_KAMOKU_CD"};
    static const CodeSource kGyosyaSrc{"T_GYOSYA", "GYOSYA_ID", "GYOSYA_CD", {u"GYOSYA_CD"_s, u"GYOSYA_NAME_S"_s, u"GYOSYA_NAME_KANA"_s},
                                       "GYOSYA_CD <> '-1' AND TAISYOKU IS NULL", "GYOSYA_CD"};
    static const CodeSource kUkeoi{"T_KEIYAKU U INNER JOIN T_KEIYAKU_KUBUN B ON B.K_KUBUN_ID = U.K_KUBUN_ID", "U.K_ID", "U.K_CD",
                                   {u"U.K_CD"_s, u"U.K_NAME"_s}, "", "B.K_KUBUN_CD, U.K_CD"};
    static const CodeSource kSaimoku{"T_SAIMOKU LEFT OUTER JOIN T_HOJO_KAMOKU ON T_HOJO_KAMOKU.HOJO_KAMOKU_ID = T_SAIMOKU.HOJO_KAMOKU_ID",
                                     "T_SAIMOKU.SAIMOKU_ID", "T_SAIMOKU.SAIMOKU_CD",
                                     {u"T_SAIMOKU.SAIMOKU_CD"_s, u"T_SAIMOKU.SAIMOKU_NAME"_s}, "",
                                     "T_SAIMOKU.KAMOKU_ID, T_HOJO_KAMOKU.HOJO_KAMOKU_CD, T_SAIMOKU.SAIMOKU_CD"};
    static const CodeSource kHinmei{"T_HINMEI", "HIN_ID", "HIN_CD", {u"HIN_CD"_s}, "", "HIN_CD"};
    static const CodeSource kZai{"T_ZAISHITSU", "ZAI_ID", "ZAI_CD", {u"ZAI_CD"_s, u"ZAI_NAME"_s}, "", "ZAI_CD"};
    static const CodeSource kKosyu{"T_KOSYU", "KOSYU_ID", "KOSYU_CD", {u"KOSYU_CD"_s, u"KOSYU_NAME"_s}, "KOJI_ID = :KOJI_ID", "KOSYU_CD"};
    static const CodeSource kNohinsaki{"T_NOHINSAKI", "NOHINSAKI_ID", "NOHINSAKI_CD",
                                       {u"NOHINSAKI_CD"_s, u"NOHINSAKI_NAME"_s, u"NOHINSAKI_NAME_KANA"_s}, "", "NOHINSAKI_CD"};
    switch (kind) {
    case PickerKind::JyutyuKubunList: return kJyutyu;
    case PickerKind::KKubunList: return kKKubunSrc;
    case PickerKind::CSyozokuList: return kCSyo;
    case PickerKind::GSyozokuList: return kGSyo;
    case PickerKind::CustList: return kCustSrc;
    case PickerKind::ShikiList: return kShikiSrc;
    case PickerKind::HojoKamokuList: return kHojo;
    case PickerKind::GyosyaList: return kGyosyaSrc;
    case PickerKind::UkeoiList: return kUkeoi;
    case PickerKind::SaimokuList: return kSaimoku;
    case PickerKind::HinmeiList1: return kHinmei;
    case PickerKind::NohinsakiList: return kNohinsaki;
    case PickerKind::ZaishitsuList: return kZai;
    case PickerKind::KosyuList: return kKosyu;
    case PickerKind::BikouList:
    case PickerKind::KojiList:
    case PickerKind::UketeList:
        break;
    }
    throw std::logic_error("no typed code for this kind of record");
}

}  // namespace

// A project code is taken when the first row of the picker's list for it (the reserved projects the
// caller lists first, then the projects by code) has exactly that code. The picker's folder and
// progress filters do not apply to a typed code.
CodeResolution TDM_db_m::resolveProjectCode(CodeResolution r, const QString& scope)
{
    ProjectLists::PickerFilter filter = ProjectLists::filterOfScope(scope);
    filter.text = r.code;
    const ListStatement s = ProjectLists::pickerList(filter);
    sql::Query q(SQLC_DB, s.text);
    for (auto it = s.params.cbegin(); it != s.params.cend(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
    if (q.next() && q.value(u"KOJI_CD"_s).toString() == r.code) {
        r.status = CodeResolution::Status::Found;
        r.id = q.value(u"KOJI_ID"_s);
    } else {
        r.status = CodeResolution::Status::NeedsPicker;
    }
    q.close();
    return r;
}

CodeResolution TDM_db_m::resolveCode(PickerKind kind, const QString& text, const QString& scope)
{
    CodeResolution r;
    r.code = upperCode(text);
    if (r.code.isEmpty())
        return r;
    SearchText::check(r.code);
    if (kind == PickerKind::KojiList)
        return resolveProjectCode(r, scope);
    const CodeSource& src = sourceOf(kind);
    QString sqlText = u"SELECT FIRST 1 %1 AS ID, %2 AS CD FROM %3 WHERE %1 IS NOT NULL "_s.arg(name(src.id), name(src.code), name(src.from));
    if (*src.condition)
        sqlText += u"AND "_s + name(src.condition) + u' ';
    QVariantMap params;
    switch (kind) {
    case PickerKind::GyosyaList:
        // The person fields of a project take employees, a budget line a vendor.
        if (scope == u"社員")
            sqlText += u"AND SYAIN_FLG = '1' "_s;
        else if (scope == u"発注先" || scope == u"仕入")
            sqlText += u"AND SYAIN_FLG = '0' "_s;
        break;
    case PickerKind::SaimokuList:
        if (const QString mode = CostAccounts::listCondition(scope, QString()); !mode.isEmpty())
            sqlText += u"AND "_s + mode + u' ';
        break;
    case PickerKind::UkeoiList:
        sqlText += u"AND U.KOJI_ID = :KOJI_ID "_s;  // the contracts of the work type's own project
        params.insert(u"KOJI_ID"_s, scope);
        break;
    case PickerKind::KosyuList:
        params.insert(u"KOJI_ID"_s, scope);
        break;
    case PickerKind::HinmeiList1:
        if (!scope.isEmpty()) {  // the parts of one line item
            sqlText += u"AND SAIMOKU_ID = :SAIMOKU_ID "_s;
            params.insert(u"SAIMOKU_ID"_s, scope);
        }
        break;
    default:
        break;
    }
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
    q.open();
    const bool first = q.next();
    if (first && q.value(u"CD"_s).toString() == r.code) {
        r.status = CodeResolution::Status::Found;
        r.id = q.value(u"ID"_s);
    } else {
        r.status = CodeResolution::Status::NeedsPicker;
    }
    q.close();
    return r;
}

namespace {

CodePickRequest pickRequest(PickerKind kind, const CodeResolution& r, Field& field, const QString& scope)
{
    CodePickRequest request;
    request.kind = kind;
    request.code = r.code;
    if (kind == PickerKind::KosyuList || kind == PickerKind::UkeoiList)
        request.kojiId = scope;
    else
        request.listMode = scope;
    request.field = &field;
    return request;
}

}  // namespace

void TDM_db_m::enterReference(Field& field, const QString& text, PickerKind kind, const QString& scope)
{
    const CodeResolution r = resolveCode(kind, text, scope);
    switch (r.status) {
    case CodeResolution::Status::Empty:
        field.clear();
        return;
    case CodeResolution::Status::Found:
        field.setValue(r.id);
        return;
    case CodeResolution::Status::NeedsPicker:
        break;
    }
    throw pickRequest(kind, r, field, scope);
}

void TDM_db_m::enterCode(Field& field, const QString& text, PickerKind kind, const QString& codeColumn, const QString& scope)
{
    const CodeResolution r = resolveCode(kind, text, scope);
    switch (r.status) {
    case CodeResolution::Status::Empty:
        field.clear();
        return;
    case CodeResolution::Status::Found:
        field.setValue(r.code);
        return;
    case CodeResolution::Status::NeedsPicker:
        break;
    }
    CodePickRequest request = pickRequest(kind, r, field, scope);
    request.storeColumn = codeColumn;
    request.dropWhilePickerOpen = true;  // a code typed into another cell while the picker is open
    throw request;
}

void TDM_db_m::AnsiUpperCase_CD(Field& field, const QString& text)
{
    if (text.isEmpty())
        field.clear();
    else
        field.setValue(upperCode(text));
}

QString TDM_db_m::JYUTYU_KUBUN_IDGetText(const Field& field) const
{
    return referenceCode(field, kJyutyuKubun);
}

void TDM_db_m::JYUTYU_KUBUN_IDSetText(Field& field, const QString& text)
{
    enterReference(field, text, PickerKind::JyutyuKubunList);
}

QString TDM_db_m::K_KUBUN_IDGetText(const Field& field) const
{
    return referenceCode(field, kKKubun);
}

void TDM_db_m::K_KUBUN_IDSetText(Field& field, const QString& text)
{
    enterReference(field, text, PickerKind::KKubunList);
}

QString TDM_db_m::C_SYOZOKU_IDGetText(const Field& field) const
{
    return referenceCode(field, kCSyozoku);
}

void TDM_db_m::C_SYOZOKU_IDSetText(Field& field, const QString& text)
{
    enterReference(field, text, PickerKind::CSyozokuList);
}

QString TDM_db_m::G_SYOZOKU_IDGetText(const Field& field) const
{
    return referenceCode(field, kGSyozoku);
}

void TDM_db_m::G_SYOZOKU_IDSetText(Field& field, const QString& text)
{
    enterReference(field, text, PickerKind::GSyozokuList);
}

QString TDM_db_m::CUST_IDGetText(const Field& field) const
{
    return referenceCode(field, kCust);
}

void TDM_db_m::CUST_IDSetText(Field& field, const QString& text)
{
    enterReference(field, text, PickerKind::CustList);
}

QString TDM_db_m::CDS_HINMEISHIKI_IDGetText(const Field& field) const
{
    return referenceCode(field, kShiki);
}

void TDM_db_m::CDS_HINMEISHIKI_IDSetText(Field& field, const QString& text)
{
    enterReference(field, text, PickerKind::ShikiList);
}

QString TDM_db_m::CDS_SAIMOKUHOJO_KAMOKU_IDGetText(const Field& field) const
{
    return referenceCode(field, kHojoKamoku);
}

void TDM_db_m::CDS_SAIMOKUHOJO_KAMOKU_IDSetText(Field& field, const QString& text)
{
    enterReference(field, text, PickerKind::HojoKamokuList);
}

QString TDM_db_m::GYOSYA_IDGetText(const Field& field) const
{
    return referenceCode(field, kGyosya);
}

void TDM_db_m::GYOSYA_IDSetText(Field& field, const QString& text)
{
    // A budget line names a vendor; the person fields of a project name employees.
    const bool vendor = &field.dataSet() == CDS_KOSYU_YOSAN;
    enterReference(field, text, PickerKind::GyosyaList, vendor ? u"発注先"_s : u"社員"_s);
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
    const QString kojiId = textOf(field.dataSet(), "KOJI_ID");
    const CodeResolution r = resolveCode(PickerKind::UkeoiList, text, kojiId);
    switch (r.status) {
    case CodeResolution::Status::Empty:
        field.clear();
        return;
    case CodeResolution::Status::Found:
        field.setValue(r.id);
        return;
    case CodeResolution::Status::NeedsPicker:
        break;
    }
    CodePickRequest request;
    request.kind = PickerKind::UkeoiList;
    request.code = r.code;
    request.kojiId = kojiId;  // only the contracts of the work type's own project are offered
    request.field = &field;
    request.storeColumn = u"K_ID"_s;
    throw request;
}

void TDM_db_m::SAIMOKU_CDSetText(Field& field, const QString& text)
{
    // The cost-item picker opened from a code field offers what the part registration may use.
    enterCode(field, text, PickerKind::SaimokuList, u"SAIMOKU_CD"_s, u"部材登録"_s);
}

void TDM_db_m::HIN_CDSetText(Field& field, const QString& text)
{
    enterCode(field, text, PickerKind::HinmeiList1, u"HIN_CD"_s);
}
