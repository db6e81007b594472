/*
 * Runs one picker list over vendors and employees, with LIST_KUBUN deciding which of them are
 * listed and how the window is titled. SYAIN_FLG of the current row tells the kinds apart, and
 * PartnerCommon::master supplies that kind's right, edit dialog, messages and number reservation.
 * New asks for the kind through a menu, change takes it from the row, and both end in openPartner;
 * delete picks its rules the same way. LIST_KUBUN must be set before the show, which sets captions
 * and menu items from it.
 */
#include "Fgyosya_list.h"

#include "PartnerCommon.h"

#include <controls/KanaTabs.h>
#include <controls/MessageBox.h>
#include <controls/Rights.h>
#include <controls/ScreenSupport.h>
#include <data/DMdb_list.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_m.h>
#include <data/PartnerLists.h>

#include <QAbstractItemModel>
#include <QEventLoop>
#include <QMenu>
#include <QTimer>
#include <QToolBar>

using namespace Qt::StringLiterals;
using PartnerLists::Partner;

TF_gyosya_list* F_gyosya_list = nullptr;

namespace {

PickerDialog::Declaration declareFgyosya_list()
{
    // Checked while the base class is still being initialised, so a missing module stops
    // construction before F_gyosya_list points at anything.
    if (!DM_db_list || !DM_db_m)
        throw std::logic_error("vendor list without its data modules");
    PickerDialog::Declaration s;
    s.form = u"F_gyosya_list"_s;
    s.settingsKey = u"Fgyosya_list"_s;
    s.caption = u"仕入先リスト"_s;
    s.dataset = DM_db_list->CDS_GYOSYA_LIST;
    s.keyField = u"GYOSYA_ID"_s;
    s.codeField = u"GYOSYA_CD"_s;
    s.columns = {
        {.fieldName = u"GYOSYA_CD"_s, .caption = u"CodeNo"_s, .titleAlignment = Qt::AlignHCenter, .width = 80, .alignment = Qt::AlignHCenter},
        {.fieldName = u"GYOSYA_NAME_S"_s, .caption = u"仕入先名"_s, .width = 215},
    };
    s.layout.fit = u"GYOSYA_NAME_S"_s;
    s.query.kanaColumn = u"GYOSYA_NAME_KANA"_s;
    s.layout.kanaTabWidth = 25;
    s.search.mode = PickerDialog::Search::Timer;
    s.search.upperCase = true;
    s.sort.rule = PickerDialog::TitleSort::FieldThenKey;
    // A click on the name title sorts by the kana reading, since kanji names do not sort in
    // reading order by themselves.
    s.sort.fields = {{u"GYOSYA_NAME_S"_s, u"GYOSYA_NAME_KANA"_s}};
    s.commands.when = PickerDialog::RecordCommands::GridFocusedStrict;
    recordHints(s, u"仕入先・社員"_s);
    s.layout.size = QSize(330, 400);
    s.layout.minimumSize = QSize(330, 100);
    return s;
}

}  // namespace

TF_gyosya_list::TF_gyosya_list(QWidget* parent) : PickerDialog(parent, declareFgyosya_list())
{
    lookup(u"CDS_T_GYOSYA"_s);
    PM_INSERT = new QMenu(this);
    PM_INSERT->setObjectName(u"PM_INSERT"_s);
    A_INS_GYOSYA = PM_INSERT->addAction(u"仕入先"_s);
    A_INS_GYOSYA->setObjectName(u"A_INS_GYOSYA"_s);
    A_INS_SYAIN = PM_INSERT->addAction(u"社員"_s);
    A_INS_SYAIN->setObjectName(u"A_INS_SYAIN"_s);
    connect(A_INS_GYOSYA, &QAction::triggered, this, [this] { Screen::guard(this, [this] { A_INS_GYOSYAExecute(); }); });
    connect(A_INS_SYAIN, &QAction::triggered, this, [this] { Screen::guard(this, [this] { A_INS_SYAINExecute(); }); });
    // The grid's pop-up offers the two kinds as New's sub-items.
    PM_EDIT->insertMenu(A_INSERT, PM_INSERT)->setText(A_INSERT->text());
    // Removed only now, because the submenu needed the action as its insertion point and for its
    // text.
    PM_EDIT->removeAction(A_INSERT);
}

// Creates nothing itself: it shows the menu of the two kinds, whose items go on to create the
// record.
void TF_gyosya_list::A_INSERTExecute()
{
    if (!listOpen())
        return;
    QWidget* button = ToolBar1->widgetForAction(A_INSERT);
    // Opens the menu just under the New button, or at the dialog's top left corner when the
    // toolbar has no widget for the action.
    const QPoint at = button ? button->mapToGlobal(QPoint(0, button->height())) : mapToGlobal(QPoint(0, 0));
    PM_INSERT->exec(at);
}

void TF_gyosya_list::A_LOADExecute()
{
    if (!listHasRows() || !recordCommandsAllowed())
        return;
    // Only a stored 0 means vendor; any other value opens the employee dialog, the same division
    // that delete uses.
    openPartner(list().fieldByName(u"SYAIN_FLG"_s).asString() != u"0"_s, false);
}

// Shared path of new and change for both kinds. A new record needs an id reserved before its
// dialog opens, while a change takes its request from the current row.
void TF_gyosya_list::openPartner(bool employee, bool isNew)
{
    const PartnerCommon::Master& m = PartnerCommon::master(employee ? Partner::Employee : Partner::Vendor);
    const bool open = m.editDialogOpen();
    // A new record meets the open dialog first, a change the missing right first.
    if (isNew && open) {
        Msg::warn(m.alreadyOpen(), nullptr, this);
        return;
    }
    if (!Rights::hasRight(m.rightsCommand, Rights::kNoRight, this))
        return;
    if (!isNew && open) {
        Msg::warn(m.alreadyOpen(), nullptr, this);
        return;
    }
    MasterCommands::EditRequest request = isNew ? MasterCommands::EditRequest{} : changeRequest();
    request.isNew = isNew;
    if (isNew) {
        Screen::BusyCursor busy;
        request.keyId = m.reserve();
        if (request.keyId.isEmpty()) {
            // Another PC may hold the numbering for a moment: one more try after a second.
            QEventLoop wait;
            QTimer::singleShot(1000, &wait, &QEventLoop::quit);
            // User input is held back during the wait, so a second New or a close cannot start in
            // the middle of this one; the timer still fires.
            wait.exec(QEventLoop::ExcludeUserInputEvents);
            request.keyId = m.reserve();
        }
        // Both tries failed, so the dialog is not opened without an id.
        if (request.keyId.isEmpty()) {
            Msg::error(m.reserveFailure(), this);
            return;
        }
    }
    // A copy of the list's commands, so putting in the edit dialog of the row's kind leaves the
    // list's own set unchanged.
    MasterCommands edit = commands();
    edit.editDialog = m.editDialog;
    const MasterCommands::Outcome out = edit.openEdit(this, request);
    if (out.committed) {
        if (isNew)
            afterNew(out);
        else
            afterChange(out);
    }
    // Counted again after a cancelled dialog too.
    Record_Count();
    RecordCountCheck();
}

QString TF_gyosya_list::listStatement(const QString& text, QVariantMap& params) const
{
    // A list without kana tabs counts as standing on tab 0.
    const ListStatement s = PartnerLists::vendorPickerList(LIST_KUBUN, text, TC_KANA ? TC_KANA->currentIndex() : 0);
    // Merges into the caller's parameters; on an equal name the statement's own value wins.
    params.insert(s.params);
    return s.text;
}

// Adapts captions and New's items to LIST_KUBUN at each show. For 日報 the title is 作業者リスト, the
// column 作業者 and both kinds can be created; 社員 blocks new vendors, and 仕入, 納品先 and 発注先 block new
// employees. An unlisted value keeps the default captions.
void TF_gyosya_list::showEvent(QShowEvent* event)
{
    struct Mode {
        const char* kubun;
        const char* caption;
        const char* column;
    };
    static const Mode modes[] = {{"仕入", "仕入先リスト", "仕入先"}, {"日報", "作業者リスト", "作業者"},
                                 {"社員", "社員リスト", "氏名"},     {"納品先", "納品先リスト", "納品先"},
                                 {"発注先", "発注先リスト", "発注先"}};
    QString caption = u"仕入先リスト"_s, column = u"仕入先名"_s;
    for (const Mode& m : modes) {
        if (LIST_KUBUN == QString::fromUtf8(m.kubun)) {
            caption = QString::fromUtf8(m.caption);
            column = QString::fromUtf8(m.column);
        }
    }
    setWindowTitle(caption);
    A_INS_GYOSYA->setEnabled(LIST_KUBUN != u"社員"_s);
    A_INS_SYAIN->setEnabled(!QStringList{u"仕入"_s, u"納品先"_s, u"発注先"_s}.contains(LIST_KUBUN));
    // The grid paints its titles from its columns (the model's header is not what shows).
    QList<GridColumn> cols = RxDBGrid1->columns();
    // The columns are set again only when the caption really differs, so showing the list again in
    // the same mode leaves the grid as it is.
    for (GridColumn& c : cols)
        if (c.fieldName == u"GYOSYA_NAME_S" && c.caption != column) {
            c.caption = column;
            RxDBGrid1->setColumns(cols);
            break;
        }
    PickerDialog::showEvent(event);
}

void TF_gyosya_list::A_DELETEExecute()
{
    ClientDataSet& ds = list();
    if (!listHasRows())
        return;
    // The row's kind chooses the right, the usage refusals, the question and the failure.
    const bool vendor = ds.fieldByName(u"SYAIN_FLG"_s).asString() == u"0"_s;
    const PartnerCommon::Master& m = PartnerCommon::master(vendor ? Partner::Vendor : Partner::Employee);
    if (!Rights::hasRight(m.rightsCommand, Rights::kNoRight, this))
        return;
    MasterCommands kind = commands();
    // Fills the copied commands with the rules of the row's kind, so the usage check and the
    // deletion below both follow them.
    m.declare(kind);
    // A record still in use ends the command here, before the deletion is reached.
    if (kind.inUse(this, ds.fieldByName(u"GYOSYA_ID"_s).asString()))
        return;
    kind.deleteCurrent(this, ds, u"GYOSYA_ID"_s);
    Record_Count();
    RecordCountCheck();
}
