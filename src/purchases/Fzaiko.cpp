/*
 * Lists stock receipts with their subtotals and total, or the summary rows alone, and opens slips
 * and history from the current row. SORT_ID2 tells the rows apart: below 1 a receipt, 1 a
 * subtotal, 2 the total. runConditions executes the query and A_FILTER then hides rows according
 * to MEISAI_FLG and KeiVisible. The commands depend on the same flags and on the current row, so
 * CommandCheck is repeated when either changes. When a slip reports a registration, rerun queries
 * again and returns to the receipt.
 */
#include "Fzaiko.h"

#include "Fsyukko_sub.h"
#include "Fzaiko_kankyo.h"
#include "Fzaiko_rireki.h"
#include "Fzaiko_sql.h"

#include <controls/MessageBox.h>
#include <controls/ScreenContext.h>
#include <data/DMdb_shiire.h>
#include <data/StockFigures.h>
#include <platform/Colors.h>
#include <platform/Settings.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QStyle>
#include <QLineEdit>
#include <QMenu>

TF_zaiko* F_zaiko = nullptr;

namespace {

using namespace Qt::StringLiterals;

QList<GridColumn> listColumns()
{
    const Qt::Alignment r = Qt::AlignRight, l = Qt::AlignLeft;
    auto col = &ReportWindow::column;
    return {col(u"NOHIN_DATE"_s, u"納品日"_s, 80, Qt::AlignHCenter), col(u"SAIMOKU_NAME"_s, u"摘要"_s, 160, l),
            col(u"DENPYO_BIKOU"_s, u"備考"_s, 140, l),               col(u"SU"_s, u"仕入数量"_s, 70, r),
            col(u"KINGAKU"_s, u"仕入金額"_s, 90, r),                 col(u"SYUKKO_SU"_s, u"出庫数量"_s, 70, r),
            col(u"SYUKKO_KINGAKU"_s, u"出庫金額"_s, 90, r),          col(u"ZAIKO_SU"_s, u"在庫数量"_s, 70, r),
            col(u"TANI"_s, u"単位"_s, 40, l),                        col(u"ZAIKO_TANKA"_s, u"単価"_s, 70, r),
            col(u"ZAIKO_KINGAKU"_s, u"在庫金額"_s, 90, r),           col(u"NOHINSAKI_NAME"_s, u"納品先"_s, 120, l)};
}

}  // namespace

TF_zaiko::TF_zaiko(QWidget* parent)
    : ReportWindow(
          parent, {.form = u"F_zaiko"_s,
                   .caption = u"在庫"_s,
                   .menuCaption = u"在庫(&A)"_s,
                   .dataset = DM_db_shiire->CDS_Q_ZAIKO,
                   .keyField = u"DENPYO_ID"_s,
                   .columns = listColumns(),
                   .actions = Edit | Conditions | Settings | Excel | Print | Text,
                   .conditions = [this] { return new TF_zaiko_sql(this); },
                   .layout = {.fit = u"NOHINSAKI_NAME"_s,
                              .gridHeader = headerLine({{.name = u"L_KIKAN"_s},
                                                        {.name = u"L_TAX"_s, .right = true, .text = u"【税抜き】"_s}})},
                   .refresh = {.mode = Refresh::ExecSql, .loadOnce = false},
                   .commands = {.conditionsCaption = u"集計"_s},
                   .hints = {.edit = u"出庫伝票を表示します。"_s,
                             .conditions = u"表示する在庫を絞り込みます。"_s,
                             .settings = u"設定を行います。"_s}})
{
    F_zaiko = this;
    F_zaiko_sql = qobject_cast<TF_zaiko_sql*>(conditionDialog());
    L_KIKAN = headerLabel(u"L_KIKAN"_s);
    L_TAX = headerLabel(u"L_TAX"_s);
    loadCaption(u"出庫伝票"_s);
    A_DENPYO = addCommand({.name = u"A_DENPYO"_s, .caption = u"仕入伝票"_s, .key = Qt::Key_F3, .hint = u"仕入伝票を表示します。"_s,
                           .place = Command::Tool, .label = u"仕入伝票 ［F3］"_s, .icon = QStyle::SP_FileIcon},
                          [this] { A_DENPYOExecute(); });
    A_ZAIKO_RIREKI = addCommand({.name = u"A_ZAIKO_RIREKI"_s, .caption = u"履歴(&R)"_s, .hint = u"選択している品目の入出庫履歴を表示します。"_s,
                                 .place = Command::Tool, .icon = QStyle::SP_FileDialogInfoView},
                                [this] { A_ZAIKO_RIREKIExecute(); });
    // Each command is placed relative to the one named second, so A_DENPYO has to be in the menu
    // before the history can refer to it.
    addToMenu(A_DENPYO, A_LOAD);
    addToMenu(A_ZAIKO_RIREKI, A_DENPYO);
    PM_EDIT->clear();
    PM_EDIT->addActions({A_LOAD, A_DENPYO, A_ZAIKO_RIREKI});
    KeiVisible = Settings::readFlag(*settings(), u"KeiVisible"_s, true);
    RxDBGrid1->addCellStyle([this](int row, const GridColumn& c, GridCellStyle& st) { paint(row, c, st); });
    // The slip commands apply to receipt rows only, so each move of the current row has to renew
    // their enabled state.
    connect(&list(), &ClientDataSet::currentChanged, this, [this] { CommandCheck(); });
    CommandCheck();
}

TF_zaiko::~TF_zaiko()
{
    // Cut before the close: the dataset lives on in the data module, and a currentChanged raised
    // by closing would otherwise run CommandCheck on a window being destroyed.
    disconnect(&list(), nullptr, this, nullptr);
    list().close();
}

// True only for a row that stands for one receipt. Both the sort number and the id are tested,
// since a summary row carries kSummaryId in place of a receipt's id.
bool TF_zaiko::isReceiptRow() const
{
    ClientDataSet& ds = list();
    return ds.isActive() && !ds.isEmpty() && ds.fieldByName(u"SORT_ID2"_s).asInt() < 1 &&
           ds.fieldByName(u"DENPYO_ID"_s).asString() != stock::kSummaryId;
}

void TF_zaiko::runConditions()
{
    // The query replaces the rows, so it runs inside keepRow, which is given DENPYO_ID as the key
    // of the row to keep.
    keepRow(u"DENPYO_ID"_s, [this] {
        const stock::ListConditions c = F_zaiko_sql->conditions();
        // Has to be set before A_FILTER, which picks its filter by this flag.
        MEISAI_FLG = c.perReceipt;
        DM_db_shiire->ZAIKO_EXECSQL(c);
        A_FILTER();
    });
    L_KIKAN->setText(u"【"_s + F_zaiko_sql->E_DATE->text() + u"】"_s);
    ran_ = true;
}

// Works on the rows already fetched, without a new query. The summary list keeps SORT_ID2 1 and 2
// whatever KeiVisible says; the receipt list without subtotals keeps 0 and 2 and drops 1; with
// subtotals the filter is empty and switched off.
void TF_zaiko::A_FILTER()
{
    ClientDataSet& ds = list();
    if (!ds.isActive())
        return;
    QString filter;
    if (!MEISAI_FLG)
        filter = u"SORT_ID2 >= 1"_s;
    else if (!KeiVisible)
        filter = u"SORT_ID2 <> 1"_s;
    ds.setFilter(filter);
    ds.setFiltered(!filter.isEmpty());
    Record_Count();
    CommandCheck();
}

void TF_zaiko::afterCommandCheck()
{
    const bool open = list().isActive();
    const int n = open ? list().recordCount() : 0;
    // The slips open from a receipt row of a list showing more than a lone receipt and its total row.
    A_LOAD->setEnabled(ran_ && MEISAI_FLG && n > 2 && isReceiptRow());
    A_DENPYO->setEnabled(A_LOAD->isEnabled());
    // The history goes by item and unit, not by receipt, so a summary row will do here.
    A_ZAIKO_RIREKI->setEnabled(ran_ && n > 2);
    // The settings dialog changes KeiVisible, which has an effect only in the receipt list.
    A_KANKYO->setEnabled(ran_ && MEISAI_FLG);
}

void TF_zaiko::rerun(const QString& denpyoId)
{
    Screen::BusyCursor busy;
    runConditions();
    // The receipt may have dropped out of the new result, for instance by no longer meeting the
    // conditions; the first row is then taken.
    if (denpyoId.isEmpty() || !list().locate(u"DENPYO_ID"_s, {denpyoId}))
        list().first();
    Record_Count();
    CommandCheck();
}

void TF_zaiko::A_LOADExecute()
{
    if (!isReceiptRow())
        return;
    // Copied before the slip opens, because rerun replaces the rows and needs the id to find the
    // receipt again.
    const QString id = list().fieldByName(u"DENPYO_ID"_s).asString();
    if (openIssueSlip(this, id, QString()))
        rerun(id);
}

void TF_zaiko::A_DENPYOExecute()
{
    if (!isReceiptRow())
        return;
    if (!hasRight(u"A_DENPYO_ICHIRAN1"_s))
        return;
    ScreenContext::SlipOpenRequest r;
    r.groupId = list().fieldByName(u"DENPYO_GROUP_ID"_s).asString();
    r.focusDenpyoId = list().fieldByName(u"DENPYO_ID"_s).asString();
    r.kubun = ModePanel::changeText();
    // The list is queried again only when the slip reports success; otherwise the rows and the
    // position stay.
    if (ScreenContext::openSlip(ScreenContext::SlipKind::Purchase, this, r))
        rerun(r.focusDenpyoId);
}

void TF_zaiko::A_ZAIKO_RIREKIExecute()
{
    ClientDataSet& ds = list();
    if (!ds.isActive() || ds.recordCount() <= 2)
        return;
    if (!hasRight(u"A_SYUKKO_RIREKI"_s))
        return;
    Screen::BusyCursor busy;
    const QDate nohin = ds.fieldByName(u"NOHIN_DATE"_s).asDate();
    TF_zaiko_rireki::HandOver h;
    // The history starts on the first of the delivery month, so 2024/05/17 gives 2024/05/01. A row
    // without a valid delivery date, as a summary row may be, starts at 1899/12/01 and so in
    // effect has no lower limit.
    h.from = nohin.isValid() ? QDate(nohin.year(), nohin.month(), 1) : QDate(1899, 12, 1);
    h.to = F_zaiko_sql->conditions().cutOff;
    h.saimokuCd = ds.fieldByName(u"SAIMOKU_CD"_s).asString();
    h.tani = ds.fieldByName(u"TANI"_s).asString();
    // Must be stored before the command is triggered, since a newly created history reads it
    // during its first load.
    TF_zaiko_rireki::OPEN_FLG() = h;
    // Through the main window's command, so that the history stays its one window.
    QWidget* main = ScreenContext::mainWindow();
    QAction* command = main ? main->findChild<QAction*>(u"A_SYUKKO_RIREKI"_s) : nullptr;
    // Without a main window, or without that command in it, the history is opened directly.
    if (command)
        command->trigger();
    else
        openOrRaise(F_zaiko_rireki);
    // A history shown before takes the row now; a new one takes it with its first load.
    if (F_zaiko_rireki)
        F_zaiko_rireki->handOverLeft();
}

void TF_zaiko::A_KANKYOExecute()
{
    TF_zaiko_kankyo dialog(this);
    dialog.exec();
    if (!dialog.COMMIT_FLG)
        return;
    // Read back from the settings rather than from the dialog. A changed subtotal choice needs
    // only the filter, as the subtotal rows are already in the dataset.
    KeiVisible = Settings::readFlag(*settings(), u"KeiVisible"_s, true);
    A_FILTER();
}

PrintRequest TF_zaiko::printRequest()
{
    PrintRequest r = ReportWindow::printRequest();
    r.REPORT_NAME = u"在庫一覧表"_s;
    // The period and tax note come from the header labels, so the print matches the list on screen
    // and not later edits in the conditions.
    r.PARAM_1 = L_KIKAN->text();
    r.PARAM_2 = L_TAX->text();
    return r;
}

// Called for each cell with a view row, which need not be the current one. Values are therefore
// read by row through cellValue, leaving the dataset's position alone.
void TF_zaiko::paint(int row, const GridColumn& column, GridCellStyle& st)
{
    ClientDataSet& ds = list();
    if (!ds.isActive() || row < 0 || row >= ds.viewRowCount())
        return;
    const int sort2 = ds.cellValue(row, ds.fieldByName(u"SORT_ID2"_s).index()).toInt();
    const QPalette& pal = RxDBGrid1->palette();
    // The rows do not alternate; the total row is neither marked nor framed as the current one.
    const bool total = sort2 == 2;
    st.selectionFrame = !total;
    // The order decides: selection wins over the subtotal tint, but never over the total's.
    // Subtotals are tinted only among receipts; in the summary list they are the ordinary rows and
    // get the plain base colour.
    if (st.selected && !total)
        st.background = Colors::toQColor(ScreenContext::settings().SelectGridColor, pal);
    else if (total || (sort2 == 1 && MEISAI_FLG))
        st.background = Colors::toQColor(ScreenContext::settings().ReadOnlyColor, pal);
    else
        st.background = pal.color(QPalette::Base);
    const QVariant v = ds.cellValue(row, ds.fieldByName(column.fieldName).index());
    // Only values held as double are tested, so text, dates and empty cells keep their colour.
    if (v.typeId() == QMetaType::Double && v.toDouble() < 0)
        st.text = Qt::red;
    // Subtotal and total rows carry their label in the remarks column; it is recognised by its
    // text and centred, while real remarks stay left-aligned.
    if (column.fieldName == u"DENPYO_BIKOU") {
        const QString t = v.toString();
        if (t == stock::kSubtotalLabel || t == stock::kTotalLabel)
            st.alignment = Qt::AlignHCenter;
    }
}
