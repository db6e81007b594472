/*
 * Shows a customer's ledger and lets the user enter, open and delete the slips behind its rows.
 * Customer and period come from the condition dialog, filled by the user or by a hand-over;
 * runConditions has DM_db_uriage calculate them into its CDS_URIAGETYO, which the grid shows and
 * the destructor closes. The edit and delete commands take SORT_ID of the current row to tell
 * invoices from receipts, pass the work to SalesSlips and build the ledger again after a committed
 * change. Two small option dialogs set how ledgers are shown and printed.
 */
#include "Furiagetyo.h"

#include "Fseikyu_insert.h"
#include "Furiagetyo_sql.h"
#include "SalesSlips.h"

#include <controls/MessageBox.h>
#include <controls/ScreenContext.h>
#include <controls/ScreenSupport.h>
#include <data/DMdb_uriage.h>
#include <data/SalesLedger.h>
#include <dataset/ApplyResult.h>
#include <platform/Settings.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScopeGuard>
#include <QStatusBar>
#include <QThread>
#include <QVBoxLayout>

TF_uriagetyo* F_uriagetyo = nullptr;

namespace {

using namespace Qt::StringLiterals;

QList<GridColumn> ledgerColumns()
{
    const Qt::Alignment r = Qt::AlignRight, c = Qt::AlignHCenter, l = Qt::AlignLeft;
    auto col = &ReportWindow::column;
    return {col(u"SEIKYU_DATE"_s, u"日付"_s, 80, c),   col(u"KOJI_NAME_S"_s, u"工事名"_s, 160, l),
            col(u"K_NAME"_s, u"請負名"_s, 120, l),      col(u"N_KUBUN"_s, u"入金区分"_s, 80, c),
            col(u"TEGATA_NO"_s, u"記録番号"_s, 90, c),  col(u"TEGATA_KIJITSU"_s, u"期日"_s, 80, c),
            col(u"S_GOKEI"_s, u"請求金額"_s, 80, r),    col(u"NYUKIN_KOMI"_s, u"入金額"_s, 80, r),
            col(u"ZANDAKA"_s, u"残高"_s, 80, r),        col(u"BIKOU"_s, u"備考"_s, 400, l)};
}

int sortIdOf(const ClientDataSet& ds)
{
    return ds.fieldByName(u"SORT_ID"_s).asInt();
}

bool isOpeningRow(const ClientDataSet& ds)
{
    // Either test is enough: the first record counts whatever its SORT_ID, and a row marked
    // kOpening counts wherever it stands. Opening and deleting both turn such a row away, as there
    // is no slip behind it.
    return ds.recNo() <= 1 || sortIdOf(ds) == uriagetyo::kOpening;
}

}  // namespace

TF_uriagetyo* TF_uriagetyo::openFor(const HandOver& h)
{
    return openWith(F_uriagetyo, OPEN_FLG(), h);
}

TF_uriagetyo::TF_uriagetyo(QWidget* parent)
    : ReportWindow(
          parent,
          {.form = u"F_uriagetyo"_s,
           .caption = u"売上帳"_s,
           .menuCaption = u"売上帳(&A)"_s,
           .dataset = DM_db_uriage->CDS_URIAGETYO,
           .columns = ledgerColumns(),
           .actions = Records | Conditions | Settings | Excel | Print | Text,
           .conditions = [this] { return new TF_uriagetyo_sql(this); },
           .layout = {.fit = u"BIKOU"_s,
                      .gridHeader = headerLine(
                          {{.name = u"L_CUST_NAME"_s},
                           {.name = u"L_CUST_CD"_s, .hidden = true},
                           {.name = u"L_KIKAN"_s, .right = true, .alignment = Qt::AlignRight | Qt::AlignVCenter}})},
           .refresh = {.mode = Refresh::ExecSql, .returnTo = u"SEIKYU_ID;SORT_ID"_s, .loadOnce = false},
           .commands = {.conditionsCaption = u"集計"_s},
           .hints = {.insert = u"伝票を新規登録します。"_s,
                     .edit = u"選択している伝票を編集します。"_s,
                     .remove = u"選択している伝票を削除します。"_s,
                     .conditions = u"売上帳を作成します。"_s,
                     .settings = u"売上帳の設定を行います。"_s,
                     .status = u"行ダブルクリックで編集"_s},
           .print = {.hint = u"売上帳を印刷します。"_s}})
{
    F_uriagetyo = this;
    // The dialog is the one the .conditions lambda makes; the methods below use this pointer
    // without testing it, so the cast must succeed.
    F_uriagetyo_sql = qobject_cast<TF_uriagetyo_sql*>(conditionDialog());
    L_CUST_NAME = headerLabel(u"L_CUST_NAME"_s);
    L_CUST_CD = headerLabel(u"L_CUST_CD"_s);
    L_KIKAN = headerLabel(u"L_KIKAN"_s);
    TitleLabel->setText(u"【売上帳】"_s);
    // The ledger keeps its order: no title sort, and no row counts as a summary row.
    disconnect(RxDBGrid1, &TMultiTitleRxDBGrid::titleBtnClick, this, nullptr);
    RxDBGrid1->setSummaryRowTest([](const ClientDataSet&) { return false; });
    RxDBGrid1->addCellStyle([this](int row, const GridColumn& c, GridCellStyle& st) { paint(row, c, st); });
    // Read before A_GRID_INIExecute below, which picks the row height from it.
    CodeNoVisible = Settings::readFlag(*settings(), u"CodeNoVisible"_s, false);
    // A ledger of an earlier customer is not shown again.
    list().close();
    A_GRID_INIExecute();
    CommandCheck();
}

TF_uriagetyo::~TF_uriagetyo()
{
    list().close();
}

bool TF_uriagetyo::takeHandOver()
{
    const std::optional<HandOver> h = takePending();
    if (!h)
        return false;
    // runConditions reads customer and period from the dialog's fields, so they are filled before
    // the ledger is built.
    F_uriagetyo_sql->preset(h->code, h->from, h->to);
    // The ledger of another customer or period: it starts on its first row.
    list().close();
    setPrintEnabled(true);
    rerun();
    return true;
}

void TF_uriagetyo::runConditions()
{
    ClientDataSet& ds = list();
    // Runs on every way out, also when the calculation throws, and leaves a closed dataset alone.
    const auto finally = qScopeGuard([&] {
        if (ds.isActive())
            ds.first();
    });
    TF_uriagetyo_sql* d = F_uriagetyo_sql;
    // Both ends go as the start of their day: a period from the 1st to the 30th is passed as the
    // first moment of the 1st and the first moment of the 30th, not the end of the 30th.
    DM_db_uriage->URIAGETYO_CALC(d->CUST_ID(), ScreenContext::settings().UriagetyoZeinukiFlg, d->sDate().startOfDay(),
                                 d->eDate().startOfDay());
    // Set after the calculation, so the labels still name the old ledger if it throws.
    // printRequest takes the name from here and not from the dialog, whose fields may have changed
    // since.
    L_CUST_CD->setText(d->E_CUST_CD->text());
    L_CUST_NAME->setText(d->E_CUST_NAME->text());
    L_KIKAN->setText(u"【"_s + d->E_S_DATE->text() + u"～"_s + d->E_E_DATE->text() + u"】"_s);
}

void TF_uriagetyo::afterCommandCheck()
{
    const ClientDataSet& ds = list();
    const bool open = ds.isActive();
    // The count includes the opening row: 5 records show as 4 entries, while the opening row alone
    // shows as 0, hides the scroll bar and leaves nothing to open or delete.
    const int n = open ? ds.recordCount() : 0;
    // The opening row is no entry of the ledger.
    if (SB_COUNT)
        SB_COUNT->setText(open ? countText(std::max(n - 1, 0)) : QString());
    RxDBGrid1->setVerticalScrollBarPolicy(n > 1 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    if (n > 1) {
        // One of the two rights enables all three commands; which one a slip needs depends on its
        // kind and is asked when the command runs.
        const bool rights = Rights::allowed(u"A_SEIKYU"_s) || Rights::allowed(u"A_NYUKIN"_s);
        A_INSERT->setEnabled(rights);
        A_LOAD->setEnabled(rights);
        A_DELETE->setEnabled(rights);
    } else {
        A_INSERT->setEnabled(open);
        A_LOAD->setEnabled(false);
        A_DELETE->setEnabled(false);
    }
}

void TF_uriagetyo::A_GRID_INIExecute()
{
    RxDBGrid1->enlargeFont(font(), CodeNoVisible ? 11 : 3, true);
}

void TF_uriagetyo::paint(int row, const GridColumn& column, GridCellStyle& st)
{
    ClientDataSet& ds = list();
    if (!ds.isActive() || row < 0 || row >= ds.viewRowCount())
        return;
    // Reads by view row, so painting does not depend on the current record; a field the dataset
    // lacks gives an empty value.
    auto cell = [&](const QString& field) {
        const Field* f = ds.field(field);
        return f ? ds.cellValue(row, f->index()) : QVariant();
    };
    const ProgramSettings& ps = ScreenContext::settings();
    const int sortId = cell(u"SORT_ID"_s).toInt();
    // The order decides: the first row keeps its colour even when selected, and a selected receipt
    // shows the selection rather than the receipt colour.
    if (row == 0)
        st.background = ProgramSettings::color(ps.ReadOnlyColor);
    else if (st.selected)
        st.background = ProgramSettings::color(ps.SelectGridColor);
    else if (sortId == uriagetyo::kReceipt)
        st.background = ProgramSettings::color(ps.GridColor);
    else
        st.background = palette().color(QPalette::Base);
    const QVariant v = cell(column.fieldName);
    // Money is tested by its raw value, a double directly; other types are not tested and keep the
    // normal text colour. Zero is not negative, so only amounts below it turn red.
    const bool negative = v.canConvert<Money>() ? v.value<Money>().raw() < 0 : v.typeId() == QMetaType::Double && v.toDouble() < 0;
    st.text = negative ? QColor(Qt::red) : palette().color(QPalette::Text);
    if (column.fieldName == u"SEIKYU_ID" && sortId == uriagetyo::kOpening)
        st.content = QString();
    if (CodeNoVisible && (column.fieldName == u"KOJI_NAME_S" || column.fieldName == u"K_NAME")) {
        const bool koji = column.fieldName == u"KOJI_NAME_S";
        // The code replaces the content as the first line, and the name, still held in v, moves to
        // the second.
        st.content = cell(koji ? u"KOJI_CD"_s : u"K_CD"_s).toString();
        st.firstLineColor = QColor(Qt::blue);
        st.secondLine = v.toString();
        st.secondLineColor = palette().color(QPalette::Text);
    }
}

namespace {

// The entry form of a chooser's or the ledger's choice.
SalesSlips::Form formOf(bool receipt, const QString& chosen)
{
    using SalesSlips::Form;
    if (receipt)
        return Form::Nyukin;
    // Both named layouts are matched by their exact text; everything else falls to Form::Seikyu,
    // so 請求書 gives Seikyu and 請求書・一般 gives Seikyu2.
    return chosen == u"請求書・一般" ? Form::Seikyu2 : chosen == u"請求書・出来高" ? Form::Seikyu1 : Form::Seikyu;
}

// The ledger's chooser: contracts are entered from the project, invoices and receipts by right.
void refuseChoices(OptionDialog& chooser, QPushButton* ukeoi, std::initializer_list<QPushButton*> invoices,
                   QPushButton* receipt, bool seikyu, bool nyukin)
{
    chooser.refuseChoice(ukeoi, u"請負伝票は、工事登録の画面から入力してください。"_s);
    if (!seikyu)
        for (QPushButton* b : invoices)
            chooser.refuseChoice(b, u"請求書を作成する権限がありません。"_s);
    if (!nyukin)
        chooser.refuseChoice(receipt, u"入金を入力する権限がありません。"_s);
}

}  // namespace

QString TF_uriagetyo::reserved(bool receipt)
{
    return SalesSlips::reserveWithRetry(this, receipt);
}

bool TF_uriagetyo::openEntry(int sortId, const QString& form, const QString& id, bool isNew)
{
    // Whatever is not an invoice counts as a receipt, the same split that A_LOADExecute and
    // A_DELETEExecute make.
    const bool receipt = sortId != uriagetyo::kInvoice;
    SalesSlips::Request r;
    r.form = formOf(receipt, form);
    r.KEY_ID = id;
    // Only a new slip takes the customer from the dialog; an existing one is named by KEY_ID and
    // gets an empty customer id.
    r.CUST_ID = isNew ? F_uriagetyo_sql->CUST_ID() : QString();
    r.isNew = isNew;
    const bool committed = SalesSlips::open(this, r);
    update();
    if (committed) {
        // The row to return to is set before the rebuild. Its two parts follow the returnTo fields
        // SEIKYU_ID and SORT_ID of the constructor; a slip saved under another id, given in
        // savedId, is sought by that one.
        returnTo({r.savedId.isEmpty() ? id : r.savedId, receipt ? uriagetyo::kReceipt : uriagetyo::kInvoice});
        rerun();
    }
    return committed;
}

void TF_uriagetyo::A_INSERTExecute()
{
    if (!list().isActive())
        return;
    // Before the very first invoice the user chooses how invoices are entered.
    // The forms' closing activates the ledger; it is built again here, not there.
    const auto busy = busyRun();
    if (!SalesSlips::formatSelect()(this))
        return;
    RxDBGrid1->setFocus();
    const bool seikyu = Rights::allowed(u"A_SEIKYU"_s);
    const bool nyukin = Rights::allowed(u"A_NYUKIN"_s);
    QString chosen;
    // The setting picks the chooser: two invoice buttons with it, one without. Both leave the
    // choice as text in SEL_DENPYO, which the rest of the method goes by.
    if (ScreenContext::settings().UseSeikyusyo) {
        TF_seikyu_insert chooser(this);
        chooser.L_NEW->hide();
        refuseChoices(chooser, chooser.BB_UKEOI, {chooser.BB_SEIKYU1, chooser.BB_SEIKYU2}, chooser.BB_NYUKIN, seikyu, nyukin);
        chooser.exec();
        chosen = chooser.SEL_DENPYO;
    } else {
        TF_seikyu_insert3 chooser(this);
        refuseChoices(chooser, chooser.BB_UKEOI, {chooser.BB_SEIKYU1}, chooser.BB_NYUKIN, seikyu, nyukin);
        chooser.exec();
        chosen = chooser.SEL_DENPYO;
    }
    update();
    const bool receipt = chosen == u"入金伝票";
    // Text that names none of the four slips, such as an empty choice, ends the command before a
    // number is reserved.
    if (!receipt && chosen != u"請求書・出来高" && chosen != u"請求書・一般" && chosen != u"請求書")
        return;
    if (SalesSlips::anyOpen(receipt)) {
        Msg::warn(receipt ? u"すでに入金伝票登録画面が開かれています。"_s : u"すでに請求書登録画面が開かれています。"_s, nullptr, this);
        return;
    }
    // Without the entry form its stand-in says so first: no number is reserved for nothing.
    if (SalesSlips::Request r{.form = formOf(receipt, chosen)}; !SalesSlips::entry(r.form).ready()) {
        SalesSlips::open(this, r);
        return;
    }
    // Reserved last, when the checks above have passed; an empty id means that no number was
    // obtained and no form opens.
    const QString id = reserved(receipt);
    if (id.isEmpty())
        return;
    openEntry(receipt ? uriagetyo::kReceipt : uriagetyo::kInvoice, chosen, id, true);
}

void TF_uriagetyo::A_LOADExecute()
{
    ClientDataSet& ds = list();
    if (!ds.isActive() || ds.isEmpty() || isOpeningRow(ds))
        return;
    RxDBGrid1->setFocus();
    const int sortId = sortIdOf(ds);
    const QString id = ds.fieldByName(u"SEIKYU_ID"_s).asString();
    const auto busy = busyRun();
    if (sortId != uriagetyo::kInvoice) {
        if (!hasRight(u"A_NYUKIN"_s, Rights::kDenpyo))
            return;
        if (SalesSlips::anyOpen(true)) {
            Msg::warn(u"すでに入金伝票登録画面が開かれています。"_s, nullptr, this);
            return;
        }
        openEntry(sortId, u"入金伝票"_s, id, false);
        return;
    }
    if (!hasRight(u"A_SEIKYU"_s, Rights::kDenpyo))
        return;
    if (SalesSlips::anyOpen(false)) {
        Msg::warn(u"すでに請求書登録画面が開かれています。"_s, nullptr, this);
        return;
    }
    // The form of the invoice's layout.
    const bool committed = SalesSlips::openInvoice(this, id, ds.fieldByName(u"S_KUBUN"_s).asString());
    update();
    if (committed) {
        returnTo({id, uriagetyo::kInvoice});
        rerun();
    }
}

void TF_uriagetyo::A_DELETEExecute()
{
    ClientDataSet& ds = list();
    if (!ds.isActive() || ds.isEmpty() || isOpeningRow(ds))
        return;
    RxDBGrid1->setFocus();
    const QString id = ds.fieldByName(u"SEIKYU_ID"_s).asString();
    const bool receipt = sortIdOf(ds) != uriagetyo::kInvoice;
    const auto busy = busyRun();
    // The slip as the row shows it: another user's change since is not deleted unseen.
    const QVariantMap seen = DM_db_uriage->URIAGETYO_SEEN();
    // The remove step refers to the locals receipt, id and seen, so deleteSlip has to call it
    // before this method returns. The right and the question follow the kind of the row.
    deleteSlip({.right = receipt ? u"A_NYUKIN"_s : u"A_SEIKYU"_s,
                .date = ds.fieldByName(u"SEIKYU_DATE"_s).asDate(),
                .question = receipt ? u"選択している入金伝票を削除してよろしいですか？\n\n"
                                      "※入金伝票に複数の行が登録されている場合、すべて削除されます。"_s
                                    : u"選択している請求書を削除してよろしいですか？"_s,
                .remove = [&] { return SalesSlips::remove()(receipt, id, seen); },
                .reread = [this](SlipDeleted) { rerun(); },
                .failure = u"削除エラーが発生しました。"_s});
}

void TF_uriagetyo::A_KANKYOExecute()
{
    const auto busy = busyRun();
    TF_uriagetyo_kankyo dialog(this);
    dialog.exec();
    update();
    if (!dialog.COMMIT_FLG)
        return;
    // The screen holds its own copy of the flag, so it is read again after OK, and the row height
    // is set from it before the ledger is rebuilt.
    CodeNoVisible = Settings::readFlag(*settings(), u"CodeNoVisible"_s, false);
    A_GRID_INIExecute();
    // The ledger shown is built again at once with or without its tax rows.
    ClientDataSet& ds = list();
    if (ds.isActive())
        rerun();
}

PrintRequest TF_uriagetyo::printRequest()
{
    PrintRequest r = ReportWindow::printRequest();
    r.REPORT_NAME = u"売上帳"_s;
    r.COMMAND = u"A_URIAGETYO"_s;
    r.PARAM_1 = L_CUST_NAME->text();
    r.flags.insert(u"UriagetyoKaiPage"_s, Settings::flagText(ScreenContext::settings().UriagetyoKaiPage));
    return r;
}

// ------------------------------------------------------------------------------------------------

TF_uriagetyo_kankyo::TF_uriagetyo_kankyo(QWidget* parent) : OptionDialog(parent, u"Furiagetyo"_s, u"売上帳設定"_s)
{
    setObjectName(u"F_uriagetyo_kankyo"_s);
    CB_KAI_P = addCheck(addGroup(u" 印刷 "_s), u"CB_KAI_P"_s, u"月ごとに改ページして印刷する(&K)"_s);
    bindFlag(CB_KAI_P, &ProgramSettings::UriagetyoKaiPage, u"UriagetyoKaiPage"_s);
    CB_NUKI_FLG = addCheck(addGroup(u" 表示 "_s), u"CB_NUKI_FLG"_s, u"消費税を表示する(&T)"_s);
    bindFlag(CB_NUKI_FLG, &ProgramSettings::UriagetyoZeinukiFlg, u"UriagetyoZeinukiFlg"_s);
    // Placed in no group: the hidden box only carries the stored flag through OK. It is bound by
    // key name with false as the default, where the two above are bound to members of
    // ProgramSettings.
    CB_CODENO = new QCheckBox(u"CodeNoを表示する(&C)"_s, this);
    CB_CODENO->setObjectName(u"CB_CODENO"_s);
    CB_CODENO->hide();
    bindFlag(CB_CODENO, u"CodeNoVisible"_s, false);
    BB_COMMIT->setDefault(true);
    fixSize();
}

TF_uriagetyo_print::TF_uriagetyo_print(QWidget* parent) : OptionDialog(parent, u"Furiagetyo"_s, u"売上帳一括印刷条件"_s)
{
    setObjectName(u"F_uriagetyo_print"_s);
    CB_NO_PRINT = new QCheckBox(u"期間中に請求、入金のない顧客は印刷しない(&A)"_s, this);
    CB_NO_PRINT->setObjectName(u"CB_NO_PRINT"_s);
    // Bound to no setting, so each new dialog starts with the box ticked and the caller reads it
    // after exec.
    CB_NO_PRINT->setChecked(true);
    body()->addWidget(CB_NO_PRINT);
    BB_COMMIT->setDefault(true);
    fixSize();
}
