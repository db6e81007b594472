#include "InvoiceForms.h"

#include "SalesSlips.h"

#include <controls/MessageBox.h>
#include <controls/PickerRegistry.h>
#include <controls/Rights.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_uriage.h>
#include <data/InvoiceEntry.h>
#include <data/ProjectLists.h>
#include <dataset/ClientDataSet.h>

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace InvoiceForms {

namespace {

void edit(ClientDataSet& h)
{
    if (h.state() == ClientDataSet::State::Browse)
        h.edit();
}

}  // namespace

void startNew(ClientDataSet& h, const QString& custId, const QString& kojiId, const QString& kId, const QString& sKubun)
{
    if (!h.isActive() || h.isEmpty())
        return;
    edit(h);
    const ClientDataSet* company = DM_db_lookup ? DM_db_lookup->CDS_T_KAISYA : nullptr;
    auto companyValue = [company](const char* name) {
        return company && company->isActive() && !company->isEmpty() ? company->fieldByName(QString::fromLatin1(name)).value()
                                                                      : QVariant();
    };
    // The reserved row is bare: it starts at the company's rate, which the presets keep.
    if (h.fieldByName(u"TAX_RITSU"_s).isNull())
        h.fieldByName(u"TAX_RITSU"_s).setValue(companyValue("TAX_RITSU"));
    for (const auto& [field, value] : {std::pair{u"CUST_ID"_s, custId}, {u"KOJI_ID"_s, kojiId}, {u"K_ID"_s, kId}})
        if (!value.isEmpty())
            h.fieldByName(field).setValue(value);
    h.fieldByName(u"SEIKYU_DATE"_s).setValue(QDateTime(QDate::currentDate(), QTime(0, 0)));
    if (!sKubun.isEmpty())
        h.fieldByName(u"S_KUBUN"_s).setValue(sKubun);
    h.fieldByName(u"KAISYA_NAME"_s).setValue(companyValue("KAISYA_NAME"));
    h.fieldByName(u"JISYA_DATA"_s).setValue(companyValue("SEIKYU_JISYA_DATA"));
    h.fieldByName(u"BIKOU1"_s).setValue(companyValue("SEIKYU_BIKOU"));
}

bool pickParty(ClientDataSet& h, Party party)
{
    auto text = [&h](const QString& field) { return h.fieldByName(field).asString(); };
    std::unique_ptr<Picker> picker;
    PickerRegistry& pickers = PickerRegistry::instance();
    switch (party) {
    case Party::Customer:
        picker = pickers.pick(PickerKind::CustList, text(u"CUST_CD"_s));
        break;
    case Party::Project:
        picker = pickers.pick(PickerKind::KojiList, text(u"KOJI_CD"_s), {.custId = text(u"CUST_ID"_s), .progress = PickerScope::Progress::InProgress});
        break;
    case Party::Contract:
        picker = pickers.pick(PickerKind::UkeoiList, text(u"K_CD"_s), {.kojiId = text(u"KOJI_ID"_s)});
        break;
    }
    if (!picker)
        return false;
    auto chosen = [&picker](const QString& column) {
        const QString v = picker->chosenValue(column).toString();
        return v.isEmpty() ? QVariant() : QVariant(v);
    };
    QList<std::pair<QString, QVariant>> values{{u"CUST_ID"_s, chosen(u"CUST_ID"_s)}};
    if (party != Party::Customer)
        values.append({u"KOJI_ID"_s, chosen(u"KOJI_ID"_s)});
    if (party == Party::Contract)
        values.append({u"K_ID"_s, chosen(u"K_ID"_s)});
    // A choice on an empty list chooses nothing.
    if (values.last().second.isNull())
        return false;
    // The user's choice: a contract brings its rate.
    TDM_db_uriage::UserChange user(*DM_db_uriage);
    edit(h);
    for (const auto& [field, value] : values)
        h.fieldByName(field).setValue(value);
    return true;
}

bool headerCheck(QWidget* dialog, ClientDataSet& h, const HeaderFields& w, const std::function<void()>& refresh)
{
    auto fail = [dialog](const QString& text, QWidget* field) {
        Msg::warn(text, field, dialog);
        return false;
    };
    // A record deleted since it was chosen is emptied, so that it is asked for again.
    auto drop = [&](const QString& field, bool (*exists)(const QString&)) {
        Field& f = h.fieldByName(field);
        if (f.isNull() || exists(f.asString()))
            return;
        edit(h);
        f.clear();
        h.post();
        if (refresh)
            refresh();
    };
    if (h.fieldByName(u"SEIKYU_DATE"_s).isNull())
        return fail(u"請求日を入力してください。"_s, w.date);
    drop(u"CUST_ID"_s, &InvoiceEntry::customerExists);
    if (h.fieldByName(u"CUST_NAME_S"_s).isNull() || h.fieldByName(u"CUST_ID"_s).isNull())
        return fail(u"顧客を選択してください。"_s, w.customer);
    drop(u"KOJI_ID"_s, &InvoiceEntry::projectExists);
    if (h.fieldByName(u"KOJI_NAME_S"_s).isNull() || h.fieldByName(u"KOJI_ID"_s).isNull())
        return fail(u"工事名を選択してください。"_s, w.project);
    drop(u"K_ID"_s, &InvoiceEntry::contractExists);
    if (h.fieldByName(u"K_NAME"_s).isNull() || h.fieldByName(u"K_ID"_s).isNull())
        return fail(u"請負名を選択してください。"_s, w.contract);
    const QString kojiId = h.fieldByName(u"KOJI_ID"_s).asString();
    if (kojiId == u"0000000000")
        return fail(u"「全工事共通」は選択できません。"_s, w.project);
    if (kojiId == u"0000000001")
        return fail(u"「原価以外」は選択できません。"_s, w.project);
    if (kojiId == u"0000000002")
        return fail(u"「在庫」は選択できません。"_s, w.project);
    const QString kId = h.fieldByName(u"K_ID"_s).asString();
    if (!kId.isEmpty() && InvoiceEntry::contractProject(kId) != kojiId)
        return fail(u"請負名が正しくありません。"_s, w.contract);
    if (!kojiId.isEmpty() && kojiId != TDM_db_uriage::deletedId() &&
        InvoiceEntry::projectCustomer(kojiId) != h.fieldByName(u"CUST_ID"_s).asString())
        return fail(u"工事名が正しくありません。"_s, w.project);
    return true;
}

bool receipt(QWidget* dialog, ClientDataSet& h)
{
    using SalesSlips::Form;
    if (SalesSlips::formOpen(Form::Nyukin)()) {
        Msg::warn(u"すでに入金伝票画面が開かれています。"_s, nullptr, dialog);
        return false;
    }
    if (!Rights::allowed(u"A_NYUKIN"_s)) {
        Msg::warn(u"実行する権限がありません。"_s, nullptr, dialog);
        return false;
    }
    SalesSlips::Request r;
    r.form = Form::Nyukin;
    const QString linked = h.fieldByName(u"N_GROUP_ID"_s).asString();
    if (!linked.isEmpty()) {
        r.KEY_ID = linked;
        SalesSlips::open(dialog, r);
        return false;
    }
    // A slip not built yet says so before a number is reserved for it.
    if (!SalesSlips::entry(Form::Nyukin).ready()) {
        SalesSlips::open(dialog, r);
        return false;
    }
    const QString id = SalesSlips::reserveWithRetry(dialog, true);
    if (id.isEmpty())
        return false;
    r.KEY_ID = id;
    r.isNew = true;
    r.CUST_ID = h.fieldByName(u"CUST_ID"_s).asString();
    if (!h.fieldByName(u"SEIKYU_DATE"_s).isNull())
        r.NyukinDate = h.fieldByName(u"SEIKYU_DATE"_s).asDate();
    if (!SalesSlips::open(dialog, r))
        return false;
    edit(h);
    h.fieldByName(u"N_GROUP_ID"_s).setValue(r.savedId.isEmpty() ? id : r.savedId);
    return true;
}

}  // namespace InvoiceForms
