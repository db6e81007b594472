/*
 * Supplies the line dialogs with their look-ups, mostly as three functions: code to name, code to
 * ID, and a picker. master() builds them for a plain master table; line items and vendors use
 * other sources, projects adapt the result of master(), and work types need a second key. That
 * key, the project, arrives as the second argument, which the other code look-ups ignore. The
 * functions hold column names and not rows, so they read the data modules at the time of the call.
 */
#include "LineLookups.h"

#include "PurchaseScreens.h"

#include <controls/PickerRegistry.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_shiire.h>
#include <data/SlipRules.h>

using namespace Qt::StringLiterals;

namespace LineLookup {

namespace {

QString byCode(ClientDataSet* TDM_db_lookup::*set, const QString& codeField, const QString& code, const QString& column)
{
    // The dataset is named by a pointer to member, so a look-up can be declared before the module
    // exists. An empty code or a missing module gives an empty string without a search.
    return code.isEmpty() || !DM_db_lookup ? QString() : PurchaseLookup::value(DM_db_lookup->*set, codeField, {code}, column);
}

std::optional<SlipSearch::LineItem> item(const QString& code)
{
    // Without the data module the result is nullopt, which lineItem() turns into an empty name and
    // ID.
    return DM_db_shiire ? SlipSearch::lineItemByCode(*DM_db_shiire, code) : std::nullopt;
}

}  // namespace

LineCode master(ClientDataSet* TDM_db_lookup::*set, const QString& codeField, const QString& nameField, const QString& idField,
                PickerKind picker)
{
    // The captures are copies because the functions outlive this call and the strings its
    // parameters refer to.
    return {[=](const QString& c, const QString&) { return byCode(set, codeField, c, nameField); },
            [=](const QString& c, const QString&) { return byCode(set, codeField, c, idField); },
            [=](const QString& typed, const QString&) { return PurchaseLookup::pick(picker, typed, codeField); }};
}

LineCode subAccount()
{
    return master(&TDM_db_lookup::CDS_T_HOJO_KAMOKU, u"HOJO_KAMOKU_CD"_s, u"HOJO_KAMOKU_NAME"_s, u"HOJO_KAMOKU_ID"_s,
                  PickerKind::HojoKamokuList);
}

LineCode customer()
{
    return master(&TDM_db_lookup::CDS_T_CUSTMOR, u"CUST_CD"_s, u"CUST_NAME_S"_s, u"CUST_ID"_s, PickerKind::CustList);
}

LineCode place()
{
    return master(&TDM_db_lookup::CDS_T_NOHINSAKI, u"NOHINSAKI_CD"_s, u"NOHINSAKI_NAME"_s, u"NOHINSAKI_ID"_s, PickerKind::NohinsakiList);
}

LineCode lineItem()
{
    return {[](const QString& c, const QString&) { return item(c) ? item(c)->name : QString(); },
            [](const QString& c, const QString&) { return item(c) ? item(c)->saimokuId : QString(); },
            [](const QString& typed, const QString&) { return PurchaseLookup::pick(PickerKind::SaimokuList, typed, u"SAIMOKU_CD"_s); }};
}

LineCode vendor()
{
    // The supplier scope narrows the picker only; what a typed code resolves to is decided by
    // vendorName() and vendorId().
    return {[](const QString& c, const QString&) { return PurchaseLookup::vendorName(c); },
            [](const QString& c, const QString&) { return PurchaseLookup::vendorId(c); },
            [](const QString& typed, const QString&) { return PurchaseLookup::pick(PickerKind::GyosyaList, typed, u"GYOSYA_CD"_s, PickerScope::Partners::Suppliers); }};
}

LineCode project(bool stock)
{
    // Starts from the plain look-up; the picker is replaced in both cases, the name and ID
    // functions only when stock is false.
    LineCode c = master(&TDM_db_lookup::CDS_T_KOJI, u"KOJI_CD"_s, u"KOJI_NAME_S"_s, u"KOJI_ID"_s, PickerKind::KojiList);
    // The reserved projects a line may carry come first, and without a code the list opens on the
    // projects in progress.
    PickerScope scope = PickerScope::slipProjects();
    // Has to be set before the lambda below copies scope; a later change would not reach the
    // picker.
    scope.zaiko = stock;
    c.pick = [scope](const QString& typed, const QString&) {
        return PickerRegistry::instance().pickValue(PickerKind::KojiList, typed.trimmed().toUpper(), u"KOJI_CD"_s, scope);
    };
    if (stock)
        return c;
    // Makes a look-up that first resolves the code to its KOJI_ID and returns an empty string for
    // the stock project. Narrowing the picker does not cover a code typed by hand, so name and ID
    // are both wrapped. Comparing the ID keeps the rule independent of the code that project
    // carries.
    const auto notStock = [](auto column) {
        return [column](const QString& code, const QString&) {
            if (byCode(&TDM_db_lookup::CDS_T_KOJI, u"KOJI_CD"_s, code, u"KOJI_ID"_s) == slip::KojiStock)
                return QString();
            return byCode(&TDM_db_lookup::CDS_T_KOJI, u"KOJI_CD"_s, code, column);
        };
    };
    c.name = notStock(u"KOJI_NAME_S"_s);
    c.id = notStock(u"KOJI_ID"_s);
    return c;
}

LineCode workType()
{
    // The key has two fields, and the values have to follow their order: project ID, then work
    // type code. Project 15 with code A1 finds A1 of that project and not the A1 of another. koji
    // is the project's ID, not its code.
    const auto kosyu = [](const QString& koji, const QString& code, const QString& column) {
        return PurchaseLookup::value(DM_db_lookup ? DM_db_lookup->CDS_T_KOSYU : nullptr, u"KOJI_ID;KOSYU_CD"_s, {koji, code}, column);
    };
    // The ID function answers with an empty string when either half of the key is empty.
    return {[kosyu](const QString& c, const QString& koji) { return kosyu(koji, c, u"KOSYU_NAME"_s); },
            [kosyu](const QString& c, const QString& koji) { return c.isEmpty() || koji.isEmpty() ? QString() : kosyu(koji, c, u"KOSYU_ID"_s); },
            [](const QString& typed, const QString& koji) { return PurchaseLookup::pick(PickerKind::KosyuList, typed, u"KOSYU_CD"_s, {}, koji); }};
}

LineConditionDialog::Row account(int n, int preset)
{
    // The look-up goes by KAMOKU_NAME, so these four texts have to match the names in the table;
    // changing one for display would lose its ID.
    return LineConditionDialog::choice(n, u"科目"_s, {u"材料費"_s, u"外注費"_s, u"労務費"_s, u"経費"_s}, ConditionDialog::isOrNot(),
                                       [](const QString& name) {
                                           return PurchaseLookup::value(DM_db_lookup ? DM_db_lookup->CDS_T_KAMOKU : nullptr, u"KAMOKU_NAME"_s,
                                                                        {name}, u"KAMOKU_ID"_s);
                                       },
                                       preset);
}

LineFieldPopUp remarkPhrases()
{
    return [](const QString& lineItem) { return PurchaseLookup::pickRemark(lineItem); };
}

LineFieldPopUp units()
{
    // The argument is there to fit LineFieldPopUp; the unit list does not depend on the line item.
    return [](const QString&) { return PurchaseLookup::pickUnit(); };
}

LineChangeDialog::Declaration change(const QString& form, const QString& caption, const QString& prompt, unsigned fields)
{
    // Every look-up is filled in whatever the fields mask says; the mask is handed on without
    // being read here.
    LineChangeDialog::Declaration d{.form = form, .caption = caption, .prompt = prompt, .fields = fields};
    d.item = lineItem();
    d.project = project();
    d.workType = workType();
    d.place = place();
    d.remarkPopUp = remarkPhrases();
    return d;
}

}  // namespace LineLookup
