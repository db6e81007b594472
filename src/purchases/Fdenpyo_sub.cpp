/*
 * The entry dialog for one purchase slip: vendor, purchase month and after-closing tick above a
 * grid of lines. LineEntryDialog does the general editing and receives the rules, columns and
 * commands from here. The slip number, vendor ID, payment number and permitted delivery dates live
 * in the shared DM_db_shiire, which has to exist before the dialog is constructed. Loading and
 * header changes lead to A_CHK_DATEExecute, which computes the permitted dates, and Error_Chk
 * later holds each line to them. Printing, export, import and the payment slip first post the line
 * being edited.
 */
#include "Fdenpyo_sub.h"

#include "Fdenpyo_kankyo.h"
#include "Ftanka_nuki_calc.h"
#include "ui_Fdenpyo_sub.h"

#include <controls/FormRows.h>
#include <controls/Fcalender.h>
#include <controls/MessageBox.h>
#include <controls/PendingWork.h>
#include <controls/MonthSpins.h>
#include <controls/GridExport.h>
#include <controls/PickerRegistry.h>
#include <controls/PrintRequest.h>
#include <controls/Rights.h>
#include <controls/SharedDialogs.h>
#include <controls/ShellServices.h>
#include <controls/ScreenContext.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_shiire.h>
#include <data/ProjectLists.h>
#include <data/SlipLinesFile.h>
#include <data/SlipRules.h>
#include <dataset/DisplaySuspender.h>
#include "PurchaseScreens.h"
#include <platform/Settings.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QThread>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>


using namespace Qt::StringLiterals;

namespace {

// A_DATA_OPENExecute compares the mode panel's text with this one; any other text is treated as an
// existing slip.
const QString kNew = u"新規"_s;

// The names of a line shown under its code in blue.
void twoLines(TF_denpyo_sub* d, int row, GridCellStyle& st, const QString& first, const QString& second)
{
    // The texts are read by row number and not from the dataset's current record, because the grid
    // paints rows other than the current one.
    st.content = d->lineGrid()->rows().cellText(row, first);
    st.secondLine = d->lineGrid()->rows().cellText(row, second);
    st.secondLineColor = Qt::blue;
}

QString dateText(const QDate& d)
{
    return d.isValid() ? d.toString(u"yyyy/MM/dd"_s) : QString();
}

}  // namespace

TF_denpyo_sub* F_denpyo_sub = nullptr;

const QString& TF_denpyo_sub::stockRefusal()
{
    // Besides being the message, this is what the delete guard returns: a text that is not empty
    // forbids the deletion.
    static const QString t = u"この仕入には出庫データがあるので削除できません。\r\n削除する場合は先に該当する出庫データを削除してください。"_s;
    return t;
}

// declareLines(this) is called while the base class is still being constructed. It may therefore
// store the pointer but must not use the object, and DM_db_shiire is dereferenced here without a
// test.
TF_denpyo_sub::TF_denpyo_sub(QWidget* parent)
    : LineEntryDialog(parent,
                      {.form = u"F_denpyo_sub"_s,
                       .caption = u"仕入伝票"_s,
                       .dataset = DM_db_shiire->CDS_DENPYO,
                       .keyField = u"DENPYO_GROUP_ID"_s,
                       .settingsGroup = u"Fdenpyo_sub"_s,
                       .imeKey = QKeySequence(u"Ctrl+F1"_s)},
                      declareLines(this)),
      ui(std::make_unique<Ui::Fdenpyo_subHeader>())
{
    setObjectName(u"F_denpyo_sub"_s);
    ui->setupUi(P_MIDASHI);
    // The members are shortcuts to widgets that setupUi has placed in the header panel; they own
    // nothing.
    VNE_D_GROUP_ID = ui->VNE_D_GROUP_ID;
    VNE_GYOSYA_ID = ui->VNE_GYOSYA_ID;
    E_GYOSYA_NAME = ui->E_GYOSYA_NAME;
    namedBy({VNE_D_GROUP_ID, E_GYOSYA_NAME});
    L_TANKA_TAX_KUBUN = ui->L_TANKA_TAX_KUBUN;
    L_KESSAI = ui->L_KESSAI;
    VNE_Y = ui->VNE_Y;
    VNE_M = ui->VNE_M;
    VNE_S_DATE = ui->VNE_S_DATE;
    VNE_E_DATE = ui->VNE_E_DATE;
    CB_SHIMEGO = ui->CB_SHIMEGO;
    VNE_SHIMEBI = ui->VNE_SHIMEBI;
    E_TANKA_TAX_KUBUN = ui->E_TANKA_TAX_KUBUN;
    // Hidden fields still carry state: the closing day is read by A_CHK_DATEExecute and the tax
    // kind by columnEntered. Their starting values are those of a slip without a vendor.
    VNE_SHIMEBI->hide();
    E_TANKA_TAX_KUBUN->hide();
    L_TANKA_TAX_KUBUN->hide();
    L_KESSAI->hide();
    VNE_SHIMEBI->setText(slip::MonthEnd.toString());
    E_TANKA_TAX_KUBUN->setText(u"外税"_s);
    MonthSpins::setUp(VNE_Y, VNE_M);
    // Set before the month fields are connected below, so that no period is computed while the
    // dialog is still being built.
    VNE_Y->setValue(QDate::currentDate().year());
    VNE_M->setValue(QDate::currentDate().month());
    for (QLineEdit* e : {VNE_D_GROUP_ID, E_GYOSYA_NAME, VNE_S_DATE, VNE_E_DATE, VNE_SHIMEBI, E_TANKA_TAX_KUBUN})
        FormRows::readOnlyLook(e);

    F_tanka_nuki_calc = new TF_tanka_nuki_calc(this);
    declareColumns();
    createCommands();

    // Codes are held in upper case: "a12" becomes "A12". The corrected text raises textChanged in
    // turn, so the vendor lookup works on the corrected code.
    connect(VNE_GYOSYA_ID, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t != t.toUpper()) {
            const int at = VNE_GYOSYA_ID->cursorPosition();
            VNE_GYOSYA_ID->setText(t.toUpper());
            VNE_GYOSYA_ID->setCursorPosition(at);
        }
    });
    // textChanged, unlike textEdited, is also raised by setText. The lookup therefore runs in the
    // same way for typing, for a pick from the list and for a code set while loading.
    connect(VNE_GYOSYA_ID, &QLineEdit::textChanged, this, [this] { guard([this] { GYOSYA_IDChange(); }); });
    connect(ui->B_GYOSYA, &QToolButton::clicked, this, [this] { guard([this] { A_GYOSYA_LISTExecute(); }); });
    aid(VNE_GYOSYA_ID, [this] { A_GYOSYA_LISTExecute(); });
    // A code that names no vendor opens the list on Enter.
    enterOpens(
        VNE_GYOSYA_ID, [this] { return !VNE_GYOSYA_ID->text().isEmpty() && E_GYOSYA_NAME->text().isEmpty(); },
        [this] { A_GYOSYA_LISTExecute(); });
    // While a slip is being loaded, the month is set before the vendor is known; loading_ holds
    // back the period until both are there.
    auto period = [this] {
        if (!loading_)
            guard([this] { A_CHK_DATEExecute(); });
    };
    connect(VNE_Y, &QSpinBox::valueChanged, this, period);
    connect(VNE_M, &QSpinBox::valueChanged, this, period);
    // clicked and not toggled: A_CHK_DATEExecute may clear this tick itself, and that must not
    // call it again.
    connect(CB_SHIMEGO, &QCheckBox::clicked, this, period);
    startFocus(VNE_GYOSYA_ID);
    // A slip's date for the fiscal start is the end of its purchase month; a slip stored without its
    // month opens unlocked, and registering asks for the month.
    holdToFiscalStart({.date = [this] { return purchaseMonthEnd(); }, .emptyLocks = false});
}

TF_denpyo_sub::~TF_denpyo_sub()
{
    // The vendor ID is shared state, and a new slip takes it as its preset. It is cleared here so
    // that this slip's vendor does not turn up in the next one. The module may already be gone
    // when the program closes.
    if (DM_db_shiire)
        DM_db_shiire->SetGYOSYA_ID({});
}

LineEntryDialog::Lines TF_denpyo_sub::declareLines(TF_denpyo_sub* self)
{
    // The object behind self may not be fully constructed yet, so it is only captured for later.
    // The hooks run when the base class calls them and then read the header as it stands.
    Lines l;
    l.rules.calcStop = [](bool on) { DM_db_shiire->SetCALC_STOP(on); };
    // The flag is raised first and the calculation follows, so that the subtotals are worked out
    // anew after lines have changed.
    l.rules.subtotals = [] {
        DM_db_shiire->SetSYOKEI_CALC_FLG(true);
        DM_db_shiire->CALC_DENPYO_SYOKEI();
    };
    // Issues drawing on a receipt line keep it.
    l.rules.deleteGuard = [](const ClientDataSet& r) {
        // An empty text lets the line go. A line with a number in SYUKKO_DENPYO_GROUP_ID is
        // refused with the message.
        return r.fieldByName(u"SYUKKO_DENPYO_GROUP_ID"_s).isNull() ? QString() : stockRefusal();
    };
    // Every line, not only the current one: a work type left over from another project is emptied.
    l.beforeSaveLines = [](ClientDataSet& ds) { DM_db_shiire->KOSYU_ID_CHK_ALL(ds); };
    // The after-closing tick is stored as "1" or "0"; A_DATA_OPENExecute sets it again only for
    // "1". DenpyoDate is taken as last computed or loaded.
    l.save = [self] {
        return DM_db_shiire->DENPYO_COMMIT(self->VNE_Y->value(), self->VNE_M->value(), self->DenpyoDate,
                                           self->CB_SHIMEGO->isChecked() ? u"1"_s : u"0"_s);
    };
    l.footer.sums = {{u"税抜金額"_s, u"SUM_KINGAKU"_s}, {u"消費税"_s, u"SUM_TAX"_s}, {u"合計"_s, u"SUM_KINGAKU_KOMI"_s}};
    // A work type copied from another line is kept only if it passes the check for the line it
    // lands on; otherwise the field is emptied, since work types belong to one project.
    l.rules.afterCopy = [](ClientDataSet& ds, const QString& field) {
        if (field == u"KOSYU_ID" && !DM_db_shiire->KOSYU_ID_CHK(ds))
            ds.fieldByName(field).clear();
    };
    // Copying a line item takes its unit along, so that the two stay together.
    l.rules.copyAlso = {{u"SAIMOKU_CD"_s, {u"TANI"_s}}};
    return l;
}

void TF_denpyo_sub::declareColumns()
{
    // A column's picker opens the list for its field, and its draw function replaces the plain
    // cell text. The draw functions get a row number and must read through it, since painting is
    // independent of the current line.
    lineGrid()->column({u"DISP_CHK_FLG"_s, u"確;認"_s, 22, Qt::AlignHCenter});
    // The first column a line takes, and one it cannot do without: Enter stays on it while it is empty.
    LineColumn date{.field = u"NOHIN_DATE"_s, .caption = u"納品日"_s, .width = 80, .alignment = Qt::AlignHCenter, .required = true};
    date.picker = [this] { A_MEISAI_DATEExecute(); };
    // Below a width of 80 the year is dropped, so 2015/03/05 is shown as 3/5 and not cut off. The
    // column can be absent from the layout, which gives a negative number and the full form.
    date.draw = [this](int row, GridCellStyle& st) {
        const QDate d = lineGrid()->rows().cellValue(row, u"NOHIN_DATE"_s).toDate();
        const int c = DBGrid1->columnOfField(u"NOHIN_DATE"_s);
        const bool narrow = c >= 0 && DBGrid1->columnWidth(DBGrid1->logicalColumn(c)) < 80;
        st.content = !d.isValid() ? QString() : narrow ? u"%1/%2"_s.arg(d.month()).arg(d.day()) : dateText(d);
        st.alignment = Qt::AlignHCenter;
    };
    lineGrid()->column(date);
    LineColumn account{.field = u"HOJO_KAMOKU_NAME"_s, .caption = u"科目;補助科目"_s, .width = 90};
    // twoLines colours the second line only; here the account above the sub-account is blue as
    // well.
    account.draw = [this](int row, GridCellStyle& st) {
        twoLines(this, row, st, u"KAMOKU_NAME"_s, u"HOJO_KAMOKU_NAME"_s);
        st.firstLineColor = Qt::blue;
    };
    lineGrid()->column(account);
    LineColumn item{.field = u"SAIMOKU_CD"_s, .caption = u"摘要"_s, .width = 100, .ime = Ime::Configurable, .imeLabel = u"摘要(&A)"_s};
    item.picker = [this] { A_SAIMOKU_LISTExecute(); };
    item.draw = [this](int row, GridCellStyle& st) { twoLines(this, row, st, u"SAIMOKU_CD"_s, u"SAIMOKU_NAME"_s); };
    lineGrid()->column(item);
    LineColumn remark{.field = u"DENPYO_BIKOU"_s, .caption = u"備考"_s, .width = 135, .ime = Ime::Configurable, .imeLabel = u"備考(&B)"_s};
    remark.picker = [this] { A_BIKOU_LISTExecute(); };
    // A subtotal row has no remark of its own, so this cell carries the row's label.
    remark.draw = [this](int row, GridCellStyle& st) {
        if (lineGrid()->rows().isSubtotal(row)) {
            st.content = u"【小　　計】 "_s;
            st.alignment = Qt::AlignCenter;
            st.text = Qt::blue;
        } else {
            st.wordWrap = true;
        }
    };
    lineGrid()->column(remark);
    lineGrid()->column({u"SU"_s, u"数量"_s, 50, Qt::AlignRight});
    LineColumn unit{.field = u"TANI"_s, .caption = u"単位"_s, .width = 35, .ime = Ime::Configurable, .imeLabel = u"単位(&C)"_s};
    unit.picker = [this] { A_TANI_LISTExecute(); };
    lineGrid()->column(unit);
    LineColumn price{.field = u"TANKA"_s, .caption = u"単価"_s, .width = 55, .alignment = Qt::AlignRight};
    price.picker = [this] { A_TANKA_NUKIExecute(); };
    price.draw = [this](int row, GridCellStyle& st) {
        if (lineGrid()->rows().isSubtotal(row))
            return;
        const QVariant v = lineGrid()->rows().cellValue(row, u"TANKA"_s);
        // Two decimals are written and the trailing zeros then removed: "1,200.00" becomes "1,200"
        // and "12.50" becomes "12.5". The zeros of 1,200 itself survive because the decimal point
        // stands between them and the end. An empty price stays blank and does not show as 0.
        st.content = v.isNull() || !v.isValid() ? QString() : Money(v.toDouble()).toGroupedString(2).remove(QRegularExpression(u"\\.?0+$"_s));
    };
    lineGrid()->column(price);
    LineColumn amount{.field = u"TAX"_s, .caption = u"税抜金額;消費税"_s, .width = 65, .alignment = Qt::AlignRight};
    // One cell shows two fields, the amount above its tax. A subtotal row keeps its figures in
    // SYOKEI and SYOKEI_TAX, so the field names are switched for it. A negative amount is red; an
    // empty one leaves the cell blank.
    amount.draw = [this](int row, GridCellStyle& st) {
        const bool subtotal = lineGrid()->rows().isSubtotal(row);
        auto whole = [this, row](const QString& f) {
            const QVariant v = lineGrid()->rows().cellValue(row, f);
            return v.isNull() || !v.isValid() ? QString() : Money(v.toDouble()).toGroupedString(0);
        };
        const QVariant k = lineGrid()->rows().cellValue(row, subtotal ? u"SYOKEI"_s : u"KINGAKU"_s);
        st.content = whole(subtotal ? u"SYOKEI"_s : u"KINGAKU"_s);
        st.secondLine = whole(subtotal ? u"SYOKEI_TAX"_s : u"TAX"_s);
        st.firstLineColor = k.isValid() && !k.isNull() && k.toDouble() < 0 ? QColor(Qt::red) : QColor(Qt::blue);
    };
    lineGrid()->column(amount);
    LineColumn rate{.field = u"TAX_RITSU"_s, .caption = u"税率"_s, .width = 35, .alignment = Qt::AlignRight};
    // Marks a rate that departs from the company's: with 8 as the company rate, a line at 10 is
    // red and a line at 0 is not. If the company has no rate it counts as zero, and then each line
    // with a rate is red.
    rate.draw = [this](int row, GridCellStyle& st) {
        const QVariant v = lineGrid()->rows().cellValue(row, u"TAX_RITSU"_s);
        if (!v.isValid() || v.isNull())
            return;
        const Money mine(v.toDouble());
        const QVariant company = DM_db_shiire->companyValue(u"TAX_RITSU"_s);
        const Money theirs = company.isValid() && !company.isNull() ? Money(company.toDouble()) : Money::zero();
        if (mine != theirs && mine != Money::zero())
            st.text = Qt::red;
    };
    lineGrid()->column(rate);
    // The field holds the project's ID while the cell shows code and name, so the picker has to
    // write an ID here. The work type and delivery place columns work in the same way.
    LineColumn project{.field = u"KOJI_ID"_s, .caption = u"工事名"_s, .width = 125, .ime = Ime::Configurable, .imeLabel = u"工事名(&D)"_s};
    project.picker = [this] { A_KOJI_LISTExecute(); };
    project.draw = [this](int row, GridCellStyle& st) { twoLines(this, row, st, u"KOJI_CD"_s, u"KOJI_NAME_S"_s); };
    lineGrid()->column(project);
    LineColumn work{.field = u"KOSYU_ID"_s, .caption = u"工種"_s, .width = 95, .ime = Ime::Configurable, .imeLabel = u"工種(&E)"_s};
    work.picker = [this] { A_KOSYU_LISTExecute(); };
    work.draw = [this](int row, GridCellStyle& st) { twoLines(this, row, st, u"KOSYU_CD"_s, u"KOSYU_NAME"_s); };
    lineGrid()->column(work);
    LineColumn place{.field = u"NOHINSAKI_ID"_s, .caption = u"納品先"_s, .width = 95, .ime = Ime::Configurable, .imeLabel = u"納品先(&F)"_s};
    place.picker = [this] { A_NOHINSAKI_LISTExecute(); };
    place.draw = [this](int row, GridCellStyle& st) { twoLines(this, row, st, u"NOHINSAKI_CD"_s, u"NOHINSAKI_NAME"_s); };
    lineGrid()->column(place);
    // The material grade and the part of a line: not in the standard layout; where a stored layout
    // shows them, F4 opens their pickers and Enter passes over them.
    LineColumn grade{.field = u"ZAI_ID"_s, .caption = u"材質"_s, .width = 80, .visible = false};
    grade.picker = [this] { A_ZAISHITSU_LISTExecute(); };
    grade.draw = [this](int row, GridCellStyle& st) { twoLines(this, row, st, u"ZAI_CD"_s, u"ZAI_NAME"_s); };
    lineGrid()->column(grade);
    LineColumn part{.field = u"HIN_CD"_s, .caption = u"部材"_s, .width = 95, .visible = false};
    part.picker = [this] { A_HINMEI_LISTExecute(); };
    part.draw = [this](int row, GridCellStyle& st) { twoLines(this, row, st, u"HIN_CD"_s, u"HIN_NAME"_s); };
    lineGrid()->column(part);

    // Columns Enter passes over: filled by the line item, computed, or without choice.
    lineGrid()->skip({u"HOJO_KAMOKU_NAME"_s, u"NOHIN_DATE"_s});
    // The second name is the column to the left. The entries form a chain, price to tax to tax
    // rate, so Enter on the price passes over both.
    lineGrid()->skip({u"TAX"_s, u"TANKA"_s});
    lineGrid()->skip({u"TAX_RITSU"_s, u"TAX"_s});
    // Passed over only while the line already has a unit, usually from its line item; an empty
    // unit is still asked for.
    lineGrid()->skip({u"TANI"_s, u"SU"_s, [](const ClientDataSet& r) { return !r.fieldByName(u"TANI"_s).asString().isEmpty(); }});
    // For a reserved project Enter does not stop at the work type; for other projects it does.
    lineGrid()->skip({u"KOSYU_ID"_s, u"KOJI_ID"_s, [](const ClientDataSet& r) { return slip::isReservedProject(r.fieldByName(u"KOJI_ID"_s).asString()); }});
    lineGrid()->skip({u"ZAI_ID"_s, u"NOHINSAKI_ID"_s});
    lineGrid()->skip({u"HIN_CD"_s, u"ZAI_ID"_s});
}

void TF_denpyo_sub::createCommands()
{
    // Commands go through addCommand with their place, label and key. The pickers opened from a
    // cell or from the vendor field are plain actions.
    A_DENPYO_KANKYO = addCommand({.name = u"A_DENPYO_KANKYO"_s, .caption = u"色設定"_s, .hint = u"表示の設定を行います。"_s},
                                 &TF_denpyo_sub::A_DENPYO_KANKYOExecute);
    A_TANKA_NUKI = addAction(u"A_TANKA_NUKI"_s, u"税抜き単価計算フォーム表示"_s, {}, &TF_denpyo_sub::A_TANKA_NUKIExecute);
    A_MEISAI_DATE = addAction(u"A_MEISAI_DATE"_s, u"納品日カレンダー表示"_s, {}, &TF_denpyo_sub::A_MEISAI_DATEExecute);
    A_GYOSYA_LIST = addAction(u"A_GYOSYA_LIST"_s, u"仕入先リスト表示"_s, {}, &TF_denpyo_sub::A_GYOSYA_LISTExecute);
    A_ZAISHITSU_LIST = addAction(u"A_ZAISHITSU_LIST"_s, u"材質リスト表示"_s, {}, &TF_denpyo_sub::A_ZAISHITSU_LISTExecute);
    A_HINMEI_LIST = addAction(u"A_HINMEI_LIST"_s, u"部材リスト表示"_s, {}, &TF_denpyo_sub::A_HINMEI_LISTExecute);
    PM_SETTEI->addAction(A_DENPYO_KANKYO);
    A_LIST->setText(u"リスト"_s);
    A_LIST->setToolTip(u"選択リストを表示します。"_s);
    A_LIST->setStatusTip(A_LIST->toolTip());
    A_EXCEL = addCommand({.name = u"A_EXCEL"_s, .caption = u"Excel出力(&E)"_s, .hint = u"表示している一覧をExcelに書き出します。"_s,
                          .place = Command::Tool, .label = u"Excel(&E)"_s, .separatorBefore = true},
                         &TF_denpyo_sub::A_EXCELExecute);
    A_PRINT = addCommand({.name = u"A_PRINT"_s, .caption = u"印刷"_s, .key = Qt::Key_F9, .hint = u"仕入伝票チェックリストを印刷します。"_s,
                          .place = Command::Tool, .label = u"印刷 [F9]"_s},
                         &TF_denpyo_sub::A_PRINTExecute);
    A_KESSAI = addCommand({.name = u"A_KESSAI"_s, .caption = u"支払伝票(&K)"_s, .hint = u"支払伝票を同時に入力します。"_s,
                           .place = Command::Tool, .separatorBefore = true},
                          &TF_denpyo_sub::A_KESSAIExecute);
    A_EXPORT = addCommand({.name = u"A_EXPORT"_s, .caption = u"エクスポート"_s, .hint = u"テキストファイルにデータを書き出します。"_s,
                           .place = Command::Tool, .label = u"ｴｸｽﾎﾟｰﾄ(&O)"_s, .separatorBefore = true},
                          &TF_denpyo_sub::A_EXPORTExecute);
    A_IMPORT = addCommand({.name = u"A_IMPORT"_s, .caption = u"インポート"_s, .hint = u"できストファイルからデータを読み込みます。"_s,
                           .place = Command::Tool, .label = u"ｲﾝﾎﾟｰﾄ(&I)"_s},
                          &TF_denpyo_sub::A_IMPORTExecute);
    ToolBar1->addSeparator();

    // The grid menu is emptied and put together again for this dialog. That has to follow the
    // commands above, because A_EXPORT and A_IMPORT are created there and would otherwise not
    // exist yet.
    PM_GRID->clear();
    PM_GRID->addActions({A_INSERT, A_DEL_LINE, A_SYOKEI});
    PM_GRID->addSeparator();
    PM_GRID->addActions({A_UP, A_DOWN});
    PM_GRID->addSeparator();
    PM_GRID->addAction(A_BUF_WRITE);
    PM_GRID->addSeparator();
    PM_GRID->addActions({A_ON_1, A_OFF_1});
    PM_GRID->addSeparator();
    PM_GRID->addActions({A_ON_SUM, A_OFF_SUM});
    PM_GRID->addSeparator();
    PM_GRID->addActions({A_ON_ALL, A_OFF_ALL});
    PM_GRID->addSeparator();
    PM_GRID->addActions({A_EXPORT, A_IMPORT});
}

QDate TF_denpyo_sub::purchaseMonthEnd() const
{
    // An unusable year or month gives an empty date, which the fiscal-start rule in the
    // constructor takes as not locked.
    const QDate first = MonthSpins::first(VNE_Y, VNE_M);
    return first.isValid() ? slip::monthEnd(first) : QDate();
}

// ---- loading -------------------------------------------------------------------------------------

void TF_denpyo_sub::openLines()
{
    A_DATA_OPENExecute();
}

void TF_denpyo_sub::A_DATASET_OPENExecute()
{
    // The base class opens the lines first; what follows needs the grid to have its selection
    // model.
    LineEntryDialog::A_DATASET_OPENExecute();
    if (!DBGrid1->selectionModel())
        return;
    // Without a stored layout the remark takes the free width, once the window has its size.
    if (!DBGrid1->layoutRestored())
        QTimer::singleShot(0, this, [this] { DBGrid1->fitColumnWithoutLayout(u"DENPYO_BIKOU"_s); });
    // Opening can happen more than once, so the old connection is dropped first. Otherwise
    // columnEntered would be called twice for one move, or from a selection model no longer in
    // use.
    disconnect(columnWatch_);
    columnWatch_ = connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this,
                           [this](const QModelIndex& now) { columnEntered(now.column()); });
    // The vertical scroll bar only with more than one line.
    VNE_D_GROUP_ID->setText(slip::groupIdText(DM_db_shiire->DENPYO_GROUP_ID()));
    // The focus goes to the vendor unless a particular line was asked for. The timer waits for the
    // event loop, so that the grid's own focus handling is over by then.
    if (FocusDenpyoId.isEmpty())
        QTimer::singleShot(0, this, [this] { VNE_GYOSYA_ID->setFocus(Qt::OtherFocusReason); });
}

void TF_denpyo_sub::A_DATA_OPENExecute()
{
    TDM_db_shiire& m = *DM_db_shiire;
    ClientDataSet& ds = lines();
    // Keeps the month and vendor handlers from computing a period out of half-loaded values. The
    // small guard object resets the flag on every way out, including an exception; both branches
    // reset it earlier, as soon as the handlers are wanted again.
    loading_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{loading_};
    if (P_KUBUN->text() == kNew) {
        // The number is drawn before the dataset is opened with it: no lines are stored under it
        // yet, so the grid starts empty.
        m.SetDENPYO_GROUP_ID(m.NEW_D_GROUP_ID());
        m.SetKES_GROUP_ID({});
        L_KESSAI->hide();
        ds.close();
        ds.setIndexFieldNames({});
        // The parameter takes effect on opening, hence the order of close, set and open.
        ds.setParam(u"DENPYO_GROUP_ID"_s, m.DENPYO_GROUP_ID());
        ds.open();
        {
            // What the program fills in is no typing (no question on cancel).
            const QSignalBlocker y(VNE_Y), mo(VNE_M);
            VNE_Y->setValue(defYear());
            VNE_M->setValue(defMonth());
        }
        DenpyoDate = QDate::currentDate();
        loading_ = false;
        A_CHK_DATEExecute();
        // A_CHK_DATEExecute has just set DenpyoDate to the end of the period, so today's date is
        // put in again.
        DenpyoDate = QDate::currentDate();
        // A vendor left in the data module by the caller is the preset. Setting its code raises
        // textChanged, and GYOSYA_IDChange fills in the name, closing day and period.
        if (!m.GYOSYA_ID().isEmpty()) {
            const QVariant code = DM_db_lookup->CDS_T_GYOSYA->lookup(u"GYOSYA_ID"_s, {m.GYOSYA_ID()}, u"GYOSYA_CD"_s);
            VNE_GYOSYA_ID->setText(code.toString());
        }
        // Copies another slip's lines into the new one, after vendor and period are in place.
        if (!DenpyoGroupId.isEmpty())
            m.copySlipLines(DenpyoGroupId);
    } else {
        ds.close();
        ds.setIndexFieldNames({});
        ds.setParam(u"DENPYO_GROUP_ID"_s, m.DENPYO_GROUP_ID());
        ds.open();
        ds.first();
        // The payment number is read from the first line and taken as valid for the whole slip; a
        // slip without lines has none.
        const QString kes = ds.isEmpty() ? QString() : ds.fieldByName(u"KES_GROUP_ID"_s).asString();
        m.SetKES_GROUP_ID(kes);
        L_KESSAI->setVisible(!kes.isEmpty());
        if (!ds.isEmpty()) {
            {
                // A slip stored without its purchase month opens empty there; registering asks for it.
                const QSignalBlocker y(VNE_Y), mo(VNE_M);
                MonthSpins::show(VNE_Y, VNE_M, ds.fieldByName(u"DENPYO_Y"_s).value(), ds.fieldByName(u"DENPYO_M"_s).value());
            }
            CB_SHIMEGO->setChecked(ds.fieldByName(u"SHIMEGO_FLG"_s).asString() == u"1");
            const QString gyosyaId = ds.fieldByName(u"GYOSYA_ID"_s).asString();
            const QVariant code = DM_db_lookup->CDS_T_GYOSYA->lookup(u"GYOSYA_ID"_s, {gyosyaId}, u"GYOSYA_CD"_s);
            // Reset before the code is set, so that GYOSYA_IDChange computes the period as it
            // would for a typed code.
            loading_ = false;
            VNE_GYOSYA_ID->setText(code.toString());
            // Called again here because an unknown vendor, or a code equal to the text already
            // shown, does not lead to a period by itself.
            A_CHK_DATEExecute();
            // The stored date goes in after the period has been computed, which would overwrite
            // it.
            DenpyoDate = ds.fieldByName(u"DENPYO_DATE"_s).asDate();
            A_CALC_FIELD_SETExecute();
            ds.last();
        }
    }
}

void TF_denpyo_sub::A_CALC_FIELD_SETExecute()
{
    DM_db_shiire->A_CALC_FIELD_SET();
}

// ---- header --------------------------------------------------------------------------------------

void TF_denpyo_sub::GYOSYA_IDChange()
{
    TDM_db_shiire& m = *DM_db_shiire;
    ClientDataSet* gyosya = DM_db_lookup ? DM_db_lookup->CDS_T_GYOSYA : nullptr;
    const QString code = VNE_GYOSYA_ID->text();
    // A lookup of several fields returns them as a list in the order named, here five. A miss, a
    // closed table or an empty code leaves the list at another size, which the test below takes as
    // unknown.
    const QVariantList row = gyosya && gyosya->isActive() && !code.isEmpty()
                                 ? gyosya->lookup(u"GYOSYA_CD"_s, {code}, u"SYAIN_FLG;GYOSYA_NAME_S;SHIMEBI;TANKA_TAX_KUBUN;GYOSYA_ID"_s).toList()
                                 : QVariantList();
    // The typed code stays in the field, while the name and the vendor ID are emptied. The empty
    // name is what lets Enter open the list and what Error_Chk refuses.
    auto unknown = [&](const QString& taxKind) {
        E_GYOSYA_NAME->clear();
        VNE_SHIMEBI->setText(slip::MonthEnd.toString());
        E_TANKA_TAX_KUBUN->setText(taxKind);
        L_TANKA_TAX_KUBUN->setVisible(taxKind == u"非課税");
        m.SetGYOSYA_ID({});
    };
    if (row.size() != 5) {
        unknown(u"外税"_s);
        return;
    }
    if (row.at(0).toString() == u"1") {  // an employee's code
        unknown(u"非課税"_s);
        return;
    }
    E_GYOSYA_NAME->setText(row.at(1).toString());
    const QString shimebi = row.at(2).toString();
    // A vendor without a closing day is treated as closing at the month end.
    VNE_SHIMEBI->setText(shimebi.isEmpty() ? slip::MonthEnd.toString() : shimebi);
    const QString taxKind = row.at(3).toString();
    E_TANKA_TAX_KUBUN->setText(taxKind);
    L_TANKA_TAX_KUBUN->setVisible(taxKind == u"非課税");
    m.SetGYOSYA_ID(row.at(4).toString());
    // A new vendor can have another closing day, and with it another period, so the dates are
    // computed again unless a slip is being loaded.
    if (!m.GYOSYA_ID().isEmpty() && !loading_)
        A_CHK_DATEExecute();
}

void TF_denpyo_sub::A_CHK_DATEExecute()
{
    TDM_db_shiire& m = *DM_db_shiire;
    const QDate month = MonthSpins::first(VNE_Y, VNE_M);
    // An unfinished month leaves the previous period as it was; Error_Chk refuses such a month
    // before it uses the period.
    if (!month.isValid())
        return;
    const int y = month.year();
    const int mo = month.month();
    const QString day = VNE_SHIMEBI->text().isEmpty() ? slip::MonthEnd.toString() : VNE_SHIMEBI->text();
    bool after = CB_SHIMEGO->isChecked();
    if (after) {
        // The time after closing runs from the day after the closing date to the end of the same
        // month: if the closing date is 20 March, from 21 to 31 March. If it is 31 March, the next
        // day is 1 April, so no time is left and the tick is cleared.
        const QDate d = TDM_db_shiire::CALC_END_DATE(y, mo, day).addDays(1);
        if (d.month() != mo) {
            // A vendor closing at the month end has no time after its closing.
            CB_SHIMEGO->setChecked(false);
            after = false;
        } else {
            m.SetINPUT_S_DATE(d);
            m.SetINPUT_E_DATE(slip::monthEnd(d));
        }
    }
    // Also reached when the tick has just been cleared, so the period is set on both ways.
    if (!after) {
        m.SetINPUT_S_DATE(TDM_db_shiire::CALC_START_DATE(y, mo, day));
        m.SetINPUT_E_DATE(TDM_db_shiire::CALC_END_DATE(y, mo, day));
    }
    // Red dates show that the slip lies after the closing.
    for (QLineEdit* e : {VNE_S_DATE, VNE_E_DATE}) {
        QPalette p = e->palette();
        p.setColor(QPalette::Text, after ? QColor(Qt::red) : palette().color(QPalette::WindowText));
        e->setPalette(p);
    }
    // Each call sets the slip date to the end of the period, so a caller that wants another date
    // must set it afterwards.
    DenpyoDate = m.INPUT_E_DATE();
    VNE_S_DATE->setText(dateText(m.INPUT_S_DATE()));
    VNE_E_DATE->setText(dateText(m.INPUT_E_DATE()));
    VNE_SHIMEBI->setText(day);
}

// ---- checks --------------------------------------------------------------------------------------

bool TF_denpyo_sub::Error_Chk()
{
    TDM_db_shiire& m = *DM_db_shiire;
    ClientDataSet& ds = lines();
    // The checks run from the month to the lines to the vendor and stop at the first failure, with
    // one message and the focus on the place concerned.
    if (!MonthSpins::first(VNE_Y, VNE_M).isValid()) {
        Msg::warn(u"仕入年月が不正です。"_s, VNE_Y, this);
        return false;
    }
    if (!ds.isActive() || ds.isEmpty()) {
        Msg::warn(u"仕入の明細を入力してください。"_s, DBGrid1, this);
        return false;
    }
    // The period is computed again, so the lines are tested against the header as it is now and
    // not as it was when they were typed.
    A_CHK_DATEExecute();
    using M = TDM_db_shiire::SlipMaster;
    auto text = [&ds](const char* f) { return ds.fieldByName(QString::fromLatin1(f)).asString(); };
    QString failure;
    bool dateFailure = false;
    {
        // The grid does not follow the walk through the lines. The block ends before the cursor is
        // placed below, so the grid is live again by then.
        DisplaySuspender quiet(ds);
        for (ds.first(); !ds.eof(); ds.next()) {
            // A filled SYOKEI_FLG marks a subtotal row, which has no date or codes to check.
            if (!ds.fieldByName(u"SYOKEI_FLG"_s).isNull())
                continue;
            const QDate d = ds.fieldByName(u"NOHIN_DATE"_s).asDate();
            // Both ends of the period are allowed. A missing date fails in the same way as one
            // outside.
            if (!d.isValid() || d < m.INPUT_S_DATE() || d > m.INPUT_E_DATE()) {
                failure = u"納品日が入力対象期間外です。訂正するか伝票を起票し直して下さい。\r\n\r\n入力対象期間：　"_s +
                          dateText(m.INPUT_S_DATE()) + u" ～ "_s + dateText(m.INPUT_E_DATE());
                // Line item and project are compulsory and must still exist; work type and
                // delivery place may be empty but, if given, must exist too.
                dateFailure = true;
            } else if (!m.slipRowExists(M::Saimoku, text("SAIMOKU_ID"))) {
                failure = u"摘要が不正です。入力しなおしてください。"_s;
            } else if (!m.slipRowExists(M::Koji, text("KOJI_ID"))) {
                failure = u"工事が不正です。入力しなおしてください。"_s;
            } else if (!text("KOSYU_ID").isEmpty() && !m.slipRowExists(M::Kosyu, text("KOSYU_ID"))) {
                failure = u"工種が不正です。入力しなおしてください。"_s;
            } else if (!text("NOHINSAKI_ID").isEmpty() && !m.slipRowExists(M::Nohinsaki, text("NOHINSAKI_ID"))) {
                failure = u"納品先が不正です。入力しなおしてください。"_s;
            }
            if (!failure.isEmpty())
                break;
        }
    }
    if (!failure.isEmpty()) {
        // The loop stopped on the failing line, so the dataset still stands there and the grid can
        // be moved to it.
        const int row = ds.currentRow();
        // A wrong date sends the cursor to the first column; other failures keep the current one.
        // Without a current cell the column is -1, which max turns into 0.
        const int column = dateFailure ? 0 : std::max(DBGrid1->currentIndex().column(), 0);
        DBGrid1->setCurrentIndex(DBGrid1->model()->index(row, column));
        DBGrid1->setFocus();
        Msg::warn(failure, DBGrid1, this);
        return false;
    }
    // The vendor is looked up once more, as it may have been deleted since it was chosen. Clearing
    // the code runs GYOSYA_IDChange, and the next test then asks for a vendor.
    if (!m.slipRowExists(M::Gyosya, m.GYOSYA_ID()))
        VNE_GYOSYA_ID->clear();
    if (VNE_GYOSYA_ID->text().isEmpty()) {
        Msg::warn(u"仕入先を選択してください。"_s, VNE_GYOSYA_ID, this);
        return false;
    }
    if (E_GYOSYA_NAME->text().isEmpty()) {
        Msg::warn(u"仕入先が不正です。"_s, VNE_GYOSYA_ID, this);
        return false;
    }
    return true;
}

// ---- column entry and keys -----------------------------------------------------------------------

void TF_denpyo_sub::columnEntered(int column)
{
    // Moving up or down within a column is not an entry, so the calculator does not open again on
    // each line. The column is remembered even when the method returns early.
    const bool entered = column != lastColumn_;
    lastColumn_ = column;
    if (!entered || !lines().isActive() || lines().isEmpty())
        return;
    const QString field = DBGrid1->fieldNameOfLogical(column);
    // For a vendor whose prices include tax, entering an empty price opens the calculator that
    // takes the tax out. A filled price is left alone. The call waits 200 ms and looks at the
    // column again, so that passing through quickly opens nothing.
    if (field == u"TANKA" && E_TANKA_TAX_KUBUN->text() == u"内税" && !lineGrid()->rows().isSubtotal() &&
        lines().fieldByName(u"TANKA"_s).isNull())
        PendingWork::later(this, 200, [this] {
            if (isVisible() && DBGrid1->fieldNameOfLogical(DBGrid1->currentIndex().column()) == u"TANKA")
                guard([this] { A_TANKA_NUKIExecute(); });
        });
}

// ---- pickers -------------------------------------------------------------------------------------

void TF_denpyo_sub::showInEditor(const QString& field)
{
    // An open cell editor would write its old text back when it closes.
    if (DBGrid1->isEditing())
        if (auto* e = qobject_cast<QLineEdit*>(DBGrid1->indexWidget(DBGrid1->currentIndex())))
            e->setText(lines().fieldByName(field).text());
}

namespace {

// The line pickers open on the rows containing the text (all rows when it is empty).
std::unique_ptr<Picker> pickFor(PickerKind kind, const QString& text, const PickerScope& scope = {})
{
    // A null result means that nothing was chosen; callers test it and leave the line unchanged.
    return PickerRegistry::instance().pick(kind, text, scope.narrowed());
}

}  // namespace

void TF_denpyo_sub::A_SAIMOKU_LISTExecute()
{
    // Subtotal rows are computed, so this picker, like the other line pickers, does nothing on
    // them.
    if (lineGrid()->rows().isSubtotal())
        return;
    // A purchase books no labour: the list opens in the slip's mode.
    if (auto p = pickFor(PickerKind::SaimokuList, lineGrid()->navigation().pickStart(u"SAIMOKU_CD"_s).toUpper(), {.caller = PickerScope::CostCaller::PurchaseSlip}))
        lineGrid()->navigation().setPicked(u"SAIMOKU_CD"_s, p->chosenValue(u"SAIMOKU_CD"_s));
}

void TF_denpyo_sub::A_KOJI_LISTExecute()
{
    if (lineGrid()->rows().isSubtotal())
        return;
    // The search starts from the project's code, which is what the cell shows, while the value
    // written back is the ID that the field holds.
    const QString text = lineGrid()->navigation().pickStart(u"KOJI_CD"_s).toUpper();
    if (auto p = pickFor(PickerKind::KojiList, text, PickerScope::slipProjects()))
        lineGrid()->navigation().setPicked(u"KOJI_ID"_s, p->chosenId());
}

void TF_denpyo_sub::A_KOSYU_LISTExecute()
{
    if (lineGrid()->rows().isSubtotal())
        return;
    // The list is narrowed to the work types of the line's project.
    const QString koji = lines().fieldByName(u"KOJI_ID"_s).asString();
    if (auto p = pickFor(PickerKind::KosyuList, lineGrid()->navigation().pickStart(u"KOSYU_CD"_s).toUpper(), {.kojiId = koji}))
        lineGrid()->navigation().setPicked(u"KOSYU_ID"_s, p->chosenId());
}

void TF_denpyo_sub::A_NOHINSAKI_LISTExecute()
{
    if (lineGrid()->rows().isSubtotal())
        return;
    if (auto p = pickFor(PickerKind::NohinsakiList, lineGrid()->navigation().pickStart(u"NOHINSAKI_CD"_s).toUpper()))
        lineGrid()->navigation().setPicked(u"NOHINSAKI_ID"_s, p->chosenId());
}

void TF_denpyo_sub::A_ZAISHITSU_LISTExecute()
{
    if (lineGrid()->rows().isSubtotal())
        return;
    if (auto p = pickFor(PickerKind::ZaishitsuList, lineGrid()->navigation().pickStart(u"ZAI_CD"_s).toUpper()))
        lineGrid()->navigation().setPicked(u"ZAI_ID"_s, p->chosenId());
}

void TF_denpyo_sub::A_HINMEI_LISTExecute()
{
    if (lineGrid()->rows().isSubtotal())
        return;
    // A materials line offers the parts of its line item.
    const ClientDataSet& ds = lines();
    const QString lineItem = ds.fieldByName(u"KAMOKU_ID"_s).asString() == u"410" ? ds.fieldByName(u"SAIMOKU_ID"_s).asString() : QString();
    if (auto p = pickFor(PickerKind::HinmeiList1, lineGrid()->navigation().pickStart(u"HIN_CD"_s).toUpper(), {.lineItemId = lineItem}))
        lineGrid()->navigation().setPicked(u"HIN_CD"_s, p->chosenId());
}

void TF_denpyo_sub::A_TANI_LISTExecute()
{
    if (lineGrid()->rows().isSubtotal())
        return;
    lineGrid()->navigation().setPicked(u"TANI"_s, PurchaseLookup::pickUnit());
}

void TF_denpyo_sub::A_BIKOU_LISTExecute()
{
    if (lineGrid()->rows().isSubtotal())
        return;
    lineGrid()->navigation().setPicked(u"DENPYO_BIKOU"_s, PurchaseLookup::pickRemark(lines().fieldByName(u"SAIMOKU_ID"_s).asString()));
}

void TF_denpyo_sub::A_GYOSYA_LISTExecute()
{
    const QString code = VNE_GYOSYA_ID->text();
    if (auto p = pickFor(PickerKind::GyosyaList, code, {.partners = PickerScope::Partners::Suppliers})) {
        // The list returns an ID but the field holds a code, so it is translated first. Setting
        // the text then runs GYOSYA_IDChange, which fills in the rest of the header.
        const QVariant picked = DM_db_lookup->CDS_T_GYOSYA->lookup(u"GYOSYA_ID"_s, {p->chosenId()}, u"GYOSYA_CD"_s);
        VNE_GYOSYA_ID->setText(picked.toString());
        VNE_GYOSYA_ID->setCursorPosition(int(VNE_GYOSYA_ID->text().size()));
    }
}

void TF_denpyo_sub::A_MEISAI_DATEExecute()
{
    if (!lines().isActive() || lineGrid()->rows().isSubtotal())
        return;
    TDM_db_shiire& m = *DM_db_shiire;
    // The calendar opens on the line's own date, else on today if that lies in the period, else on
    // the period's end. With a period ending on 20 March, a slip entered on 25 March starts at the
    // 20th. Before any period is known it is today.
    QDate preset = lines().isEmpty() ? QDate() : lines().fieldByName(u"NOHIN_DATE"_s).asDate();
    if (!preset.isValid()) {
        const QDate today = QDate::currentDate();
        preset = today >= m.INPUT_S_DATE() && today <= m.INPUT_E_DATE() ? today : m.INPUT_E_DATE();
        if (!preset.isValid())
            preset = today;
    }
    if (const auto picked = TF_calendar::pick(u"納品日"_s, preset, this))
        lineGrid()->navigation().setPicked(u"NOHIN_DATE"_s, *picked);
}

void TF_denpyo_sub::A_TANKA_NUKIExecute()
{
    ClientDataSet& ds = lines();
    if (!ds.isActive() || lineGrid()->rows().isSubtotal())
        return;
    // The price needs a line to go into, so an empty slip gets one first.
    if (ds.isEmpty())
        ds.append();
    const Field& tanka = ds.fieldByName(u"TANKA"_s);
    const Money before = tanka.isNull() ? Money::zero() : tanka.asMoney();
    // TankaResult carries the price both ways: it is the starting value here and the result after
    // exec().
    F_tanka_nuki_calc->TankaResult = before;
    // Beside the price cell.
    const QRect cell = DBGrid1->visualRect(DBGrid1->currentIndex());
    F_tanka_nuki_calc->move(DBGrid1->viewport()->mapToGlobal(QPoint(cell.left() - 85, cell.bottom() + 30)));
    F_tanka_nuki_calc->exec();
    update();
    // The calculator can ask for the buffer command in place of a price; its result is then not
    // used.
    if (F_tanka_nuki_calc->BUF_WRITE_FLG) {
        A_BUF_WRITEExecute();
        return;
    }
    if (!F_tanka_nuki_calc->COMMIT_FLG)
        return;
    const Money result = F_tanka_nuki_calc->TankaResult;
    // Zero is stored as an empty price. The second test catches the case where the amount is equal
    // but the form is not: a stored 0 with result 0 is cleared, while an empty price with result 0
    // is left untouched and the line is not marked as edited.
    if (result != before || tanka.isNull() != (result == Money::zero())) {
        // A line that was just appended is already being edited; edit() is called only from the
        // browsing state.
        if (ds.state() == ClientDataSet::State::Browse)
            ds.edit();
        if (result == Money::zero())
            ds.fieldByName(u"TANKA"_s).clear();
        else
            ds.fieldByName(u"TANKA"_s).setValue(QVariant::fromValue(result));
        showInEditor(u"TANKA"_s);
        lineGrid()->navigation().endCopy();
    }
    // A confirmed price moves on even if it did not change, as Enter would.
    lineGrid()->navigation().moveToNextColumn();
}

// ---- settings ------------------------------------------------------------------------------------

void TF_denpyo_sub::A_DENPYO_KANKYOExecute()
{
    TF_denpyo_kankyo box(this);
    box.exec();
    update();
    // The grid is painted again at once so that the new colours show; after a cancel there is
    // nothing to repaint.
    if (box.COMMIT_FLG)
        DBGrid1->viewport()->update();
}

// ---- payment with the slip -----------------------------------------------------------------------

void TF_denpyo_sub::showKessai()
{
    L_KESSAI->setText(u"【同時支払】"_s);
    L_KESSAI->setVisible(!DM_db_shiire->KES_GROUP_ID().isEmpty());
}

void TF_denpyo_sub::postLine()
{
    // Puts the line being edited into the dataset, so that whatever reads the lines next sees the
    // latest typing. It does nothing when no edit is open.
    ClientDataSet& ds = lines();
    if (ds.isActive() && ds.state() != ClientDataSet::State::Browse)
        ds.post();
}

void TF_denpyo_sub::A_KESSAIExecute()
{
    using SlipKind = ScreenContext::SlipKind;
    // Without the payment slip its stand-in says so first: no payment number is reserved for nothing.
    if (!ScreenContext::slipReady(SlipKind::Payment)) {
        ScreenContext::openSlip(SlipKind::Payment, this, {});
        return;
    }
    // Only one payment slip can be open at a time, so this is refused before any right is asked
    // for or number reserved.
    if (ScreenContext::slipOpen(SlipKind::Payment)) {
        Msg::warn(u"すでに支払伝票画面が開かれています。"_s, nullptr, this);
        return;
    }
    if (!Rights::hasRight(u"A_SHIHARAI_ICHIRAN"_s, Rights::kNoRight, this))
        return;
    // A slip without a payment number gets a new payment; otherwise the existing one is opened for
    // change.
    if (DM_db_shiire->KES_GROUP_ID().isEmpty())
        A_KESSAI_INSERTExecute();
    else
        A_KESSAI_LOADExecute();
}

void TF_denpyo_sub::A_KESSAI_INSERTExecute()
{
    postLine();
    TDM_db_shiire& m = *DM_db_shiire;
    // The number is reserved before the payment slip opens. A failed attempt is repeated once
    // after a second, for instance when another user is reserving at the same moment, and after
    // that the user is told.
    QString id = m.INSERT_T_KES_MIDASHI();
    if (id == TDM_db_shiire::noKesGroupId()) {
        QThread::msleep(1000);
        id = m.INSERT_T_KES_MIDASHI();
    }
    if (id == TDM_db_shiire::noKesGroupId()) {
        Msg::error(u"支払No取得に失敗しました。再度実行してください。"_s, this);
        return;
    }
    ScreenContext::SlipOpenRequest r;
    r.groupId = id;
    r.kubun = ModePanel::newText();
    r.presetId = m.GYOSYA_ID();
    r.presetCode = VNE_GYOSYA_ID->text();
    r.presetDate = MonthSpins::first(VNE_Y, VNE_M);
    // The payment date is proposed from the delivery date of the current line; a slip without
    // lines proposes none.
    ClientDataSet& ds = lines();
    if (ds.isActive() && !ds.isEmpty())
        r.paymentDate = ds.fieldByName(u"NOHIN_DATE"_s).asDate();
    bool saved = false;
    {
        Screen::BusyCursor busy;
        saved = ScreenContext::openSlip(ScreenContext::SlipKind::Payment, this, r);
    }
    update();
    // The number is tied to this slip only if the payment was saved. After a cancel the slip
    // remains without one, and the next call reserves anew.
    if (saved) {
        m.SetKES_GROUP_ID(id);
        showKessai();
    }
}

void TF_denpyo_sub::A_KESSAI_LOADExecute()
{
    ScreenContext::SlipOpenRequest r;
    // The number is already known here, so the outcome of the payment dialog changes nothing in
    // this slip.
    r.groupId = DM_db_shiire->KES_GROUP_ID();
    r.kubun = ModePanel::changeText();
    {
        Screen::BusyCursor busy;
        ScreenContext::openSlip(ScreenContext::SlipKind::Payment, this, r);
    }
    update();
}

// ---- check list ----------------------------------------------------------------------------------

PrintRequest TF_denpyo_sub::checkListRequest() const
{
    // The columns come from the grid as it is laid out; the three parameters carry the slip
    // number, the vendor, and the month with its period from the header.
    PrintRequest r = PrintRequest::fromGrid(u"仕入伝票チェックリスト"_s, *DBGrid1);
    r.PARAM_1 = u"伝票No. "_s + VNE_D_GROUP_ID->text();
    r.PARAM_2 = VNE_GYOSYA_ID->text() + u' ' + E_GYOSYA_NAME->text();
    r.PARAM_3 = u"%1年%2月分　（%3～%4）"_s.arg(VNE_Y->value()).arg(VNE_M->value()).arg(VNE_S_DATE->text(), VNE_E_DATE->text());
    r.PRINT_KUBUN = u"A_DENPYO_CHK_LIST"_s;
    return r;
}

void TF_denpyo_sub::A_PRINTExecute()
{
    ClientDataSet& ds = lines();
    if (!ds.isActive())
        return;
    postLine();
    // Printing may move through the lines, so the current one is remembered by its ID and found
    // again afterwards. An empty slip has nothing to return to.
    const QString here = ds.isEmpty() ? QString() : ds.fieldByName(u"DENPYO_ID"_s).asString();
    const PrintRequest request = checkListRequest();
    {
        Screen::BusyCursor busy;
        PrintHostOpener::instance().print(this, request);
    }
    if (!here.isEmpty())
        ds.locate(u"DENPYO_ID"_s, {here});
}

// ---- text file and Excel ---------------------------------------------------------------------------

namespace {

// This group is spelled differently from the settingsGroup "Fdenpyo_sub" given in the constructor.
// The file paths are stored under this name, so changing it would lose the remembered folders.
const QString kSettingsGroup = u"F_denpyo_sub"_s;

QString storedPath(const QString& key)
{
    auto s = Settings::open();
    return s->value(kSettingsGroup + u'/' + key).toString();
}

void storePath(const QString& key, const QString& path)
{
    auto s = Settings::open();
    s->setValue(kSettingsGroup + u'/' + key, path);
}

// The folder of the path last used; first, or when it is gone, where every save starts.
QString folderOf(const QString& path)
{
    const QFileInfo f(path);
    return !path.isEmpty() && f.absoluteDir().exists() ? f.absolutePath() : ShellServices::exportFolder();
}

}  // namespace

void TF_denpyo_sub::A_EXPORTExecute()
{
    ClientDataSet& ds = lines();
    if (!ds.isActive())
        return;
    // Posted before the file is written, so that the line still being edited is exported too.
    postLine();
    SharedDialogs::FileRequest req;
    req.title = u"ファイルの保存"_s;
    req.filter = u"テキストファイル (*.txt)"_s;
    req.defaultSuffix = u"txt"_s;
    req.fileName = u"伝票No"_s + VNE_D_GROUP_ID->text() + u".txt"_s;
    req.folder = folderOf(storedPath(u"ExportPath"_s));
    const QString path = SharedDialogs::saveFile(this, req);
    if (path.isEmpty())
        return;
    // Stored as soon as the file is chosen, so the folder is remembered even if writing then
    // fails.
    storePath(u"ExportPath"_s, path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        Msg::error(QDir::toNativeSeparators(path) + u"は他のアプリケーションで使用されているので書き込めません。"_s, this);
        return;
    }
    const QByteArray bytes = slipfile::exportLines(ds);
    // A full disk can show up as a short write or only on flushing, so both are tested. close()
    // reports nothing, which is why the flush comes first.
    const bool ok = file.write(bytes) == bytes.size() && file.flush();
    file.close();
    update();
    if (!ok) {
        Msg::error(u"データの書込みに失敗しました。"_s, this);
        return;
    }
    Msg::info(u"データのエクスポートが完了しました。"_s, this);
}

void TF_denpyo_sub::A_IMPORTExecute()
{
    ClientDataSet& ds = lines();
    if (!ds.isActive())
        return;
    if (!Msg::ask(u"データをインポートします。よろしいですか？"_s, QMessageBox::Yes, this))
        return;
    update();
    // An open edit is finished before lines are added to the same dataset.
    postLine();
    SharedDialogs::FileRequest req;
    req.title = u"ファイルを開く"_s;
    req.filter = u"テキストファイル (*.txt)"_s;
    req.folder = folderOf(storedPath(u"ImportPath"_s));
    const QString path = SharedDialogs::openFile(this, req);
    if (path.isEmpty())
        return;
    storePath(u"ImportPath"_s, path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Msg::error(QDir::toNativeSeparators(path) + u"は他のアプリケーションで使用されているので読み込めません。"_s, this);
        return;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    slipfile::ImportResult r;
    {
        Screen::BusyCursor busy;
        r = slipfile::importLines(*DM_db_shiire, ds, bytes);
    }
    // Lines may have come in before an error stopped the import, so their number decides whether
    // the slip counts as changed, and not the success.
    if (r.lines > 0)
        EDIT_FLG = true;
    // The imported lines make the subtotals out of date, so the flag asks for a new calculation.
    // The grid is repainted before an error is shown, so the user sees what did arrive.
    DM_db_shiire->SetSYOKEI_CALC_FLG(true);
    DBGrid1->viewport()->update();
    if (!r.ok())
        Msg::error(r.message(), this);
}

void TF_denpyo_sub::A_EXCELExecute()
{
    ClientDataSet& ds = lines();
    if (!ds.isActive() || ds.isEmpty())
        return;
    postLine();
    QList<QStringList> rows;
    {
        // The busy cursor covers the building of the rows only and is gone before the exporter
        // starts, which may show windows of its own.
        Screen::BusyCursor busy;
        rows = slipfile::excelRows(ds, ScreenContext::settings().ExcelFormatCurrFlg);
    }
    GridExport& out = ScreenContext::exporter();
    // The exporter is shared by the program. Its parent window is set to this dialog for the call
    // and put back afterwards, so that it does not keep pointing to a closed dialog.
    QWidget* before = out.parentWindow;
    out.parentWindow = this;
    out.EXCEL_EXPORT_ROWS(rows, slipfile::excelNumericColumns(), exportHeading());
    out.parentWindow = before;
}
