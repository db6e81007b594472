/*
 * Lists the movements of one line item over a period. A run reads the condition dialog, has the
 * data module fill the history dataset and then writes the header labels; paint() and the commands
 * read that same dataset. Conditions come from the user or from a hand-over, which is typed into
 * the dialog's edits so that both take the same way through runConditions(). The dataset holds an
 * opening balance besides the movements, and counting, opening a slip and painting each treat that
 * row apart.
 */
#include "Fzaiko_rireki.h"

#include "Fsyukko_sub.h"
#include "Fzaiko_sql.h"

#include <controls/ScreenContext.h>
#include <data/DMdb_shiire.h>
#include <platform/Settings.h>

#include <QCheckBox>
#include <QLabel>
#include <QStyle>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>

TF_zaiko_rireki* F_zaiko_rireki = nullptr;

namespace {

using namespace Qt::StringLiterals;

// Quantity, price and amount come three times: received, issued and remaining. The field names
// have to exist in the dataset, because paint() looks up each cell by its column's fieldName.
QList<GridColumn> historyColumns()
{
    const Qt::Alignment r = Qt::AlignRight, l = Qt::AlignLeft;
    auto col = &ReportWindow::column;
    return {col(u"NOHIN_DATE"_s, u"日付"_s, 80, Qt::AlignHCenter), col(u"GYOSYA_NAME_S"_s, u"仕入先"_s, 120, l),
            col(u"SU"_s, u"仕入数量"_s, 70, r),                    col(u"TANKA"_s, u"仕入単価"_s, 70, r),
            col(u"KINGAKU"_s, u"仕入金額"_s, 80, r),               col(u"SYUKKO_SU"_s, u"出庫数量"_s, 70, r),
            col(u"SYUKKO_TANKA"_s, u"出庫単価"_s, 70, r),          col(u"SYUKKO_KINGAKU"_s, u"出庫金額"_s, 80, r),
            col(u"ZAIKO_SU"_s, u"在庫数量"_s, 70, r),              col(u"ZAIKO_TANKA"_s, u"在庫単価"_s, 70, r),
            col(u"ZAIKO_KINGAKU"_s, u"在庫金額"_s, 80, r),         col(u"KOJI_NAME_S"_s, u"工事名"_s, 140, l),
            col(u"KOSYU_NAME"_s, u"工種"_s, 90, l),                col(u"NOHINSAKI_NAME"_s, u"納品先"_s, 100, l)};
}

bool isOpeningRow(const ClientDataSet& ds)
{
    // A slip ID of "0" marks the opening balance here, while paint() knows it by an empty
    // NIPPO_FLG; the row has to carry both marks.
    return ds.fieldByName(u"DENPYO_ID"_s).asString() == u"0";
}

}  // namespace

TF_zaiko_rireki::TF_zaiko_rireki(QWidget* parent)
    : ReportWindow(
          parent,
          {.form = u"F_zaiko_rireki"_s,
           .caption = u"入出庫履歴"_s,
           .menuCaption = u"入出庫履歴(&A)"_s,
           .dataset = DM_db_shiire->CDS_ZAIKO_RIREKI,
           .keyField = u"DENPYO_ID"_s,
           .columns = historyColumns(),
           .actions = Edit | Conditions | Excel | Print | Text,
           .conditions = [this] { return new TF_zaiko_rireki_sql(this); },
           .layout = {.fit = u"NOHINSAKI_NAME"_s,
                      .gridHeader = headerLine({{.name = u"L_HIN_NAME"_s}, {.name = u"L_KIKAN"_s, .right = true}})},
           .refresh = {.mode = Refresh::ExecSql, .loadOnce = false},
           .commands = {.conditionsCaption = u"集計"_s},
           .hints = {.edit = u"出庫伝票を表示します。"_s, .conditions = u"入出庫履歴を表示します。"_s}})
{
    F_zaiko_rireki = this;
    // takeHandOver() and runConditions() use this pointer directly, so the .conditions factory has
    // to go on returning a TF_zaiko_rireki_sql.
    F_zaiko_rireki_sql = qobject_cast<TF_zaiko_rireki_sql*>(conditionDialog());
    L_HIN_NAME = headerLabel(u"L_HIN_NAME"_s);
    L_KIKAN = headerLabel(u"L_KIKAN"_s);
    loadCaption(u"出庫伝票"_s);
    PM_EDIT->clear();
    PM_EDIT->addAction(A_LOAD);
    const auto s = settings();
    // The setting is compared as text: a missing value or one spelt "true" leaves the flag off.
    CodeNoVisible = s->value(u"CodeNoVisible"_s).toString() == u"True";
    RxDBGrid1->addCellStyle([this](int row, const GridColumn& c, GridCellStyle& st) { paint(row, c, st); });
    CommandCheck();
}

TF_zaiko_rireki::~TF_zaiko_rireki()
{
    // The dataset belongs to the data module and not to this window, so it is closed explicitly.
    list().close();
}

bool TF_zaiko_rireki::takeHandOver()
{
    const std::optional<HandOver> h = takePending();
    if (!h)
        return false;
    TF_zaiko_rireki_sql* d = F_zaiko_rireki_sql;
    d->E_S_DATE->setText(h->from.toString(u"yyyy/MM/dd"_s));
    d->E_E_DATE->setText(h->to.toString(u"yyyy/MM/dd"_s));
    d->E_SAIMOKU_CD->setText(h->saimokuCd);
    if (!h->tani.isEmpty()) {
        d->CheckBox2->setChecked(true);
        d->E_TANI->setText(h->tani);
    }
    Screen::BusyCursor busy;
    // runConditions() fills only the list and the header labels; printing, the row count and the
    // command states are brought up to date around it.
    setPrintEnabled(true);
    runConditions();
    Record_Count();
    CommandCheck();
    return true;
}

void TF_zaiko_rireki::runConditions()
{
    keepRow(u"DENPYO_ID"_s, [this] {
        TF_zaiko_rireki_sql* d = F_zaiko_rireki_sql;
        const stock::HistoryConditions c = d->conditions();
        // The parsed dates are written back before the query, so the edits, and L_KIKAN built from
        // them below, show the period in the form it was queried, such as 2024/04/01.
        d->E_S_DATE->setText(c.from.toString(u"yyyy/MM/dd"_s));
        d->E_E_DATE->setText(c.to.toString(u"yyyy/MM/dd"_s));
        DM_db_shiire->ZAIKO_RIREKI_EXECSQL(c);
        QString name = u"摘要：　"_s + d->E_SAIMOKU_NAME->text();
        // The unit is named only while its condition is on; text left in the edit with the check
        // off stays out of the heading.
        if (c.unitOn)
            name += u"　単位：　"_s + c.unit;
        L_HIN_NAME->setText(name);
        L_KIKAN->setText(u"【"_s + d->E_S_DATE->text() + u"～"_s + d->E_E_DATE->text() + u"】"_s);
    });
}

void TF_zaiko_rireki::afterCommandCheck()
{
    // One record is the opening row alone: n = 1 disables A_LOAD and shows a count of 0, n = 5
    // shows 4. The max() keeps an empty dataset from showing -1, and a closed one shows no count.
    const int n = list().isActive() ? list().recordCount() : 0;
    A_LOAD->setEnabled(n > 1);
    if (SB_COUNT)
        SB_COUNT->setText(list().isActive() ? countText(std::max(n - 1, 0)) : QString());
}

void TF_zaiko_rireki::A_LOADExecute()
{
    ClientDataSet& ds = list();
    if (!ds.isActive() || ds.isEmpty() || isOpeningRow(ds))
        return;
    // The issue slip edits stock: it asks for the stock list's right.
    if (!hasRight(u"A_ZAIKO_ICHIRAN"_s))
        return;
    const QString receipt = ds.fieldByName(u"SHIIRE_DENPYO_ID"_s).asString();
    // The slip is opened by its receipt, also from an issue row; only a row of kind "2" passes its
    // own slip ID along.
    const QString focus = ds.fieldByName(u"NIPPO_FLG"_s).asString() == u"2" ? ds.fieldByName(u"DENPYO_ID"_s).asString() : QString();
    if (!openIssueSlip(this, receipt, focus))
        return;
    Screen::BusyCursor busy;
    // An edited issue shifts the running remainder of the rows after it, so the whole list is run
    // again.
    runConditions();
    Record_Count();
    CommandCheck();
}

PrintRequest TF_zaiko_rireki::printRequest()
{
    PrintRequest r = ReportWindow::printRequest();
    r.REPORT_NAME = u"入出庫履歴"_s;
    // The labels hold the conditions of the last run, so the printout matches the rows even if the
    // dialog has been edited since.
    r.PARAM_1 = L_HIN_NAME->text();
    r.PARAM_2 = L_KIKAN->text();
    return r;
}

void TF_zaiko_rireki::paint(int row, const GridColumn& column, GridCellStyle& st)
{
    ClientDataSet& ds = list();
    if (!ds.isActive() || row < 0 || row >= ds.viewRowCount())
        return;
    // The opening row (no slip kind) is neither marked nor framed; receipts stand on the grid colour,
    // issues on the window colour: the rows do not alternate.
    const QString kind = ds.cellValue(row, ds.fieldByName(u"NIPPO_FLG"_s).index()).toString();
    const bool opening = kind.isEmpty();
    const ProgramSettings& ps = ScreenContext::settings();
    st.selectionFrame = !opening;
    // The first match wins, so a selected opening row still gets the read-only colour. A receipt
    // is known by a null SYUKKO_SU; an issued quantity of 0 is not null and counts as an issue.
    if (st.selected && !opening)
        st.background = ProgramSettings::color(ps.SelectGridColor);
    else if (opening)
        st.background = ProgramSettings::color(ps.ReadOnlyColor);
    else if (ds.cellValue(row, ds.fieldByName(u"SYUKKO_SU"_s).index()).isNull())
        st.background = ProgramSettings::color(ps.GridColor);
    else
        st.background = RxDBGrid1->palette().color(QPalette::Base);
    const QVariant v = ds.cellValue(row, ds.fieldByName(column.fieldName).index());
    // Only cells held as a double are tested, so null and text cells keep their colour.
    if (v.typeId() == QMetaType::Double && v.toDouble() < 0)
        st.text = Qt::red;
    if (opening && column.fieldName == u"GYOSYA_NAME_S")
        st.alignment = Qt::AlignHCenter;
    // Codes are shown when CodeNoVisible is true; when it is false the cell is finished here.
    if (!CodeNoVisible)
        return;
    // With codes shown, the partner, project, work type and place carry their code above the name.
    static const QHash<QString, QString> codes{{u"GYOSYA_NAME_S"_s, u"GYOSYA_CD"_s}, {u"KOJI_NAME_S"_s, u"KOJI_CD"_s},
                                               {u"KOSYU_NAME"_s, u"KOSYU_CD"_s}, {u"NOHINSAKI_NAME"_s, u"NOHINSAKI_CD"_s}};
    const auto it = codes.find(column.fieldName);
    if (it == codes.end())
        return;
    const QString code = ds.cellText(row, ds.fieldByName(it.value()).index(), true);
    // Code "K01" and name "ABC" give "K01 ABC"; without a code the cell content is left as it was.
    if (!code.isEmpty())
        st.content = code + u" "_s + v.toString();
}
