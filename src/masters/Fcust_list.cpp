/*
 * Declares the customer picker and ties it to the commands that add, change and delete customers.
 * Columns, search and sorting are fixed here, while table, noun, rights and key reservation come
 * from the partner definition for customers. The declaration goes to the base class first; the
 * constructor then adds the commands and the reservation, and afterNew moves to the customer just
 * registered.
 */
#include "Fcust_list.h"

#include "PartnerCommon.h"

#include <controls/KanaTabs.h>
#include <data/DMdb_list.h>
#include <data/DMdb_m.h>

using namespace Qt::StringLiterals;

TF_cust_list* F_cust_list = nullptr;

namespace {

// The customers' commands, texts and rights as the customer window has them.
const PartnerCommon::Master& customers()
{
    return PartnerCommon::master(PartnerLists::Partner::Customer);
}

PickerDialog::Declaration declareFcust_list()
{
    // Runs before the base constructor, so a missing module stops the dialog before it is built.
    if (!DM_db_list || !DM_db_m)
        throw std::logic_error("customer list without its data modules");
    const PartnerCommon::Master& m = customers();
    PickerDialog::Declaration s;
    s.form = u"F_cust_list"_s;
    s.settingsKey = u"Fcust_list"_s;
    s.caption = u"顧客リスト"_s;
    s.dataset = DM_db_list->CDS_CUST_LIST;
    s.keyField = u"CUST_ID"_s;
    s.codeField = u"CUST_CD"_s;
    s.columns = {
        {.fieldName = u"CUST_CD"_s, .caption = u"CodeNo"_s, .titleAlignment = Qt::AlignHCenter, .width = 80, .alignment = Qt::AlignHCenter},
        {.fieldName = u"CUST_NAME_S"_s, .caption = u"顧客名"_s, .width = 220},
    };
    s.layout.fit = u"CUST_NAME_S"_s;
    s.query.table = m.table;
    s.query.searchColumns = {u"CUST_CD"_s, u"CUST_NAME_S"_s, u"CUST_NAME_KANA"_s};
    s.query.orderBy = u"CUST_CD"_s;
    s.query.kanaColumn = u"CUST_NAME_KANA"_s;
    s.layout.kanaTabWidth = 25;
    s.search.mode = PickerDialog::Search::Timer;
    s.search.upperCase = true;
    s.sort.rule = PickerDialog::TitleSort::FieldThenKey;
    // Pairs the name column with the reading, so a click on the name title sorts by
    // CUST_NAME_KANA.
    s.sort.fields = {{u"CUST_NAME_S"_s, u"CUST_NAME_KANA"_s}};
    s.commands.when = PickerDialog::RecordCommands::GridFocusedStrict;
    recordHints(s, m.noun);
    s.commands.rights = m.rightsCommand;
    s.commands.deleteRight = PickerDialog::DeleteRight::First;
    s.commands.alreadyOpenNew = m.alreadyOpen();
    s.commands.alreadyOpenChange = s.commands.alreadyOpenNew;
    s.commands.editDialogExists = m.editDialogOpen;
    s.commands.alreadyOpenFirst = true;
    s.layout.size = QSize(330, 400);
    s.layout.minimumSize = QSize(330, 100);
    return s;
}

}  // namespace

TF_cust_list::TF_cust_list(QWidget* parent) : PickerDialog(parent, declareFcust_list())
{
    customers().declare(commands());
    // The second argument supplies the text for the case that no row could be reserved.
    reserveKey(customers().reserve, customers().reserveFailure());
    TC_KANA->setToolTip(u"ふりがなでリストを絞り込みます。"_s);
}

// The base step comes first, since a row located before the list is read again would be lost. With
// an invalid key or a closed list the current row is left alone.
void TF_cust_list::afterNew(const MasterCommands::Outcome& outcome)
{
    PickerDialog::afterNew(outcome);
    // The new customer is current once the list is read again.
    if (list().isActive() && outcome.key.isValid())
        list().locate(u"CUST_ID"_s, {outcome.key});
}
