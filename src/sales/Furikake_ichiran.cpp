/*
 * Lists the balances of the customers over a period and leads from a row to that customer's ledger
 * or master data. runConditions has DM_db_uriage calculate the list into CDS_URIKAKE_ICHIRAN and
 * then rebuilds the amount columns, which depend on the receipt kinds of the moment; code and name
 * stand in frozen columns beside them. The total row shares the dataset, so counts and commands
 * allow for it. The batch print hands the list and a callback to the print host, which gets each
 * customer's ledger through it, apart from the one on the ledger screen.
 */
#include "Furikake_ichiran.h"

#include "Furiagetyo.h"
#include "Furiagetyo_sql.h"

#include <controls/FrozenGridPair.h>
#include <controls/MessageBox.h>
#include <controls/ScreenContext.h>
#include <controls/ScreenSupport.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_uriage.h>
#include <masters/Fcustmor_sub.h>
#include <platform/Settings.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScopedValueRollback>
#include <QStatusBar>
#include <QStyle>

TF_urikake_ichiran* F_urikake_ichiran = nullptr;

namespace {

using namespace Qt::StringLiterals;

QList<GridColumn> customerColumns()
{
    return {ReportWindow::column(u"CUST_CD"_s, u"CodeNo"_s, 80, Qt::AlignHCenter),
            ReportWindow::column(u"CUST_NAME_S"_s, u"顧客名"_s, 120)};
}

// The receipt kinds in code order, as the lookup holds them now.
std::vector<std::pair<QString, QString>> receiptKinds()
{
    std::vector<std::pair<QString, QString>> kinds;
    ClientDataSet* k = DM_db_lookup ? DM_db_lookup->CDS_T_NYUKIN_KUBUN : nullptr;
    // Without an open lookup the list is empty, and the grid then shows no receipt columns.
    if (!k || !k->isActive())
        return kinds;
    // A clone is walked so that the shared lookup keeps its own current record.
    auto walk = k->clone(ClientDataSet::CloneMode::KeepView);
    for (walk->first(); !walk->eof(); walk->next())
        kinds.emplace_back(walk->fieldByName(u"N_KUBUN_ID"_s).asString(), walk->fieldByName(u"N_KUBUN"_s).asString());
    return kinds;
}

QString trueFalse(bool on)
{
    return on ? u"True"_s : u"False"_s;
}

}  // namespace

TF_urikake_ichiran::TF_urikake_ichiran(QWidget* parent)
    : ReportWindow(parent, {.form = u"F_urikake_ichiran"_s,
                            .caption = u"売掛金一覧表"_s,
                            .menuCaption = u"売掛金一覧表(&A)"_s,
                            .dataset = DM_db_uriage->CDS_URIKAKE_ICHIRAN,
                            .keyField = u"CUST_ID"_s,
                            .nameField = u"CUST_NAME_S"_s,
                            .findLabel = u"顧客名："_s,
                            .columns = customerColumns(),
                            .actions = Edit | Conditions | Excel | Print | Text | Search,
                            .conditions = [this] { return new TF_urikake_ichiran_sql(this); },
                            .layout = {.gridHeader = headerLine({{.name = u"L_KIKAN"_s, .right = true}})},
                            .sort = {.summaryField = u"SORT_ID"_s},
                            .refresh = {.mode = Refresh::ExecSql, .loadOnce = false},
                            .commands = {.conditionsCaption = u"集計"_s},
                            .hints = {.edit = u"選択している顧客の売上帳を表示します。"_s,
                                      .conditions = u"売掛金一覧表を作成します。"_s,
                                      .status = u"行ダブルクリックで売上帳表示"_s},
                            .print = {.caption = u"売掛金一覧表"_s,
                                      .button = u"売掛金一覧表 [F9]"_s,
                                      .hint = u"売掛金一覧表を印刷します。"_s}})
{
    F_urikake_ichiran = this;
    F_urikake_ichiran_sql = qobject_cast<TF_urikake_ichiran_sql*>(conditionDialog());
    L_KIKAN = headerLabel(u"L_KIKAN"_s);
    paintTotals({.tinted = {u"CUST_CD"_s, u"CUST_NAME_S"_s, u"KURIKOSHI"_s, u"SEIKYU"_s, u"ZANDAKA"_s},
                 .blankOnTotal = {u"CUST_CD"_s}, .centredOnTotal = {u"CUST_NAME_S"_s}, .markedWhileFocused = true});
    loadCaption(u"売上帳"_s);
    A_CUST_LOAD = addCommand({.name = u"A_CUST_LOAD"_s, .caption = u"顧客(&K)"_s, .hint = u"選択している顧客を呼び出します。"_s,
                              .place = Command::Tool, .label = u"顧客"_s, .icon = QStyle::SP_FileDialogInfoView},
                             &TF_urikake_ichiran::A_CUST_LOADExecute);
    A_P_URIAGETYO = addCommand({.name = u"A_P_URIAGETYO"_s, .caption = u"売上帳"_s, .key = Qt::Key_F10, .hint = u"売上帳を一括印刷します。"_s,
                                .place = Command::Tool, .label = u"売上帳 ［F10］"_s, .icon = QStyle::SP_FileDialogListView,
                                .separatorBefore = true},
                               &TF_urikake_ichiran::A_P_URIAGETYOExecute);
    addToMenu(A_CUST_LOAD, A_LOAD);
    // The menu's 印刷 holds the list and the ledgers' batch.
    groupInMenu(u"印刷"_s, A_PRINT, {A_P_URIAGETYO});
    PM_EDIT->clear();
    PM_EDIT->addActions({A_LOAD, A_CUST_LOAD, A_SERCH});
    A_GRID_INIExecute(receiptKinds());
    CommandCheck();
}

TF_urikake_ichiran::~TF_urikake_ichiran()
{
    list().close();
}

void TF_urikake_ichiran::FormActivate()
{
    // Only a list shown is built again: the conditions may never have been run.
    if (state() != State::Shown && (isBusy() || !list().isActive()))
        return;
    ReportWindow::FormActivate();
}

void TF_urikake_ichiran::A_GRID_INIExecute(const std::vector<std::pair<QString, QString>>& kinds)
{
    QList<GridColumn> amounts{column(u"KURIKOSHI"_s, u"繰越金額"_s, 80, Qt::AlignRight),
                              column(u"SEIKYU"_s, u"請求金額"_s, 80, Qt::AlignRight)};
    // The fields are numbered by position, not by the kind's id: three kinds give NYUKIN1 to
    // NYUKIN3, each under its own name, between invoices and balance. The list must therefore be
    // the one the calculation was given.
    for (size_t i = 0; i < kinds.size(); ++i)
        amounts << column(u"NYUKIN%1"_s.arg(i + 1), kinds[i].second, 80, Qt::AlignRight);
    amounts << column(u"ZANDAKA"_s, u"残高"_s, 80, Qt::AlignRight);
    // Code and name keep the widths the user gave them.
    setFrozenColumns(keepWidths(customerColumns()), amounts);
}

void TF_urikake_ichiran::runConditions()
{
    TF_urikake_ichiran_sql* d = F_urikake_ichiran_sql;
    const QDate from = d->sDate(), to = d->eDate();
    // An unreadable date stops the run here, and the list shown before stays with its header.
    if (!from.isValid() || !to.isValid()) {
        Msg::error(u"集計する期間が不正です。"_s, this);
        return;
    }
    keepRow(u"CUST_ID"_s, [&] {
        // The kind columns follow the kind list as it is now.
        const auto kinds = receiptKinds();
        DM_db_uriage->URIKAKE_ICHIRAN_CALC(from, to, kinds, d->CB_ZAN->isChecked());
        SORT_ORDER = ListWindowSort::Next::Unset;
        A_GRID_INIExecute(kinds);
        // Written after the calculation, so the header names the period of the rows shown;
        // printRequest takes its text from here.
        L_KIKAN->setText(u"【"_s + d->E_S_DATE->text() + u"～"_s + d->E_E_DATE->text() + u"】"_s);
    });
}

void TF_urikake_ichiran::afterCommandCheck()
{
    const ClientDataSet& ds = list();
    const int n = ds.isActive() ? ds.recordCount() : 0;
    // The total row is in the count, so an n of 1 means no customer: 1 record disables the
    // commands and shows 0, 4 records enable them and show 3.
    A_LOAD->setEnabled(n > 1);
    A_CUST_LOAD->setEnabled(n > 1);
    A_SERCH->setEnabled(n > 1);
    A_P_URIAGETYO->setEnabled(A_PRINT->isEnabled());
    // The total row is not counted.
    if (SB_COUNT)
        SB_COUNT->setText(ds.isActive() ? countText(std::max(n - 1, 0)) : QString());
    if (GridPair) {
        GridPair->keepLevel();
        RxDBGrid2->setVerticalScrollBarPolicy(n > 1 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    }
}

bool TF_urikake_ichiran::onCustomer() const
{
    const ClientDataSet& ds = list();
    // A customer row has no SORT_ID, while the total row has one. The order of the tests keeps the
    // field from being read in a closed or empty list.
    return ds.isActive() && !ds.isEmpty() && ds.fieldByName(u"SORT_ID"_s).isNull();
}

void TF_urikake_ichiran::A_LOADExecute()
{
    // The total row leads nowhere; nothing is said.
    if (!onCustomer())
        return;
    if (!hasRight(u"A_URIKAKETYO"_s, Rights::kNoRight))
        return;
    TF_urikake_ichiran_sql* d = F_urikake_ichiran_sql;
    Screen::BusyCursor busy;
    QScopedValueRollback<bool> loading(LOAD_FLG, true);
    // The customer is passed by code and not by id, as the ledger's preset writes it into the code
    // field, from which name and id follow.
    TF_uriagetyo::openFor({list().fieldByName(u"CUST_CD"_s).asString(), d->sDate(), d->eDate()});
}

void TF_urikake_ichiran::A_CUST_LOADExecute()
{
    if (!onCustomer())
        return;
    if (!hasRight(u"A_M_CUSTMOR"_s, Rights::kCustmor))
        return;
    ClientDataSet& ds = list();
    const auto busy = busyRun();
    TF_custmor_sub dialog(this);
    dialog.KEY_ID = ds.fieldByName(u"CUST_ID"_s).asString();
    dialog.KEY_CD = ds.fieldByName(u"CUST_CD"_s).asString();
    dialog.P_KUBUN->setChange();
    dialog.exec();
    update();
    if (!dialog.COMMIT_FLG)
        return;
    // The lookup is refreshed before the list is calculated again, so that no later step meets the
    // customer's old data in it.
    if (DM_db_lookup)
        DM_db_lookup->refreshLookup(u"CDS_T_CUSTMOR"_s);
    Screen::BusyCursor cursor;
    // Called directly and not through rerun, so count and command states are brought up to date by
    // the two calls after it.
    runConditions();
    Record_Count();
    CommandCheck();
}

PrintRequest TF_urikake_ichiran::printRequest()
{
    // With the pair the amounts stand in RxDBGrid2 and lead the request; without it the base class
    // supplies the grid.
    PrintRequest r = GridPair ? PrintRequest::fromGrid(declaration().caption, *RxDBGrid2) : ReportWindow::printRequest();
    r.REPORT_NAME = u"売掛金一覧表"_s;
    r.COMMAND = u"A_URIKAKE_ICHIRAN"_s;
    r.PARAM_1 = L_KIKAN->text();
    // The code and name of each row beside the amounts.
    const PrintRequest fixed = PrintRequest::fromGrid(declaration().caption, *RxDBGrid1);
    r.grids.insert(u"RxDBGrid1"_s, {fixed.PRINT_GRID, fixed.rows});
    return r;
}

void TF_urikake_ichiran::A_P_URIAGETYOExecute()
{
    ClientDataSet& ds = list();
    if (isBusy() || !ds.isActive() || ds.isEmpty())
        return;
    // Asked before the options, so the user does not fill in a dialog for a print that cannot
    // start.
    if (!PrintHostOpener::ready(this, u"売上帳"_s))
        return;
    TF_uriagetyo_print dialog(this);
    dialog.exec();
    update();
    if (!dialog.COMMIT_FLG)
        return;
    const auto busy = busyRun();
    // Remembered before the host gets to work, as the current record may move meanwhile. At the
    // end an empty id, or one no longer found, sends the list to its first row.
    const QString here = ds.fieldByName(u"CUST_ID"_s).asString();
    {
        Screen::BusyCursor cursor;
        // The screen stays disabled until the block ends, which covers the whole print call.
        Screen::DisabledWhile off({this});
        TF_urikake_ichiran_sql* d = F_urikake_ichiran_sql;
        const ProgramSettings& ps = ScreenContext::settings();
        PrintRequest r;
        r.REPORT_NAME = u"売上帳"_s;
        r.COMMAND = u"A_URIAGETYO_IKKATSU"_s;
        r.PARAM_2 = d->sDate().toString(u"yyyy/MM/dd"_s);
        r.PARAM_3 = d->eDate().toString(u"yyyy/MM/dd"_s);
        r.flags.insert(u"CB_NO_PRINT"_s, trueFalse(dialog.CB_NO_PRINT->isChecked()));
        r.flags.insert(u"UriagetyoZeinukiFlg"_s, trueFalse(ps.UriagetyoZeinukiFlg));
        r.flags.insert(u"UriagetyoKaiPage"_s, trueFalse(ps.UriagetyoKaiPage));
        // The customers in the order shown, the total row last; the host walks them and builds each
        // customer's ledger (URIAGETYO_CALC) for the period.
        PrintRequest::Sheet list;
        const QStringList fields{u"CUST_ID"_s, u"CUST_CD"_s, u"CUST_NAME_S"_s, u"SEIKYU"_s, u"NYUKIN"_s, u"SORT_ID"_s};
        for (const QString& f : fields)
            list.columns << column(f, f, 80);
        // Cells are read by view row, so they follow the order on screen and leave the current
        // record alone.
        for (int row = 0; row < ds.viewRowCount(); ++row) {
            QStringList cells;
            for (const QString& f : fields) {
                const QVariant v = ds.cellValue(row, ds.fieldByName(f).index());
                cells << (v.canConvert<Money>() ? v.value<Money>().toString() : v.toString());
            }
            list.rows << cells;
        }
        r.grids.insert(u"CDS_URIKAKE_ICHIRAN"_s, list);
        // The same rows with their values and the period for the host, which builds each customer's
        // ledger apart from the ledger screen's.
        r.takeValues(ds);
        r.flags.insert(u"S_DATE"_s, d->E_S_DATE->text());
        r.flags.insert(u"E_DATE"_s, d->E_E_DATE->text());
        // Copied so that the callback holds a plain value and no reference to the settings; the
        // flag then stays the same for every ledger of the batch.
        const bool taxRows = ps.UriagetyoZeinukiFlg;
        r.ledgerOf = [taxRows](const QString& custId, const QDate& from, const QDate& to) {
            // Each call builds a ledger of its own, which is freed on return; the request has to
            // take the values out of it and may not keep pointing to it.
            std::unique_ptr<ClientDataSet> ledger =
                DM_db_uriage->URIAGETYO_COPY(custId, taxRows, from.startOfDay(), to.startOfDay());
            PrintRequest one;
            one.REPORT_NAME = u"売上帳"_s;
            one.takeValues(*ledger);
            // Without the lookup the name stays empty and the ledger is still returned.
            if (DM_db_lookup && DM_db_lookup->CDS_T_CUSTMOR)
                one.PARAM_1 = DM_db_lookup->CDS_T_CUSTMOR->lookup(u"CUST_ID"_s, {custId}, u"CUST_NAME_S"_s).toString();
            return one;
        };
        PrintHostOpener::instance().print(this, r);
    }
    if (here.isEmpty() || !ds.locate(u"CUST_ID"_s, {here}))
        ds.first();
}
