/*
 * Edits one daily report: worker, work month and after-closing mark in the header, and below them
 * the lines held in CDS_NIPPO. openLines() fills both from a new or a stored report. Month, mark
 * and a recognised worker lead to A_CHK_DATEExecute(), which derives the input period and the
 * report date; Error_Chk() measures the lines against that period, and NIPPO_COMMIT stores the
 * report. Worker id, report number and period live in DM_db_shiire, not in the dialog, so a caller
 * sets worker or number there before the dialog runs, as the opener at the end does.
 */
#include "Fnippo_sub.h"

#include <controls/Fcalender.h>
#include <controls/FormRows.h>
#include <controls/GridExport.h>
#include <controls/MessageBox.h>
#include <controls/MonthSpins.h>
#include <controls/PickerRegistry.h>
#include <controls/PrintRequest.h>
#include <controls/ScreenContext.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_shiire.h>
#include <data/SlipRules.h>
#include <dataset/DataSetModel.h>
#include <purchases/PurchaseScreens.h>
#include <platform/Colors.h>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QToolBar>

TF_nippo_sub* F_nippo_sub = nullptr;

namespace {

using namespace Qt::StringLiterals;

QString dateText(const QDate& d)
{
    return d.isValid() ? d.toString(u"yyyy/MM/dd"_s) : QString();
}

// Condition for passing over the work type in the grid; it looks at the row handed in, so it
// follows the project of that line.
bool reservedProject(const ClientDataSet& row)
{
    return slip::isReservedProject(row.fieldByName(u"KOJI_ID"_s).asString());
}

}  // namespace

// The base arguments already read DM_db_shiire, so the purchase module must exist before this
// dialog is created.
TF_nippo_sub::TF_nippo_sub(QWidget* parent)
    : LineEntryDialog(parent, {.form = u"F_nippo_sub"_s, .caption = u"日報"_s, .dataset = DM_db_shiire->CDS_NIPPO,
                               .fieldWidth = 640, .settingsGroup = u"Fnippo_sub"_s, .imeKey = QKeySequence(u"Ctrl+F1"_s)},
                      declare(this))
{
    F_nippo_sub = this;
    // Must be set before buildColumns(), which leaves out the amount columns without it; the Excel
    // titles and rows follow it too. It is read once, so these stay consistent with each other
    // while the dialog is open.
    kin_ = DM_db_shiire->companyValue(u"NIPPO_KIN_FLG"_s).toString() == u"1";
    A_PRINT = addAction(u"A_PRINT"_s, u"印刷 ［F9］"_s, Qt::Key_F9, [this] { A_PRINTExecute(); });
    A_PRINT->setToolTip(u"日報チェックリストを印刷します。"_s);
    A_EXCEL = addAction(u"A_EXCEL"_s, u"Excel出力(&E)"_s, QKeySequence(), [this] { A_EXCELExecute(); });
    A_EXCEL->setToolTip(u"表示している一覧をExcelに書き出します。"_s);
    ToolBar1->addSeparator();
    ToolBar1->addActions({A_PRINT, A_EXCEL});
    DBGrid1->setToolTip(u"入力時「↑」キーで項目をコピーできます。"_s);
    // QMenu::clear() deletes actions that the menu itself owns and no other widget shows, so the
    // commands added again below must belong to another object.
    PM_GRID->clear();
    PM_GRID->addActions({A_DEL_LINE, A_BUF_WRITE});
    PM_GRID->addSeparator();
    PM_GRID->addActions({A_UP, A_DOWN});
    buildHeader();
    buildColumns();
}

// openLines() presets a new report with the worker id found in the module, so the id is cleared
// here to keep this report's worker out of the next one.
TF_nippo_sub::~TF_nippo_sub()
{
    DM_db_shiire->SetGYOSYA_ID({});
}

// Runs while the base is still being constructed, so it may store self in callbacks but must not
// read members of the dialog. That is why the amount setting is asked from the company data below
// and not from kin_.
LineEntryDialog::Lines TF_nippo_sub::declare(TF_nippo_sub* self)
{
    Lines l;
    // A daily report has no inserted, subtotal or checked lines.
    l.rules.commands = LineGrid::GridCommand::Delete | LineGrid::GridCommand::Copy | LineGrid::GridCommand::Move | LineGrid::GridCommand::Ime;
    l.size = QSize(985, 714);
    l.minimum = QSize(700, 444);
    l.rules.calcStop = [](bool on) { DM_db_shiire->SetCALC_STOP(on); };
    l.rules.copyStopsAtFirst = true;
    // A report's lines are all alike: a line not yet saved is not marked.
    l.shape.marksNewLines = false;
    // Every line's work type must belong to its project, not only the current line's.
    l.beforeSaveLines = [](ClientDataSet& ds) { DM_db_shiire->KOSYU_ID_CHK_ALL(ds); };
    // Header values are read through self at the moment of saving, not when the declaration is
    // made. The after-closing mark is stored as text, "1" or "0".
    l.save = [self] {
        return DM_db_shiire->NIPPO_COMMIT(self->VNE_Y->value(), self->VNE_M->value(), self->DENPYO_DATE,
                                          self->CB_SHIMEGO->isChecked() ? u"1"_s : u"0"_s);
    };
    l.footer.sums = {{u"時間"_s, u"SUM_SU"_s}, {u"人工"_s, u"SUM_NINKU"_s}};
    l.footer.sumFormats = {{u"SUM_SU"_s, u",0.00##"_s}, {u"SUM_NINKU"_s, u",0.0"_s}};
    if (DM_db_shiire->companyValue(u"NIPPO_KIN_FLG"_s).toString() == u"1")
        l.footer.sums << LineGrid::Sum{u"税抜金額"_s, u"SUM_KINGAKU"_s} << LineGrid::Sum{u"消費税"_s, u"SUM_TAX"_s}
               << LineGrid::Sum{u"合計"_s, u"SUM_KINGAKU_KOMI"_s};
    // A work type copied from a line of another project does not belong to this line's project;
    // KOSYU_ID_CHK() detects that and the field is emptied. Copies of other fields are left as
    // they are.
    l.rules.afterCopy = [](ClientDataSet& ds, const QString& field) {
        if (field == u"KOSYU_ID" && !DM_db_shiire->KOSYU_ID_CHK(ds))
            ds.fieldByName(u"KOSYU_ID"_s).clear();
    };
    return l;
}

void TF_nippo_sub::buildHeader()
{
    VNE_D_GROUP_ID = new QLineEdit(this);
    VNE_D_GROUP_ID->setObjectName(u"VNE_D_GROUP_ID"_s);
    FormRows::readOnlyLook(VNE_D_GROUP_ID);
    VNE_D_GROUP_ID->setFixedWidth(100);
    addRow(u"日報No"_s, VNE_D_GROUP_ID);

    VNE_GYOSYA_ID = new QLineEdit(this);
    VNE_GYOSYA_ID->setObjectName(u"VNE_GYOSYA_ID"_s);
    VNE_GYOSYA_ID->setMaxLength(10);
    VNE_GYOSYA_ID->setFixedWidth(100);
    VNE_GYOSYA_ID->setToolTip(u"作業者のコード番号を入力します。　[F4]キーでリストを表示します。"_s);
    E_GYOSYA_NAME = new QLineEdit(this);
    E_GYOSYA_NAME->setObjectName(u"E_GYOSYA_NAME"_s);
    FormRows::readOnlyLook(E_GYOSYA_NAME);
    E_GYOSYA_NAME->setMinimumWidth(220);
    L_TANKA_TAX_KUBUN = new QLabel(u"【非課税】"_s, this);
    L_TANKA_TAX_KUBUN->setObjectName(u"L_TANKA_TAX_KUBUN"_s);
    L_TANKA_TAX_KUBUN->setStyleSheet(u"color: red; font-weight: bold;"_s);
    L_TANKA_TAX_KUBUN->hide();
    auto* beside = new QWidget(this);
    auto* bl = new QHBoxLayout(beside);
    bl->setContentsMargins(0, 0, 0, 0);
    bl->addWidget(E_GYOSYA_NAME);
    namedBy({VNE_D_GROUP_ID, E_GYOSYA_NAME});
    bl->addWidget(L_TANKA_TAX_KUBUN);
    bl->addStretch();
    addRow(u"作業者"_s, VNE_GYOSYA_ID, beside);
    // Setting the capitals raises textChanged again, and that inner call does the work. Typing
    // "a1" first sets "A1" and returns; the nested call receives "A1" and looks up the worker, so
    // the lookup runs once. Unlike textEdited, this signal also covers codes set by the picker and
    // by openLines().
    connect(VNE_GYOSYA_ID, &QLineEdit::textChanged, this, [this](const QString& t) {
        const QString up = t.toUpper();
        if (up != t) {
            VNE_GYOSYA_ID->setText(up);
            return;
        }
        guard([this] { VNE_GYOSYA_IDChange(); });
    });
    aid(VNE_GYOSYA_ID, [this] { A_GYOSYA_LISTExecute(); });
    // Enter on a typed code without a worker opens the picker.
    connect(VNE_GYOSYA_ID, &QLineEdit::returnPressed, this, [this] {
        if (!VNE_GYOSYA_ID->text().isEmpty() && E_GYOSYA_NAME->text().isEmpty())
            guard([this] { A_GYOSYA_LISTExecute(); });
    });

    auto* month = new QWidget(this);
    auto* ml = new QHBoxLayout(month);
    ml->setContentsMargins(0, 0, 0, 0);
    VNE_Y = new QSpinBox(month);
    VNE_Y->setObjectName(u"VNE_Y"_s);
    VNE_Y->setToolTip(u"作業年を入力します。"_s);
    VNE_Y->setMinimumWidth(80);
    VNE_M = new QSpinBox(month);
    VNE_M->setObjectName(u"VNE_M"_s);
    VNE_M->setToolTip(u"作業月を入力します。"_s);
    // Prepared before the signals are connected below, so that setting up the spin boxes does not
    // start A_CHK_DATEExecute() while the period fields and the check box do not exist yet.
    MonthSpins::setUp(VNE_Y, VNE_M);
    VNE_M->setMinimumWidth(60);
    VNE_S_DATE = new QLineEdit(month);
    VNE_S_DATE->setObjectName(u"VNE_S_DATE"_s);
    VNE_E_DATE = new QLineEdit(month);
    VNE_E_DATE->setObjectName(u"VNE_E_DATE"_s);
    for (QLineEdit* e : {VNE_S_DATE, VNE_E_DATE}) {
        FormRows::readOnlyLook(e);
        e->setMinimumWidth(100);
    }
    CB_SHIMEGO = new QCheckBox(u"締後伝票(&S)"_s, month);
    CB_SHIMEGO->setObjectName(u"CB_SHIMEGO"_s);
    CB_SHIMEGO->setToolTip(u"チェックすると締後の日報を入力することが出来ます。"_s);
    // Not a stop of Enter and Tab: the month runs on into the lines.
    CB_SHIMEGO->setFocusPolicy(Qt::ClickFocus);
    ml->addWidget(VNE_Y);
    ml->addWidget(new QLabel(u"年"_s, month));
    ml->addWidget(VNE_M);
    ml->addWidget(new QLabel(u"月"_s, month));
    ml->addSpacing(16);
    ml->addWidget(new QLabel(u"期間"_s, month));
    ml->addWidget(VNE_S_DATE);
    ml->addWidget(new QLabel(u"～"_s, month));
    ml->addWidget(VNE_E_DATE);
    ml->addSpacing(16);
    ml->addWidget(CB_SHIMEGO);
    ml->addStretch();
    addRow(u"作業年月"_s, month);
    connect(VNE_Y, &QSpinBox::valueChanged, this, [this] { A_CHK_DATEExecute(); });
    connect(VNE_M, &QSpinBox::valueChanged, this, [this] { A_CHK_DATEExecute(); });
    // clicked is not raised by setChecked(), so A_CHK_DATEExecute() can clear the box itself
    // without being called again, and openLines() can set it without starting a calculation.
    connect(CB_SHIMEGO, &QCheckBox::clicked, this, [this] { A_CHK_DATEExecute(); });
    startFocus(VNE_GYOSYA_ID);
    // A report's date for the fiscal start is the end of its work month; a report stored without its
    // month opens unlocked, and registering asks for the month.
    holdToFiscalStart({.date = [this] { return slip::monthEnd(MonthSpins::first(VNE_Y, VNE_M)); }, .emptyLocks = false});
}

// Declares the columns from left to right, then the rules for passing over cells. Error_Chk()
// relies on the work date being the first column. The draw and picker functions run long after
// this method has returned, so they capture their settings by value.
void TF_nippo_sub::buildColumns()
{
    const QColor blue(Qt::blue);
    // Makes a draw function that shows two fields of a row one above the other, the second in blue
    // and the first only when asked.
    auto twoLines = [this, blue](const QString& first, const QString& second, bool firstBlue) {
        return [this, first, second, blue, firstBlue](int row, GridCellStyle& st) {
            const QString a = lineGrid()->rows().cellText(row, first);
            const QString b = lineGrid()->rows().cellText(row, second);
            // A line item code without a name leaves the cell to its normal drawing, with no empty
            // second line.
            if (first == u"SAIMOKU_CD" && b.isEmpty())
                return;
            st.content = a;
            st.secondLine = b;
            if (firstBlue)
                st.firstLineColor = blue;
            st.secondLineColor = blue;
        };
    };
    // Negative values turn red in every column using this. Blue is asked for only by the
    // calculated, read-only columns and covers everything that is not negative, zero included.
    auto sign = [this](const QString& field, bool blueWhenPositive) {
        return [this, field, blueWhenPositive](int row, GridCellStyle& st) {
            const QVariant v = lineGrid()->rows().cellValue(row, field);
            if (v.isValid() && v.toDouble() < 0)
                st.text = Qt::red;
            else if (blueWhenPositive)
                st.text = Qt::blue;
        };
    };
    LineColumn date{u"NOHIN_DATE"_s, u"作業日"_s, 80, Qt::AlignHCenter};
    date.picker = [this] { A_MEISAI_DATEExecute(); };
    lineGrid()->column(date);
    LineColumn kamoku{u"HOJO_KAMOKU_NAME"_s, u"科目"_s, 90};
    kamoku.readOnly = true;
    kamoku.draw = twoLines(u"KAMOKU_NAME"_s, u"HOJO_KAMOKU_NAME"_s, true);
    lineGrid()->column(kamoku);
    LineColumn saimoku{.field = u"SAIMOKU_CD"_s, .caption = u"摘要"_s, .width = 120, .picker = [this] { A_SAIMOKU_LISTExecute(); },
                       .ime = Ime::Configurable, .imeLabel = u"摘要(&A)"_s};
    saimoku.draw = twoLines(u"SAIMOKU_CD"_s, u"SAIMOKU_NAME"_s, false);
    lineGrid()->column(saimoku);
    LineColumn bikou{.field = u"DENPYO_BIKOU"_s, .caption = u"備考"_s, .width = 120, .picker = [this] { A_BIKOU_LISTExecute(); },
                     .ime = Ime::Configurable, .imeLabel = u"備考(&B)"_s};
    bikou.draw = [](int, GridCellStyle& st) { st.wordWrap = true; };
    lineGrid()->column(bikou);
    LineColumn su{u"SU"_s, u"時間"_s, 45, Qt::AlignRight};
    su.draw = sign(u"SU"_s, false);
    lineGrid()->column(su);
    if (kin_) {
        LineColumn tanka{u"TANKA"_s, u"単価"_s, 55, Qt::AlignRight};
        tanka.draw = sign(u"TANKA"_s, false);
        lineGrid()->column(tanka);
    }
    lineGrid()->column({u"NINKU_RITSU"_s, u"係数"_s, 35, Qt::AlignRight});
    LineColumn ninku{u"NINKU"_s, u"人工"_s, 45, Qt::AlignRight};
    ninku.readOnly = true;
    ninku.draw = sign(u"NINKU"_s, true);
    lineGrid()->column(ninku);
    if (kin_) {
        LineColumn kingaku{u"KINGAKU"_s, u"金額"_s, 65, Qt::AlignRight};
        kingaku.readOnly = true;
        kingaku.draw = sign(u"KINGAKU"_s, true);
        lineGrid()->column(kingaku);
        lineGrid()->column({u"TAX"_s, u"消費税"_s, 65, Qt::AlignRight});
        LineColumn ritsu{u"TAX_RITSU"_s, u"税率"_s, 35, Qt::AlignRight};
        // Marks a rate that departs from the company's: with a company rate of 10, a line at 8 is
        // red and a line at 10 is not. An empty rate reads as 0 and is left unmarked.
        ritsu.draw = [this](int row, GridCellStyle& st) {
            const double r = lineGrid()->rows().cellValue(row, u"TAX_RITSU"_s).toDouble();
            const double company = DM_db_shiire->companyValue(u"TAX_RITSU"_s).toDouble();
            if (r != 0 && r != company)
                st.text = Qt::red;
        };
        lineGrid()->column(ritsu);
    }
    LineColumn koji{.field = u"KOJI_ID"_s, .caption = u"工事名"_s, .width = 125, .picker = [this] { A_KOJI_LISTExecute(); },
                    .ime = Ime::Configurable, .imeLabel = u"工事名(&C)"_s};
    koji.draw = twoLines(u"KOJI_CD"_s, u"KOJI_NAME_S"_s, false);
    lineGrid()->column(koji);
    LineColumn kosyu{.field = u"KOSYU_ID"_s, .caption = u"工種"_s, .width = 95, .picker = [this] { A_KOSYU_LISTExecute(); },
                     .ime = Ime::Configurable, .imeLabel = u"工種(&D)"_s};
    kosyu.draw = twoLines(u"KOSYU_CD"_s, u"KOSYU_NAME"_s, false);
    lineGrid()->column(kosyu);

    // Each rule names the cell to pass, the cell it is reached from and, where given, a condition.
    // Here the work type is passed when coming from a reserved project.
    lineGrid()->skip({u"KOSYU_ID"_s, u"KOJI_ID"_s, reservedProject});
    // The setting is read whenever the rule is asked, so a change of it takes effect in an open
    // dialog.
    lineGrid()->skip({u"TANKA"_s, u"SU"_s, [](const ClientDataSet&) { return ScreenContext::settings().NIPPO_TANKA_FLG; }});
    lineGrid()->skip({u"TAX_RITSU"_s, u"TAX"_s});
    // Read-only 人工 and 金額 stand between 係数 and 消費税: 消費税 is passed when reached from them.
    lineGrid()->skip({u"TAX"_s, u"KINGAKU"_s});
}

// ---- loading -------------------------------------------------------------------------------------

void TF_nippo_sub::openLines()
{
    // The calculation switches belong to the shared module, so they are set to a known state
    // before any line is loaded.
    ClientDataSet& ds = lines();
    DM_db_shiire->SetCALC_STOP(false);
    DM_db_shiire->SetCALC_FIELD_FLG(false);
    // Year and month are set one after the other; unblocked, going from 2024/12 to 2025/1 would
    // calculate a period for 2025/12 in between. The single call near the end does it for the
    // final month. The worker field is not blocked, because its handler has to run.
    const QSignalBlocker by(VNE_Y), bm(VNE_M);
    if (P_KUBUN->isNew()) {
        DM_db_shiire->SetDENPYO_GROUP_ID(DM_db_shiire->NEW_D_GROUP_ID());
        ds.close();
        ds.setIndexFieldNames({});
        // The parameter selects the lines when the data set opens, so it is set between close()
        // and open(). The number must be drawn before that.
        ds.setParam(u"DENPYO_GROUP_ID"_s, DM_db_shiire->DENPYO_GROUP_ID());
        ds.open();
        ds.append();
        VNE_Y->setValue(defYear());
        VNE_M->setValue(defMonth());
        DENPYO_DATE = QDate::currentDate();
        const QString preset = DM_db_shiire->GYOSYA_ID();
        QString code;
        if (!preset.isEmpty() && DM_db_lookup)
            code = DM_db_lookup->CDS_T_GYOSYA->lookup(u"GYOSYA_ID"_s, {preset}, u"GYOSYA_CD"_s).toString();
        VNE_GYOSYA_ID->setText(code);
        // Setting an empty text into an empty field raises no signal, so the handler is called by
        // hand. It sets the default closing day and tax kind and clears the worker id in the
        // module.
        if (code.isEmpty())
            VNE_GYOSYA_IDChange();
    } else {
        ds.close();
        ds.setIndexFieldNames({});
        ds.setParam(u"DENPYO_GROUP_ID"_s, DM_db_shiire->DENPYO_GROUP_ID());
        ds.open();
        QString code;
        if (!ds.isEmpty()) {
            ds.first();
            // A report stored without its work month opens empty there; registering asks for it.
            MonthSpins::show(VNE_Y, VNE_M, ds.fieldByName(u"DENPYO_Y"_s).value(), ds.fieldByName(u"DENPYO_M"_s).value());
            const QString gyosya = ds.fieldByName(u"GYOSYA_ID"_s).asString();
            if (DM_db_lookup)
                code = DM_db_lookup->CDS_T_GYOSYA->lookup(u"GYOSYA_ID"_s, {gyosya}, u"GYOSYA_CD"_s).toString();
            DENPYO_DATE = ds.fieldByName(u"DENPYO_DATE"_s).asDate();
            // The mark must be in place before A_CHK_DATEExecute() runs, since it decides between
            // the regular period and the days after the closing.
            CB_SHIMEGO->setChecked(ds.fieldByName(u"SHIMEGO_FLG"_s).asString() == u"1");
        }
        // This runs VNE_GYOSYA_IDChange(), which for a recognised worker also calculates the
        // period and overwrites DENPYO_DATE.
        VNE_GYOSYA_ID->setText(code);
        if (!ds.isEmpty()) {
            // The display fields of the stored lines: codes and names of item, project and work type.
            DM_db_shiire->SetCALC_FIELD_FLG(true);
            DM_db_shiire->SetCALC_STOP(true);
            // Puts both switches back on leaving the block, even when A_CALC_FIELD_SET() throws.
            // Otherwise calculation would stay stopped in the shared module while lines are
            // edited.
            struct Reset {
                ~Reset()
                {
                    DM_db_shiire->SetCALC_FIELD_FLG(false);
                    DM_db_shiire->SetCALC_STOP(false);
                }
            } reset;
            DM_db_shiire->A_CALC_FIELD_SET(ds);
        }
        ds.last();
    }
    VNE_D_GROUP_ID->setText(TDM_db_shiire::GROUP_IDGetText(DM_db_shiire->DENPYO_GROUP_ID()));
    A_CHK_DATEExecute();
    // A_CHK_DATEExecute() has just set the date to the end of the period. A stored report gets its
    // own date back here, so opening it does not alter the date; the next calculation of the
    // period replaces it again.
    if (!P_KUBUN->isNew() && !ds.isEmpty())
        DENPYO_DATE = ds.fieldByName(u"DENPYO_DATE"_s).asDate();
}

// ---- header --------------------------------------------------------------------------------------

void TF_nippo_sub::VNE_GYOSYA_IDChange()
{
    const QString code = VNE_GYOSYA_ID->text().trimmed();
    QVariantList row;
    ClientDataSet* g = DM_db_lookup ? DM_db_lookup->CDS_T_GYOSYA : nullptr;
    if (!code.isEmpty() && g && g->isActive())
        row = g->lookup(u"GYOSYA_CD"_s, {code}, u"GYOSYA_ID;GYOSYA_NAME_S;NIPPO_FLG;SHIMEBI;TANKA_TAX_KUBUN;SYAIN_FLG"_s).toList();
    // A match returns six values, so fewer mean an unknown code or a closed data set; an empty
    // third value means a person without the daily-report mark. Both reset all that was taken from
    // the previous worker, so neither a name nor an id of someone else remains.
    if (row.size() < 6 || row.at(2).toString().isEmpty()) {
        E_GYOSYA_NAME->clear();
        VNE_SHIMEBI = u"末日"_s;
        E_TANKA_TAX_KUBUN = u"外税"_s;
        L_TANKA_TAX_KUBUN->hide();
        SYAIN_FLG.clear();
        DM_db_shiire->SetGYOSYA_ID({});
        return;
    }
    E_GYOSYA_NAME->setText(row.at(1).toString());
    // Must be stored before A_CHK_DATEExecute() is called below, as the period depends on the
    // closing day. A worker without one counts as closing at the month end.
    VNE_SHIMEBI = row.at(3).toString().isEmpty() ? u"末日"_s : row.at(3).toString();
    E_TANKA_TAX_KUBUN = row.at(4).toString().isEmpty() ? u"外税"_s : row.at(4).toString();
    L_TANKA_TAX_KUBUN->setVisible(E_TANKA_TAX_KUBUN == u"非課税");
    SYAIN_FLG = row.at(5).toString();
    DM_db_shiire->SetGYOSYA_ID(row.at(0).toString());
    if (!DM_db_shiire->GYOSYA_ID().isEmpty())
        A_CHK_DATEExecute();
}

void TF_nippo_sub::A_CHK_DATEExecute()
{
    // An incomplete month leaves the last period and report date standing; Error_Chk() refuses
    // such a month before it looks at the lines.
    const QDate month = MonthSpins::first(VNE_Y, VNE_M);
    if (!month.isValid())
        return;
    const int y = month.year();
    const int m = month.month();
    const QString day = VNE_SHIMEBI.isEmpty() ? u"末日"_s : VNE_SHIMEBI;
    QDate s, e;
    // The days after the closing run from the day after it to the end of the same month. With a
    // closing on 2024/05/20 they are 05/21 to 05/31. With a closing on 05/31 the next day is
    // 06/01, in another month, so the mark is taken off.
    if (CB_SHIMEGO->isChecked()) {
        const QDate close = TDM_db_shiire::CALC_END_DATE(y, m, day);
        s = close.addDays(1);
        if (s.month() == m) {
            e = QDate(y, m, s.daysInMonth());
        } else {
            // Closing at the month end leaves nothing after the closing.
            CB_SHIMEGO->setChecked(false);
        }
    }
    // Tested again instead of using else, because the block above may have just cleared the box;
    // the regular period then applies.
    if (!CB_SHIMEGO->isChecked()) {
        s = TDM_db_shiire::CALC_START_DATE(y, m, day);
        e = TDM_db_shiire::CALC_END_DATE(y, m, day);
    }
    // Kept in the module, from where Error_Chk() and the date picker read the period.
    DM_db_shiire->SetINPUT_S_DATE(s);
    DM_db_shiire->SetINPUT_E_DATE(e);
    VNE_S_DATE->setText(dateText(s));
    VNE_E_DATE->setText(dateText(e));
    const QString colour = CB_SHIMEGO->isChecked() ? u"color: red;"_s : QString();
    VNE_S_DATE->setStyleSheet(colour);
    VNE_E_DATE->setStyleSheet(colour);
    // The report date follows the end of the period, so each recalculation overwrites a date
    // loaded earlier.
    DENPYO_DATE = e;
}

// Checks the month, then the lines from top to bottom, then the worker. It stops at the first
// error with a message and the focus at the place to correct.
bool TF_nippo_sub::Error_Chk()
{
    if (!MonthSpins::first(VNE_Y, VNE_M).isValid()) {
        Msg::warn(u"作業年月が不正です。"_s, VNE_Y, this);
        return false;
    }
    // Renews the period from the header as it stands now, so that the lines are not measured
    // against an older one.
    A_CHK_DATEExecute();
    ClientDataSet& ds = lines();
    const QDate s = DM_db_shiire->INPUT_S_DATE(), e = DM_db_shiire->INPUT_E_DATE();
    for (int r = 0; r < ds.viewRowCount(); ++r) {
        // A row with any text in SYOKEI_FLG is not a work line here and is left out of the checks.
        if (!lineGrid()->rows().cellValue(r, u"SYOKEI_FLG"_s).toString().isEmpty())
            continue;
        // Moves the data set and the grid to the faulty row before the warning appears, and
        // returns false so that the caller can pass it on. The work date is column 0; for other
        // errors the current column is kept. Without a current cell its number is -1, which is
        // raised to 0.
        auto stop = [&](const QString& message, bool firstColumn) {
            ds.setCurrentRow(r);
            const int c = firstColumn ? 0 : std::max(0, DBGrid1->currentIndex().column());
            DBGrid1->setCurrentIndex(DBGrid1->model()->index(r, DBGrid1->logicalColumn(c)));
            Msg::warn(message, DBGrid1, this);
            return false;
        };
        const QDate day = lineGrid()->rows().cellValue(r, u"NOHIN_DATE"_s).toDate();
        // Both ends belong to the period: with 2024/05/21 to 2024/05/31 these two days pass and
        // 05/20 is refused. A missing date is refused with the same message.
        if (!day.isValid() || day < s || day > e)
            return stop(u"作業日が入力対象期間外です。訂正するか伝票を起票し直して下さい。\r\n\r\n入力対象期間：　%1 ～ %2"_s.arg(dateText(s), dateText(e)),
                        true);
        if (!DM_db_shiire->slipRowExists(TDM_db_shiire::SlipMaster::Saimoku, lineGrid()->rows().cellValue(r, u"SAIMOKU_ID"_s).toString()))
            return stop(u"摘要が不正です。入力しなおしてください。"_s, false);
        if (!DM_db_shiire->slipRowExists(TDM_db_shiire::SlipMaster::Koji, lineGrid()->rows().cellValue(r, u"KOJI_ID"_s).toString()))
            return stop(u"工事が不正です。入力しなおしてください。"_s, false);
        // A work type is optional, so an empty one passes; one that is filled in must still exist.
        const QString kosyu = lineGrid()->rows().cellValue(r, u"KOSYU_ID"_s).toString();
        if (!kosyu.isEmpty() && !DM_db_shiire->slipRowExists(TDM_db_shiire::SlipMaster::Kosyu, kosyu))
            return stop(u"工種が不正です。入力しなおしてください。"_s, false);
    }
    // A worker deleted meanwhile empties the code; a code of no daily-report worker stays and is refused below.
    const QString gyosya = DM_db_shiire->GYOSYA_ID();
    // Clearing the code runs VNE_GYOSYA_IDChange(), which also empties the name and the id, so the
    // next test asks for a worker.
    if (!gyosya.isEmpty() && !DM_db_shiire->slipRowExists(TDM_db_shiire::SlipMaster::Gyosya, gyosya))
        VNE_GYOSYA_ID->clear();
    if (VNE_GYOSYA_ID->text().trimmed().isEmpty()) {
        Msg::warn(u"作業者を選択してください。"_s, VNE_GYOSYA_ID, this);
        return false;
    }
    // The name serves as the sign of a recognised worker, since the handler empties it for any
    // code it does not accept.
    if (E_GYOSYA_NAME->text().isEmpty()) {
        Msg::warn(u"作業者が不正です。"_s, VNE_GYOSYA_ID, this);
        return false;
    }
    return true;
}

// ---- print and Excel -----------------------------------------------------------------------------

void TF_nippo_sub::A_PRINTExecute()
{
    ClientDataSet& ds = lines();
    if (!ds.isActive())
        return;
    // A line still being edited is posted first, so that its typed values are in the data set when
    // the grid is read.
    if (ds.state() != ClientDataSet::State::Browse)
        ds.post();
    // Remembers the line by its id, so that the cursor can return to it if printing moves it. A
    // line with no value there is not searched for.
    const QVariant here = ds.fieldByName(u"DENPYO_ID"_s).value();
    Screen::BusyCursor busy;
    PrintRequest r = PrintRequest::fromGrid(u"日報チェックリスト"_s, *DBGrid1);
    r.PARAM_1 = u"日報No. "_s + VNE_D_GROUP_ID->text();
    r.PARAM_2 = VNE_GYOSYA_ID->text() + u" "_s + E_GYOSYA_NAME->text();
    r.PARAM_3 = u"%1年%2月分　（%3～%4）"_s.arg(VNE_Y->text(), VNE_M->text(), VNE_S_DATE->text(), VNE_E_DATE->text());
    // Whether the check list prints amounts: the company's choice as it stands at this print.
    r.flags.insert(u"NIPPO_KIN_FLG"_s, DM_db_shiire->companyValue(u"NIPPO_KIN_FLG"_s).toString());
    PrintHostOpener::instance().print(this, r);
    if (here.isValid())
        ds.locate(u"DENPYO_ID"_s, {here});
}

QStringList TF_nippo_sub::excelTitles() const
{
    // Titles and the cells of excelRows() are matched by position alone: 18 with amounts,
    // otherwise 13 and an empty one. A column added or moved here needs the same change there.
    if (kin_)
        return {u"作業日"_s, u"科目"_s, u"補助科目"_s, u"摘要CodeNo"_s, u"摘要"_s, u"備考"_s, u"時間"_s, u"単価"_s, u"係数"_s,
                u"人工"_s, u"金額"_s, u"消費税"_s, u"合計"_s, u"消費税率"_s, u"工事CodeNo"_s, u"工事名"_s, u"工種CodeNo"_s, u"工種"_s};
    return {u"作業日"_s, u"科目"_s, u"補助科目"_s, u"摘要CodeNo"_s, u"摘要"_s, u"備考"_s, u"時間"_s, u"係数"_s,
            u"人工"_s, u"工事CodeNo"_s, u"工事名"_s, u"工種CodeNo"_s, u"工種"_s, QString()};
}

QList<QStringList> TF_nippo_sub::excelRows() const
{
    const bool formatted = ScreenContext::settings().ExcelFormatCurrFlg;
    // An empty value stays empty and does not become 0. With the setting on, a number is written
    // as the grid shows it; otherwise it is plain with up to 15 significant digits, so 1234.5 has
    // no thousands separator.
    auto number = [this, formatted](int row, const QString& f) {
        const QVariant v = lineGrid()->rows().cellValue(row, f);
        if (!v.isValid() || v.isNull())
            return QString();
        return formatted ? lineGrid()->rows().cellText(row, f) : QString::number(v.toDouble(), 'g', 15);
    };
    auto text = [this](int row, const QString& f) { return lineGrid()->rows().cellValue(row, f).toString(); };
    QList<QStringList> out;
    for (int r = 0; r < lines().viewRowCount(); ++r) {
        const QDate d = lineGrid()->rows().cellValue(r, u"NOHIN_DATE"_s).toDate();
        QStringList row{d.isValid() ? d.toString(u"yyyy/MM/dd"_s) : QString(), text(r, u"KAMOKU_NAME"_s), text(r, u"HOJO_KAMOKU_NAME"_s),
                        text(r, u"SAIMOKU_CD"_s), text(r, u"SAIMOKU_NAME"_s), text(r, u"DENPYO_BIKOU"_s), number(r, u"SU"_s)};
        if (kin_)
            row << number(r, u"TANKA"_s);
        row << text(r, u"NINKU_RITSU"_s) << number(r, u"NINKU"_s);
        if (kin_)
            row << number(r, u"KINGAKU"_s) << number(r, u"TAX"_s) << number(r, u"KINGAKU_KOMI"_s) << text(r, u"TAX_RITSU"_s);
        row << text(r, u"KOJI_CD"_s) << text(r, u"KOJI_NAME_S"_s) << text(r, u"KOSYU_CD"_s) << text(r, u"KOSYU_NAME"_s);
        // The empty cell stands under the empty last title of the layout without amounts.
        if (!kin_)
            row << QString();
        out << row;
    }
    return out;
}

void TF_nippo_sub::A_EXCELExecute()
{
    ClientDataSet& ds = lines();
    if (!ds.isActive() || ds.isEmpty())
        return;
    // Tested before the sheet is built, so a list that is too long costs no copying.
    if (ds.viewRowCount() > GridExport::kMaxRecords) {
        Msg::warn(u"表示している行数が多すぎます。"_s, nullptr, this);
        return;
    }
    // The sheet is its own block of text columns, exported like any grid.
    const QStringList titles = excelTitles();
    // Declared before the grid, so it is destroyed after it and the grid does not outlive the data
    // set it points to.
    ClientDataSet sheet;
    for (int i = 0; i < titles.size(); ++i)
        sheet.addField(FieldDef::data(u"C%1"_s.arg(i), FieldType::Text, 400));
    sheet.createDataSet();
    for (const QStringList& row : excelRows()) {
        sheet.append();
        // The cells go to the fields by index, so a row must not have more cells than there are
        // titles. Empty texts are stored as null.
        for (int i = 0; i < row.size(); ++i)
            sheet.field(i)->setValue(row.at(i).isEmpty() ? QVariant() : QVariant(row.at(i)));
        sheet.post();
    }
    TMultiTitleRxDBGrid grid;
    QList<GridColumn> cols;
    for (int i = 0; i < titles.size(); ++i) {
        GridColumn c;
        c.fieldName = u"C%1"_s.arg(i);
        c.caption = titles.at(i);
        c.width = 80;
        cols << c;
    }
    grid.setDataSet(&sheet);
    grid.setColumns(cols);
    // Sheet and grid are local, so the export must be done with both by the time this call
    // returns.
    ScreenContext::exporter().EXCEL_EXPORT(&grid, exportHeading());
}

// ---- pickers -------------------------------------------------------------------------------------

void TF_nippo_sub::A_GYOSYA_LISTExecute()
{
    const auto p = PickerRegistry::instance().pick(PickerKind::GyosyaList, VNE_GYOSYA_ID->text().trimmed(), {.partners = PickerScope::Partners::DailyWorkers});
    if (!p)
        return;
    const QString code = p->chosenValue(u"GYOSYA_CD"_s).toString();
    // Setting the code runs the worker lookup through textChanged, so no further call is needed.
    // Choosing the code already present raises no signal, and the header already belongs to it.
    VNE_GYOSYA_ID->setText(code);
    VNE_GYOSYA_ID->setCursorPosition(code.size());
}

void TF_nippo_sub::A_MEISAI_DATEExecute()
{
    // The calendar opens on the line's own date, else on today if it lies within the period, else
    // on the period's end. For a period of 2024/05/01 to 2024/05/31 and today 06/10, that is
    // 05/31. Closing the calendar without a choice leaves the line unchanged.
    QDate preset = lines().fieldByName(u"NOHIN_DATE"_s).asDate();
    if (!preset.isValid()) {
        const QDate today = QDate::currentDate();
        preset = today >= DM_db_shiire->INPUT_S_DATE() && today <= DM_db_shiire->INPUT_E_DATE() ? today : DM_db_shiire->INPUT_E_DATE();
    }
    if (const auto picked = TF_calendar::pick(u"作業日"_s, preset, this))
        lineGrid()->navigation().setPicked(u"NOHIN_DATE"_s, *picked);
}

// SYAIN_FLG comes from the worker in the header and is empty while no worker is recognised, so the
// header has to be filled before this list can be narrowed.
void TF_nippo_sub::A_SAIMOKU_LISTExecute()
{
    // Only the accounts a worker of this kind can book.
    if (auto p = PickerRegistry::instance().pick(PickerKind::SaimokuList, lineGrid()->navigation().pickStart(u"SAIMOKU_CD"_s),
                                                 {.caller = PickerScope::CostCaller::DailyReport, .syainFlg = SYAIN_FLG}))
        lineGrid()->navigation().setPicked(u"SAIMOKU_CD"_s, p->chosenValue(u"SAIMOKU_CD"_s).toString());
}

void TF_nippo_sub::A_BIKOU_LISTExecute()
{
    // The remarks offered depend on the line item of the current line.
    lineGrid()->navigation().setPicked(u"DENPYO_BIKOU"_s, PurchaseLookup::pickRemark(lines().fieldByName(u"SAIMOKU_ID"_s).asString()));
}

// The column holds the project's id, so the id is handed over, not the code; the cell draws code
// and name from other fields of the line.
void TF_nippo_sub::A_KOJI_LISTExecute()
{
    // A daily line is never booked to stock.
    if (auto p = PickerRegistry::instance().pick(PickerKind::KojiList, lineGrid()->navigation().pickStart(u"KOJI_ID"_s),
                                                 {.genkaIgai = true, .kyotsu = true, .progress = PickerScope::Progress::InProgress}))
        lineGrid()->navigation().setPicked(u"KOJI_ID"_s, p->chosenId());
}

void TF_nippo_sub::A_KOSYU_LISTExecute()
{
    // Limited to the work types of the current line's project, so the project has to be chosen
    // first.
    if (auto p = PickerRegistry::instance().pick(PickerKind::KosyuList, lineGrid()->navigation().pickStart(u"KOSYU_ID"_s),
                                                 {.kojiId = lines().fieldByName(u"KOJI_ID"_s).asString()}))
        lineGrid()->navigation().setPicked(u"KOSYU_ID"_s, p->chosenId());
}

// ---- opener --------------------------------------------------------------------------------------

void registerDailyReportOpener()
{
    // Lets other screens open a daily report through ScreenContext without knowing this class. An
    // empty groupId asks for a new report, any other value for that stored one. Everything the
    // dialog starts from must be set before exec().
    ScreenContext::setSlipOpener(ScreenContext::SlipKind::DailyReport, [](QWidget* parent, const ScreenContext::SlipOpenRequest& r) {
        TF_nippo_sub dialog(parent);
        if (r.groupId.isEmpty()) {
            dialog.P_KUBUN->setNew();
            QString id;
            if (!r.presetCode.isEmpty() && DM_db_lookup)
                id = DM_db_lookup->CDS_T_GYOSYA->lookup(u"GYOSYA_CD"_s, {r.presetCode}, u"GYOSYA_ID"_s).toString();
            // Set even when the id is empty, so that a worker left in the module by another screen
            // does not become the preset of this report.
            DM_db_shiire->SetGYOSYA_ID(id);
            // Without a valid date the dialog keeps its own default year and month.
            if (r.presetDate.isValid()) {
                dialog.DefYear = r.presetDate.year();
                dialog.DefMonth = r.presetDate.month();
            }
        } else {
            dialog.P_KUBUN->setChange();
            DM_db_shiire->SetDENPYO_GROUP_ID(r.groupId);
            dialog.FocusDenpyoId = r.focusDenpyoId;
        }
        // The result is read while the dialog still exists; its destructor then clears the worker
        // id in the module, so a caller cannot rely on that id afterwards.
        dialog.exec();
        return dialog.COMMIT_FLG;
    });
}
