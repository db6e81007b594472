/*
 * Lists purchase slips, one row per DENPYO_GROUP_ID, and starts the slip dialog for new, changed
 * and copied slips. The condition dialog supplies the query; the row under the cursor supplies the
 * id, vendor and month for editing, copying and deleting. Besides the request, the group and
 * vendor ids travel through DM_db_shiire, so they are set before openSlip is called. The three
 * opening commands end in afterSlip, which reloads the list and brings the count and commands up
 * to date.
 */
#include "Fdenpyo.h"

#include "Fdenpyo_sql.h"

#include <controls/MessageBox.h>
#include <controls/PrintRequest.h>
#include <controls/ScreenContext.h>
#include <controls/ScreenSupport.h>
#include <data/DMdb_shiire.h>
#include <data/SlipRules.h>
#include <data/SlipSearch.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSpinBox>
#include <QStyle>

using namespace Qt::StringLiterals;

TF_denpyo* F_denpyo = nullptr;

namespace {

ListWindow::Declaration declareFdenpyo()
{
    // Thrown while the base constructor's argument is being built, before the dataset is taken
    // from the module below.
    if (!DM_db_shiire)
        throw std::logic_error("purchase slip list without the purchase data module");
    ListWindow::Declaration d;
    d.form = u"F_denpyo"_s;
    d.caption = u"仕入"_s;
    d.print.report = u"仕入伝票一覧表"_s;
    d.print.empty = true;  // a run that found no slip prints its total row alone
    d.menuCaption = u"仕入(&A)"_s;
    d.dataset = DM_db_shiire->CDS_Q_DENPYO;
    d.keyField = u"DENPYO_GROUP_ID"_s;
    d.nameField = u"GYOSYA_NAME_S"_s;
    d.findLabel = u"仕入先名："_s;
    const auto centred = Qt::AlignHCenter;
    const auto right = Qt::AlignRight;
    d.columns = {
        {.fieldName = u"DENPYO_GROUP_ID"_s, .caption = u"No"_s, .titleAlignment = centred, .width = 70, .alignment = right},
        {.fieldName = u"DENPYO_DATE"_s, .caption = u"請求日"_s, .titleAlignment = centred, .width = 80, .alignment = centred},
        {.fieldName = u"DENPYO_Y"_s, .caption = u"年"_s, .width = 45, .alignment = right},
        {.fieldName = u"DENPYO_M"_s, .caption = u"月"_s, .width = 30, .alignment = right},
        {.fieldName = u"GYOSYA_NAME_S"_s, .caption = u"仕入先"_s, .width = 120},
        {.fieldName = u"KINGAKU"_s, .caption = u"税抜金額"_s, .width = 80, .alignment = right},
        {.fieldName = u"TAX"_s, .caption = u"消費税"_s, .width = 80, .alignment = right},
        {.fieldName = u"KINGAKU_KOMI"_s, .caption = u"合計"_s, .width = 80, .alignment = right},
        {.fieldName = u"REC_COUNT"_s, .caption = u"明細行数"_s, .width = 60, .alignment = right},
        {.fieldName = u"SHIMEGO_FLG"_s, .caption = u"締後"_s, .width = 35, .alignment = centred},
    };
    d.actions = ListWindow::Records | ListWindow::Conditions | ListWindow::Excel | ListWindow::Print | ListWindow::Search |
                ListWindow::Text;
    // The dialog is created without a parent because the window is not constructed yet; the
    // constructor adopts it afterwards.
    d.conditions = [] { return new TF_denpyo_sql(nullptr); };
    d.refresh.mode = ListWindow::Refresh::Dataset;
    d.refresh.loadOnce = false;
    d.hints.status = u"行ダブルクリックで仕入伝票編集"_s;
    d.hints.insert = u"仕入伝票を新規に入力します。"_s;
    d.hints.edit = u"選択している仕入伝票を編集します。"_s;
    d.hints.remove = u"選択している仕入伝票を削除します。"_s;
    d.layout.totals = {{u"SUM_KINGAKU"_s, u"税抜金額"_s, u",0.##"_s},
                {u"SUM_TAX"_s, u"消費税"_s, u",0.##"_s},
                {u"SUM_KINGAKU_KOMI"_s, u"合計"_s, u",0.##"_s}};
    return d;
}

// Shared by the row reads and the locate call, so both address the same key column.
const QString kGroup = u"DENPYO_GROUP_ID"_s;

}  // namespace

const QString& TF_denpyo::deleteQuestion()
{
    static const QString t = u"選択している仕入伝票を削除してよろしいですか？\n\n注：　出庫伝票がある場合、同時に削除されます。"_s;
    return t;
}

const QString& TF_denpyo::deleteFailure()
{
    static const QString t = u"伝票削除に失敗しました。"_s;
    return t;
}

TF_denpyo::TF_denpyo(QWidget* parent) : ListWindow(parent, declareFdenpyo())
{
    // setParent without flags would turn the dialog into an embedded child widget. Passing its
    // present flags keeps it a separate window, while the new parent takes over its deletion.
    conditionDialog()->setParent(this, conditionDialog()->windowFlags());
    A_COPY = addCommand({.name = u"A_COPY"_s, .caption = u"複写"_s, .key = Qt::Key_F4, .hint = u"選択している仕入伝票を複写して新規に入力します。"_s,
                         .place = Command::Tool, .label = u"複写 ［F4］"_s, .icon = QStyle::SP_FileDialogNewFolder},
                        [this] { A_COPYExecute(); });
    addToMenu(A_COPY, A_DELETE);
    if (PM_EDIT) {
        // Copy becomes the fourth entry of the menu. With fewer than four entries value(3) gives a
        // null pointer, and insertAction then appends at the end.
        PM_EDIT->insertAction(PM_EDIT->actions().value(3), A_COPY);
        PM_EDIT->addSeparator();
        PM_EDIT->addAction(A_SERCH);
    }
    // Runs for cells as they are drawn, so it leaves early for other columns, for a closed list
    // and for rows beyond the record count.
    RxDBGrid1->addCellStyle([this](int row, const GridColumn& column, GridCellStyle& style) {
        if (column.fieldName != u"SHIMEGO_FLG"_s || !list().isActive() || row >= list().recordCount())
            return;
        const Field* f = list().field(column.fieldName);
        const bool after = f && list().cellValue(row, f->index()).toString() == u"1"_s;
        // Only the value 1 shows a tick; any other value is blanked, so a stored 0 does not appear
        // as a digit.
        style.content = after ? u"✓"_s : QString();
        style.alignment = Qt::AlignCenter;
        // A selected row keeps its own text colour, so the tick stays readable on the selection
        // background.
        if (after && !style.selected)
            style.text = QColor(Qt::darkBlue);
    });
    // Called after A_COPY has been created, so that its enabled state follows the list from the
    // start.
    CommandCheck();
}

TF_denpyo_sql* TF_denpyo::conditions() const
{
    // The cast relies on the declaration above, whose conditions function creates a TF_denpyo_sql.
    return static_cast<TF_denpyo_sql*>(conditionDialog());
}

void TF_denpyo::DENPYO_EXECSQL()
{
    // Text and parameters come from one ListStatement and must be loaded together, since the
    // placeholders and the values belong to the same set of conditions.
    const ListStatement s = SlipSearch::slipList(conditions()->conditions());
    load(s.text, s.params);
    list().first();
}

// New and Excel need only an open list, copying needs a row. For an open list without slips,
// A_INSERT is enabled and A_COPY is not.
void TF_denpyo::afterCommandCheck()
{
    const bool open = list().isActive();
    const int n = open ? list().recordCount() : 0;
    A_INSERT->setEnabled(open);
    // The pointer is still null until the constructor has added the command.
    if (A_COPY)
        A_COPY->setEnabled(n >= 1);
    A_EXCEL->setEnabled(open);
}

void TF_denpyo::afterSlip(bool committed, bool onSaved)
{
    // The list is read again only after a save. The count, the commands and the grid are renewed
    // after a cancel too.
    if (committed && list().isActive()) {
        list().refresh();
        // The id is read from the data module and not from the request, because a new slip had no
        // id when the request was made. An empty id leaves the cursor where the refresh put it.
        if (onSaved && !DM_db_shiire->DENPYO_GROUP_ID().isEmpty())
            list().locate(kGroup, {DM_db_shiire->DENPYO_GROUP_ID()});
    }
    Record_Count();
    CommandCheck();
    RxDBGrid1->viewport()->update();
}

void TF_denpyo::A_INSERTExecute()
{
    if (!list().isActive())
        return;
    TF_denpyo_sql* c = conditions();
    ScreenContext::SlipOpenRequest r;
    r.kubun = u"新規"_s;
    // Presets only from conditions the list was made with, and a vendor only when it is the one shown.
    const bool shown = printAllowed();
    // All parts must hold: the vendor row ticked, a vendor resolved to an id, and the relation Is.
    // Under any other relation the chosen vendor is not the one listed and would be a wrong
    // preset.
    if (shown && c->rowCheck(SlipSearch::ListVendor)->isChecked() && !c->GYOSYA_ID().isEmpty() &&
        c->condition(SlipSearch::ListVendor).relation == Relation::Is)
        r.presetCode = c->rowCode(SlipSearch::ListVendor)->text().trimmed();
    // The id in the module has to agree with the preset code. Without a preset it is emptied, so
    // that a vendor from an earlier slip does not carry over.
    DM_db_shiire->SetGYOSYA_ID(r.presetCode.isEmpty() ? QString() : c->GYOSYA_ID());
    // The condition knows only year and month, so the first day completes the date: 2024 and 5
    // give 2024-05-01.
    if (shown && c->rowCheck(SlipSearch::ListMonth)->isChecked())
        r.presetDate = QDate(c->rowYear(SlipSearch::ListMonth)->value(), c->rowMonth(SlipSearch::ListMonth)->value(), 1);
    // Emptied first, so an id left by a slip edited earlier is not taken for the new one in
    // afterSlip.
    DM_db_shiire->SetDENPYO_GROUP_ID(QString());
    bool saved = false;
    {
        // The block ends the busy cursor before afterSlip runs.
        Screen::BusyCursor busy;
        saved = ScreenContext::openSlip(ScreenContext::SlipKind::Purchase, this, r);
    }
    afterSlip(saved, true);
}

void TF_denpyo::A_LOADExecute()
{
    if (!list().isActive() || list().isEmpty())
        return;
    ScreenContext::SlipOpenRequest r;
    r.groupId = list().fieldByName(kGroup).asString();
    r.kubun = u"修正"_s;
    DM_db_shiire->SetDENPYO_GROUP_ID(r.groupId);
    bool saved = false;
    {
        Screen::BusyCursor busy;
        saved = ScreenContext::openSlip(ScreenContext::SlipKind::Purchase, this, r);
    }
    // No locate is asked for after an edit; the list is only refreshed.
    afterSlip(saved, false);
}

void TF_denpyo::A_COPYExecute()
{
    if (!list().isActive() || list().isEmpty())
        return;
    ScreenContext::SlipOpenRequest r;
    r.groupId = list().fieldByName(kGroup).asString();
    // The request names the source slip in groupId but is marked as new, so copy is what tells it
    // apart from both an edit and an empty new slip.
    r.copy = true;
    r.kubun = u"新規"_s;
    r.presetCode = list().fieldByName(u"GYOSYA_CD"_s).asString();
    // The copy is preset to the first day of the source slip's month, not to its DENPYO_DATE.
    r.presetDate = QDate(list().fieldByName(u"DENPYO_Y"_s).asInt(), list().fieldByName(u"DENPYO_M"_s).asInt(), 1);
    DM_db_shiire->SetGYOSYA_ID(list().fieldByName(u"GYOSYA_ID"_s).asString());
    bool saved = false;
    {
        Screen::BusyCursor busy;
        saved = ScreenContext::openSlip(ScreenContext::SlipKind::Purchase, this, r);
    }
    afterSlip(saved, true);
}

void TF_denpyo::A_DELETEExecute()
{
    ClientDataSet& ds = list();
    if (!ds.isActive() || ds.isEmpty())
        return;
    const QDate month(ds.fieldByName(u"DENPYO_Y"_s).asInt(), ds.fieldByName(u"DENPYO_M"_s).asInt(), 1);
    // The key and the row number are taken before the deletion, because the refresh afterwards can
    // move the cursor. The functions below capture these locals by reference, so they may only be
    // called while deleteSlip is running.
    const QString group = ds.fieldByName(kGroup).asString();
    const int at = ds.recNo();
    // The slip is judged by the end of its month, built from DENPYO_Y and DENPYO_M; DENPYO_DATE is
    // not consulted.
    deleteSlip({.date = slip::monthEnd(month),
                .question = deleteQuestion(),
                .remove = [&] { return DM_db_shiire->DENPYO_DELETE(group); },
                .reread =
                    [&](SlipDeleted done) {
                        ds.refresh();
                        // When nothing was deleted the cursor goes back to its row number, limited
                        // to the rows now present: from row 8 with 5 rows left it stands on row 5.
                        if (done != SlipDeleted::Yes && !ds.isEmpty())
                            ds.setRecNo(qMin(at, ds.recordCount()));
                        Record_Count();
                        CommandCheck();
                    },
                .failure = deleteFailure()});
}

void TF_denpyo::A_PRINTExecute()
{
    // The list's print path, an empty run included: its page holds the total row alone.
    printRows([this] { return PrintRequest::fromGrid(reportName(), *RxDBGrid1); });
}
