/*
 * Shows one vendor's ledger for a period: opening row, slip lines, subtotals, tax, slip totals and
 * payments, told apart by SORT_ID and SYOKEI_FLG. calculate() takes vendor and period from the
 * conditions dialog, lets the data module fill the dataset and then filters the rows by GridRows,
 * a setting shared with the options dialog below. Opening and deleting act on the whole slip
 * behind the current row, choosing payment, daily report or purchase slip from the row's fields.
 * After a saved or deleted slip the ledger is calculated again, since the balances run through the
 * rows.
 */
#include "Fshiiretyo.h"

#include "Fshiiretyo_sql.h"
#include "PurchaseReports.h"

#include <controls/MessageBox.h>
#include <controls/ScreenContext.h>
#include <controls/ScreenSupport.h>
#include <data/DMdb_shiire.h>
#include <data/PurchaseLedger.h>
#include <platform/Settings.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>

TF_shiiretyo* F_shiiretyo = nullptr;
TF_shiiretyo_print* F_shiiretyo_print = nullptr;

namespace {

using namespace Qt::StringLiterals;

// paint() recognises DENPYO_BIKOU and KINGAKU by these field names, and the window's layout names
// NOHINSAKI_NAME, so renaming a column here means changing those places too.
QList<GridColumn> ledgerColumns()
{
    const Qt::Alignment r = Qt::AlignRight, c = Qt::AlignHCenter, l = Qt::AlignLeft;
    auto col = &ReportWindow::column;
    return {col(u"DENPYO_DATE"_s, u"日付"_s, 80, c),    col(u"DENPYO_Y"_s, u"年"_s, 45, r),
            col(u"DENPYO_M"_s, u"月"_s, 30, r),         col(u"NOHIN_DATE"_s, u"納品日"_s, 50, c),
            col(u"SAIMOKU_NAME"_s, u"摘要"_s, 120, l), col(u"DENPYO_BIKOU"_s, u"備考"_s, 120, l),
            col(u"SU"_s, u"数量"_s, 60, r),             col(u"TANI"_s, u"単位"_s, 40, l),
            col(u"TANKA"_s, u"単価"_s, 70, r),          col(u"KINGAKU"_s, u"仕入金額"_s, 75, r),
            col(u"KESSAI"_s, u"支払金額"_s, 75, r),     col(u"ZANDAKA"_s, u"残高"_s, 75, r),
            col(u"KOJI_NAME_S"_s, u"工事名"_s, 160, l), col(u"KOSYU_NAME"_s, u"工種"_s, 120, l),
            col(u"NOHINSAKI_NAME"_s, u"納品先"_s, 120, l)};
}

// -1 is the opening row, 0 a line, 1 tax, 2 a slip total and 3 a payment. Subtotal lines are known
// by SYOKEI_FLG instead.
int sortIdOf(const ClientDataSet& ds)
{
    return ds.fieldByName(u"SORT_ID"_s).asInt();
}

}  // namespace

QString TF_shiiretyo::storedGridRows(const QSettings& s)
{
    // A missing value or one of another length reads as "111", every kind shown. Callers may
    // therefore index positions 0 to 2 without a test of their own.
    const QString g = s.value(u"GridRows"_s).toString();
    return g.size() == 3 ? g : u"111"_s;
}

// The filter of the rows shown: the opening row, slip totals and payments always; lines, subtotal
// lines and tax rows by the three characters of GridRows.
QString TF_shiiretyo::filterOf(const QString& gridRows)
{
    QString f = u"SORT_ID = -1 OR SORT_ID = 2 OR SORT_ID = 3"_s;
    // Lines need an empty SYOKEI_FLG, or subtotal lines with SORT_ID 0 would come in with them.
    // "101", for example, adds lines and tax rows to the fixed part and leaves the subtotals out.
    if (gridRows.mid(0, 1) == u"1")
        f += u" OR (SORT_ID = 0 AND SYOKEI_FLG = '')"_s;
    if (gridRows.mid(1, 1) == u"1")
        f += u" OR SYOKEI_FLG = 1"_s;
    if (gridRows.mid(2, 1) == u"1")
        f += u" OR SORT_ID = 1"_s;
    return f;
}

// Returns a reference to one shared function object, so a caller can assign its own way of
// reserving a payment number. While it is empty, A_INSERTExecute() uses the data module's.
std::function<QString()>& TF_shiiretyo::INSERT_T_KES_MIDASHI()
{
    static std::function<QString()> reserve;
    return reserve;
}

// The same arrangement for deleting a payment slip; A_DELETEExecute() falls back on the data
// module while this is empty.
std::function<bool(const QString&)>& TF_shiiretyo::KESSAI_DELETE()
{
    static std::function<bool(const QString&)> remove;
    return remove;
}

TF_shiiretyo* TF_shiiretyo::openFor(const HandOver& h)
{
    return openWith(F_shiiretyo, OPEN_FLG(), h);
}

TF_shiiretyo::TF_shiiretyo(QWidget* parent)
    : ReportWindow(
          parent,
          {.form = u"F_shiiretyo"_s,
           .caption = u"仕入帳"_s,
           .menuCaption = u"仕入帳(&A)"_s,
           .dataset = DM_db_shiire->CDS_SHIIRETYO,
           .keyField = u"DENPYO_ID"_s,
           .columns = ledgerColumns(),
           .actions = Records | Conditions | Settings | Excel | Print | Text,
           .conditions = [this] { return new TF_shiiretyo_sql(this); },
           .layout = {.fit = u"NOHINSAKI_NAME"_s,
                      .gridHeader = headerLine(
                          {{.name = u"L_GYOSYA_NAME"_s},
                           {.name = u"L_GYOSYA_CD"_s, .hidden = true},
                           {.name = u"L_KIKAN"_s, .right = true, .alignment = Qt::AlignRight | Qt::AlignVCenter}})},
           .refresh = {.mode = Refresh::ExecSql, .returnTo = u"DENPYO_ID;SORT_ID0"_s, .loadOnce = false},
           .commands = {.conditionsCaption = u"集計"_s}})
{
    F_shiiretyo = this;
    F_shiiretyo_sql = qobject_cast<TF_shiiretyo_sql*>(conditionDialog());
    L_GYOSYA_NAME = headerLabel(u"L_GYOSYA_NAME"_s);
    L_GYOSYA_CD = headerLabel(u"L_GYOSYA_CD"_s);
    L_KIKAN = headerLabel(u"L_KIKAN"_s);
    // Read before A_GRID_INIExecute(), whose font step depends on CodeNoVisible.
    const auto s = settings();
    GridRows = storedGridRows(*s);
    CodeNoVisible = Settings::readFlag(*s, u"CodeNoVisible"_s, false);
    // The grid never deletes a row by itself; the list's own rule about the last row does not apply.
    RxDBGrid1->addCellStyle([this](int row, const GridColumn& c, GridCellStyle& st) { paint(row, c, st); });
    A_GRID_INIExecute();
    CommandCheck();
}

TF_shiiretyo::~TF_shiiretyo()
{
    list().close();
    // The dataset stays with the data module after this window is gone; a filter left on it would
    // hide rows from its next user.
    list().setFilter(QString());
    list().setFiltered(false);
}

bool TF_shiiretyo::takeHandOver()
{
    // Without a waiting request nothing changes. Otherwise the vendor and period go into the
    // conditions dialog before the run, because calculate() takes them from there.
    const std::optional<HandOver> h = takePending();
    if (!h)
        return false;
    F_shiiretyo_sql->preset(h->code, h->from, h->to);
    setPrintEnabled(true);
    rerun();
    return true;
}

void TF_shiiretyo::runConditions()
{
    // Every run, from the conditions too, comes back to the line the user stood on.
    keepRow([this] { calculate(); });
}

void TF_shiiretyo::calculate()
{
    ClientDataSet& ds = list();
    TF_shiiretyo_sql* d = F_shiiretyo_sql;
    // Kept in the data module, where printRequest() picks it up again, so the printout follows the
    // order set for the run and not a later change in the dialog.
    DM_db_shiire->SORT_KUBUN = d->SORT_KUBUN();
    // The filter of the previous run is taken off while the dataset is refilled; A_FILTERExecute()
    // puts it back from the current GridRows.
    ds.setFilter(QString());
    ds.setFiltered(false);
    DM_db_shiire->SHIIRETYO_CALC(d->GYOSYA_ID(), d->sDate(), d->eDate());
    A_FILTERExecute();
    L_GYOSYA_CD->setText(d->E_GYOSYA_CD->text());
    L_GYOSYA_NAME->setText(d->E_GYOSYA_NAME->text());
    L_KIKAN->setText(u"【"_s + d->E_S_DATE->text() + u"～"_s + d->E_E_DATE->text() + u"】"_s);
}

void TF_shiiretyo::A_FILTERExecute()
{
    ClientDataSet& ds = list();
    ds.setFilter(filterOf(GridRows));
    ds.setFiltered(true);
}

void TF_shiiretyo::A_GRID_INIExecute()
{
    RxDBGrid1->enlargeFont(font(), CodeNoVisible ? 11 : 3);
}

bool TF_shiiretyo::recordRights() const
{
    // Either right is enough here because the ledger mixes purchases and payments. The right for
    // the particular slip is checked when a row is opened or deleted.
    return Rights::allowed(u"A_DENPYO_ICHIRAN1"_s) || Rights::allowed(u"A_SHIHARAI_ICHIRAN"_s);
}

void TF_shiiretyo::afterCommandCheck()
{
    ClientDataSet& ds = list();
    // The opening row is one of the records. A ledger with that row alone counts as 0 and allows a
    // new slip, but has nothing to open or delete.
    const int n = ds.isActive() ? ds.recordCount() : 0;
    if (SB_COUNT)
        SB_COUNT->setText(ds.isActive() ? countText(std::max(n - 1, 0)) : QString());
    const bool rights = recordRights();
    A_INSERT->setEnabled(ds.isActive() && n >= 1 && rights);
    A_LOAD->setEnabled(n > 1 && rights);
    A_DELETE->setEnabled(n > 1 && rights);
}

void TF_shiiretyo::A_LOADExecute()
{
    ClientDataSet& ds = list();
    if (!ds.isActive() || ds.isEmpty())
        return;
    const int sortId = sortIdOf(ds);
    // The opening row has no slip behind it.
    if (sortId == -1)
        return;
    const QString group = ds.fieldByName(u"DENPYO_GROUP_ID"_s).asString();
    // Payment rows are settled here with their own right and slip kind, and return before the
    // purchase slip's number is put into the data module.
    if (sortId == 3) {
        if (!hasRight(u"A_SHIHARAI_ICHIRAN"_s, Rights::kDenpyo))
            return;
        ScreenContext::SlipOpenRequest r;
        r.groupId = group;
        r.kubun = ModePanel::changeText();
        if (ScreenContext::openSlip(ScreenContext::SlipKind::Payment, this, r))
            rerun();
        return;
    }
    // The purchase slip dialog takes the number of an existing slip from the data module, so it
    // must be set before the slip is opened.
    DM_db_shiire->SetDENPYO_GROUP_ID(group);
    // A slip that came from a daily report opens as that report, under the daily report's right.
    const bool daily = ds.fieldByName(u"NIPPO_FLG"_s).asString() == u"1";
    ScreenContext::SlipOpenRequest r;
    r.groupId = group;
    // Tax and total rows carry a negative counter: the slip opens with no line to stand on.
    const QString id = ds.fieldByName(u"DENPYO_ID"_s).asString();
    r.focusDenpyoId = id.startsWith(u'-') ? QString() : id;
    r.kubun = ModePanel::changeText();
    bool saved = false;
    if (daily) {
        if (!hasRight(u"A_NIPPO_ICHIRAN"_s, Rights::kNippo))
            return;
        saved = ScreenContext::openSlip(ScreenContext::SlipKind::DailyReport, this, r);
    } else {
        if (!hasRight(u"A_DENPYO_ICHIRAN1"_s, Rights::kDenpyo))
            return;
        // This folder's purchase slip dialog, TF_denpyo_sub, is the opener of its kind.
        saved = ScreenContext::openSlip(ScreenContext::SlipKind::Purchase, this, r);
    }
    update();
    if (saved)
        rerun();
}

void TF_shiiretyo::A_INSERTExecute()
{
    TF_shiiretyo_insert chooser(this);
    // Each button follows its own right, so a user with only one of them can still enter that kind
    // of slip. If the chooser is left without a choice, SEL_DENPYO matches neither branch below
    // and nothing opens.
    chooser.BitBtn1->setEnabled(Rights::allowed(u"A_DENPYO_ICHIRAN1"_s));
    chooser.BitBtn2->setEnabled(Rights::allowed(u"A_SHIHARAI_ICHIRAN"_s));
    chooser.exec();
    TF_shiiretyo_sql* d = F_shiiretyo_sql;
    const QString vendor = d->GYOSYA_ID();
    if (chooser.SEL_DENPYO == u"仕入伝票") {
        DM_db_shiire->SetGYOSYA_ID(vendor);
        ScreenContext::SlipOpenRequest r;
        r.kubun = ModePanel::newText();
        r.presetCode = d->E_GYOSYA_CD->text().trimmed().toUpper();
        r.presetDate = d->eDate();  // the purchase month of the period's end
        const bool saved = ScreenContext::openSlip(ScreenContext::SlipKind::Purchase, this, r);
        update();
        // The ledger is calculated again only if one was on screen; a slip entered before the
        // first run does not start one.
        if (saved && list().isActive())
            rerun();
    } else if (chooser.SEL_DENPYO == u"支払伝票") {
        // Without the payment slip its stand-in says so first: no payment number is reserved for nothing.
        if (!ScreenContext::slipReady(ScreenContext::SlipKind::Payment)) {
            ScreenContext::openSlip(ScreenContext::SlipKind::Payment, this, {});
            return;
        }
        // An assigned reserve function goes before the data module's. An empty number or ten zeros
        // means that none was obtained, and one more attempt follows after a second.
        QString number = INSERT_T_KES_MIDASHI() ? INSERT_T_KES_MIDASHI()() : DM_db_shiire->INSERT_T_KES_MIDASHI();
        if (number.isEmpty() || number == u"0000000000") {
            QThread::sleep(1);
            number = INSERT_T_KES_MIDASHI() ? INSERT_T_KES_MIDASHI()() : DM_db_shiire->INSERT_T_KES_MIDASHI();
        }
        // After the second failure the user is told and no slip is opened, since the payment slip
        // needs its number beforehand.
        if (number.isEmpty() || number == u"0000000000") {
            Msg::error(u"支払No取得に失敗しました。再度実行してください。"_s, this);
            return;
        }
        // Payments start from the beginning of the period, purchases from its end. For 2024-04-10
        // to 2024-06-30 a payment slip is preset with 2024-04-01, a purchase slip with 2024-06-30.
        const QDate start = d->sDate();
        ScreenContext::SlipOpenRequest r;
        r.groupId = number;
        r.kubun = ModePanel::newText();
        r.presetCode = d->E_GYOSYA_CD->text().trimmed().toUpper();
        r.presetDate = QDate(start.year(), start.month(), 1);  // the month of the period's start
        r.paymentDate = DM_db_shiire->CALC_KESSAI_DATE(vendor, start.year(), start.month());
        const bool saved = ScreenContext::openSlip(ScreenContext::SlipKind::Payment, this, r);
        update();
        if (saved && list().isActive())
            rerun();
    }
}

void TF_shiiretyo::A_DELETEExecute()
{
    ClientDataSet& ds = list();
    if (!ds.isActive() || ds.isEmpty() || sortIdOf(ds) == -1)
        return;
    // Decides the right, the date to check and the delete routine further down.
    const bool payment = sortIdOf(ds) == 3;
    // A daily report is deleted only by who may open it.
    if (!payment && ds.fieldByName(u"NIPPO_FLG"_s).asString() == u"1" && !hasRight(u"A_NIPPO_ICHIRAN"_s, Rights::kDelete))
        return;
    const QString group = ds.fieldByName(u"DENPYO_GROUP_ID"_s).asString();
    QDate checkDate;
    if (payment) {
        checkDate = ds.fieldByName(u"DENPYO_DATE"_s).asDate();
    } else {
        // Purchases are checked by the last day of their purchase month, not by the slip date:
        // year 2024 and month 2 give 2024-02-01, then 2024-03-01, then 2024-02-29. A year and
        // month that form no date give a null date.
        const QDate first(ds.fieldByName(u"DENPYO_Y"_s).asInt(), ds.fieldByName(u"DENPYO_M"_s).asInt(), 1);
        checkDate = first.isValid() ? first.addMonths(1).addDays(-1) : QDate();
    }
    // The whole slip goes, not just the current row, which the question tells the user. The remove
    // step captures local variables by reference, so it has to run before this method returns.
    deleteSlip(
        {.right = payment ? u"A_SHIHARAI_ICHIRAN"_s : u"A_DENPYO_ICHIRAN1"_s,
         .date = checkDate,
         .question = u"この伝票を削除してよろしいですか？\n※この行のみ削除する場合は伝票を呼び出し、伝票画面で削除してください。"_s,
         .remove =
             [&] {
                 if (!payment)
                     return DM_db_shiire->DENPYO_DELETE(group);
                 return KESSAI_DELETE() ? KESSAI_DELETE()(group) : DM_db_shiire->KESSAI_DELETE(group);
             },
         .reread = [this](SlipDeleted) { rerun(); },
         .failure = u"伝票削除に失敗しました。"_s});
}

void TF_shiiretyo::A_KANKYOExecute()
{
    TF_shiiretyo_kankyo dialog(this);
    dialog.exec();
    // The options are read again only after a confirmed dialog.
    if (!dialog.COMMIT_FLG)
        return;
    const auto s = settings();
    GridRows = storedGridRows(*s);
    CodeNoVisible = Settings::readFlag(*s, u"CodeNoVisible"_s, false);
    // An open ledger is filtered anew without a recalculation, and the count and command states
    // follow the rows now shown. With the dataset closed, the new GridRows simply waits for the
    // next run.
    if (list().isActive()) {
        A_FILTERExecute();
        Record_Count();
        CommandCheck();
    }
    A_GRID_INIExecute();
}

PrintRequest TF_shiiretyo::printRequest()
{
    // Adds to the base request what the grid does not hold: the vendor's name, the page break per
    // month and the row order. The flags travel as text, the page break as "True" or "False".
    PrintRequest r = ReportWindow::printRequest();
    r.REPORT_NAME = u"仕入帳"_s;
    r.COMMAND = u"A_SHIIRETYO"_s;
    r.PARAM_1 = L_GYOSYA_NAME->text();
    r.flags.insert(u"ShiiretyoKaiPage"_s, ScreenContext::settings().ShiiretyoKaiPage ? u"True"_s : u"False"_s);
    r.flags.insert(u"SORT_KUBUN"_s, DM_db_shiire->SORT_KUBUN);
    return r;
}

void TF_shiiretyo::paint(int row, const GridColumn& column, GridCellStyle& st)
{
    ClientDataSet& ds = list();
    if (!ds.isActive() || row < 0 || row >= ds.viewRowCount())
        return;
    // Values are taken by row number, so painting does not move the dataset's current record.
    const int sortId = ds.cellValue(row, ds.fieldByName(u"SORT_ID"_s).index()).toInt();
    const QString syokei = ds.cellValue(row, ds.fieldByName(u"SYOKEI_FLG"_s).index()).toString();
    const QVariant v = ds.cellValue(row, ds.fieldByName(column.fieldName).index());
    // Negative figures turn red. Plain doubles and Money values are tested separately because each
    // has its own way to read the sign.
    const bool number = v.typeId() == QMetaType::Double || v.canConvert<Money>();
    if (number && v.typeId() == QMetaType::Double && v.toDouble() < 0)
        st.text = Qt::red;
    else if (v.canConvert<Money>() && v.value<Money>().raw() < 0)
        st.text = Qt::red;
    const ProgramSettings& ps = ScreenContext::settings();
    // The opening row is neither marked nor framed as the current one; the rows do not alternate.
    const bool opening = row == 0 && sortId == -1;
    st.selectionFrame = !opening;
    // The first match wins: a selected payment row gets the selection colour, not the payment
    // colour, and the opening row keeps the read-only colour even when it is selected.
    if (st.selected && !opening)
        st.background = ProgramSettings::color(ps.SelectGridColor);
    else if (opening)
        st.background = ProgramSettings::color(ps.ReadOnlyColor);
    else if (sortId == 3)
        st.background = ProgramSettings::color(ps.GridColor);
    else
        st.background = RxDBGrid1->palette().color(QPalette::Base);
    // A subtotal line shows its label in the remarks column and SYOKEI in place of its own amount.
    // 1234567 appears as 1,234,567 with no decimals, and a null subtotal leaves the cell empty.
    if (syokei == u"1") {
        if (column.fieldName == u"DENPYO_BIKOU")
            st.content = u"【小　 計】"_s;
        else if (column.fieldName == u"KINGAKU") {
            const QVariant sub = ds.cellValue(row, ds.fieldByName(u"SYOKEI"_s).index());
            st.content = sub.isValid() && !sub.isNull() ? QLocale(QLocale::English).toString(sub.toDouble(), 'f', 0) : QString();
        }
    }
}

// ------------------------------------------------------------------------------------------------

using PurchaseReports::named;

// Holds two kinds of options: the page break is bound to the program settings, while the row boxes
// share the single GridRows string.
TF_shiiretyo_kankyo::TF_shiiretyo_kankyo(QWidget* parent) : OptionDialog(parent, u"Fshiiretyo"_s, u"仕入帳設定"_s)
{
    setObjectName(u"F_shiiretyo_kankyo"_s);
    CB_KAI_P = addCheck(addGroup(u" 印刷 "_s), u"CB_KAI_P"_s, u"月ごとに改ページして印刷する(&K)"_s);
    bindFlag(CB_KAI_P, &ProgramSettings::ShiiretyoKaiPage, u"ShiiretyoKaiPage"_s);
    // The rows shown: one character of GridRows each.
    QGroupBox* rows = addGroup(u" 表示行 "_s);
    // Each box reads the stored string afresh and replaces only its own character, so boxes
    // written one after another keep each other's changes: clearing the subtotal box turns "111"
    // into "101". Indexing is possible because storedGridRows() returns three characters.
    auto row = [this, rows](const QString& name, const QString& caption, int at) {
        return bindFlag(
            addCheck(rows, name, caption), [this, at] { return TF_shiiretyo::storedGridRows(*settings()).at(at) == u'1'; },
            [this, at](bool on) {
                QString g = TF_shiiretyo::storedGridRows(*settings());
                g[at] = on ? u'1' : u'0';
                settings()->setValue(u"GridRows"_s, g);
            });
    };
    CB_MEISAI = row(u"CB_MEISAI"_s, u"明細行(&M)"_s, 0);
    CB_SUMMARY = row(u"CB_SUMMARY"_s, u"小計行(&S)"_s, 1);
    CB_TAX = row(u"CB_TAX"_s, u"消費税行(&T)"_s, 2);
    CB_CODENO = named<QCheckBox>(this, u"CB_CODENO"_s, u"CodeNoを表示する(&C)"_s);
    CB_CODENO->hide();
    bindFlag(CB_CODENO, u"CodeNoVisible"_s, false);
    BB_COMMIT->setDefault(true);
    fixSize();
}

TF_shiiretyo_insert::TF_shiiretyo_insert(QWidget* parent)
    : OptionDialog(parent, u"Fshiiretyo_insert"_s, u"入力伝票の選択"_s, Buttons{.none = true})
{
    setObjectName(u"F_shiiretyo_insert"_s);
    body()->addWidget(new QLabel(u"入力伝票を選択してください。"_s, this));
    auto* row = new QHBoxLayout;
    // The slip name is passed apart from the caption, which carries the shortcut letter.
    // A_INSERTExecute() compares SEL_DENPYO with exactly these names, so both places must change
    // together.
    auto choice = [this, row](const QString& name, const QString& caption, const QString& slip) {
        QPushButton* b = addChoice(row, name, caption, QString(), [this, slip] {
            SEL_DENPYO = slip;
            return true;
        });
        b->setMinimumSize(140, 60);
        return b;
    };
    BitBtn1 = choice(u"BitBtn1"_s, u"仕入伝票(&A)"_s, u"仕入伝票"_s);
    BitBtn2 = choice(u"BitBtn2"_s, u"支払伝票(&B)"_s, u"支払伝票"_s);
    body()->addLayout(row);
    fixSize();
}

TF_shiiretyo_print::TF_shiiretyo_print(QWidget* parent) : OptionDialog(parent, u"Fshiiretyo"_s, u"仕入帳一括印刷条件"_s)
{
    setObjectName(u"F_shiiretyo_print"_s);
    CB_NO_PRINT = named<QCheckBox>(this, u"CB_NO_PRINT"_s, u"期間中に仕入、支払のない仕入先は印刷しない(&A)"_s);
    // Starts ticked whenever the dialog is created; unlike the options above, it is not bound to a
    // stored setting here.
    CB_NO_PRINT->setChecked(true);
    body()->addWidget(CB_NO_PRINT);
    body()->addWidget(PurchaseReports::choice(this, u" 出力順 "_s, RB_D_DATE, u"RB_D_DATE"_s, u"伝票日付順(&D)"_s, RB_S_TSUKI,
                                              u"RB_S_TSUKI"_s, u"仕入月順(&M)"_s));
    BB_COMMIT->setDefault(true);
    fixSize();
}
