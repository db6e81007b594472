#include "Ftsukibetsu_shiire.h"

#include "Fshiire_suii.h"
#include "Fshiiretyo.h"
#include "Fshiiretyo_sql.h"
#include "PurchaseScreens.h"

#include <controls/MessageBox.h>
#include <controls/ScreenContext.h>
#include <controls/ScreenSupport.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_shiire.h>
#include <masters/Fgyosya_sub.h>
#include <platform/Settings.h>

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QRadioButton>
#include <QToolButton>

TF_tsukibetsu_shiire* F_tsukibetsu_shiire = nullptr;

namespace {

using namespace Qt::StringLiterals;

QWidget* headerLabels_Ftsukibetsu_shiire(QWidget* parent)
{
    auto* w = new QWidget(parent);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(4, 2, 4, 2);
    auto* name = new QLabel(w);
    name->setObjectName(u"L_GYOSYA_NAME"_s);
    auto* cd = new QLabel(w);
    cd->setObjectName(u"L_GYOSYA_CD"_s);
    cd->hide();
    auto* kikan = new QLabel(w);
    kikan->setObjectName(u"L_KIKAN"_s);
    l->addWidget(name);
    l->addWidget(cd);
    l->addStretch();
    l->addWidget(kikan);
    return w;
}

GridColumn col_Ftsukibetsu_shiire(const QString& field, const QString& caption, int width, Qt::Alignment align = Qt::AlignRight)
{
    return GridColumn{.fieldName = field, .caption = caption, .titleAlignment = Qt::AlignHCenter, .width = width,
                      .alignment = align, .readOnly = true};
}

QList<GridColumn> columnsFor(const QStringList& kinds, int yWidth, int mWidth)
{
    QList<GridColumn> c{col_Ftsukibetsu_shiire(u"Y_STR"_s, u"年"_s, yWidth), col_Ftsukibetsu_shiire(u"M_STR"_s, u"月"_s, mWidth), col_Ftsukibetsu_shiire(u"SEIKYU"_s, u"仕入金額"_s, 80)};
    for (int i = 0; i < kinds.size(); ++i)
        c << col_Ftsukibetsu_shiire(u"KESSAI%1"_s.arg(i + 1), kinds[i], 80);
    c << col_Ftsukibetsu_shiire(u"ZANDAKA"_s, u"差引　計"_s, 80);
    return c;
}

}  // namespace

TF_tsukibetsu_shiire::TF_tsukibetsu_shiire(QWidget* parent)
    : ReportWindow(parent, {.form = u"F_tsukibetsu_shiire"_s, .caption = u"月別仕入集計表"_s,
                            .menuCaption = u"月別仕入集計表(&A)"_s, .dataset = DM_db_shiire->CDS_TSUKI_SHIIRE,
                            .columns = columnsFor({}, 45, 30), .actions = Edit | Conditions | Excel | Print | Text,
                            .conditionsCaption = u"集計"_s,
                            .conditions = [this] { return new TF_tsukibetsu_shiire_sql(this); },
                            .refresh = Refresh::ExecSql, .loadOnce = false, .gridHeader = headerLabels_Ftsukibetsu_shiire})
{
    F_tsukibetsu_shiire = this;
    F_tsukibetsu_shiire_sql = qobject_cast<TF_tsukibetsu_shiire_sql*>(conditionDialog());
    L_GYOSYA_NAME = findChild<QLabel*>(u"L_GYOSYA_NAME"_s);
    L_GYOSYA_CD = findChild<QLabel*>(u"L_GYOSYA_CD"_s);
    L_KIKAN = findChild<QLabel*>(u"L_KIKAN"_s);
    A_LOAD->setText(u"仕入帳"_s);
    if (auto* b = findChild<QToolButton*>(u"TB_A_LOAD"_s))
        b->setText(u"仕入帳 ［F2］"_s);
    A_GYOSYA_LOAD = addAction(u"A_GYOSYA_LOAD"_s, u"仕入先(&G)"_s, QKeySequence(), &TF_tsukibetsu_shiire::A_GYOSYA_LOADExecute);
    PM_EDIT->clear();
    PM_EDIT->addAction(A_LOAD);
    PM_EDIT->addAction(A_GYOSYA_LOAD);
    // No title sort on a table of months; double click and Enter open nothing.
    disconnect(RxDBGrid1, &TMultiTitleRxDBGrid::titleBtnClick, this, nullptr);
    RxDBGrid1->installEventFilter(this);
    RxDBGrid1->viewport()->installEventFilter(this);
    RxDBGrid1->setSummaryRowTest([](const ClientDataSet&) { return false; });
    RxDBGrid1->OnDrawColumnCell = [this](int row, const GridColumn& c, GridCellStyle& st) { paint(row, c, st); };
    CommandCheck();
}

TF_tsukibetsu_shiire::~TF_tsukibetsu_shiire()
{
    list().close();
    if (F_tsukibetsu_shiire == this)
        F_tsukibetsu_shiire = nullptr;
}

bool TF_tsukibetsu_shiire::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == RxDBGrid1->viewport() && event->type() == QEvent::MouseButtonDblClick)
        return true;
    if (watched == RxDBGrid1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;
    }
    return ReportWindow::eventFilter(watched, event);
}

void TF_tsukibetsu_shiire::A_GRID_INIExecute(const QStringList& kindNames)
{
    // The year and month keep the widths the user gave them.
    int yw = 45, mw = 30;
    for (const GridColumn& c : RxDBGrid1->columns()) {
        if (c.fieldName == u"Y_STR")
            yw = c.width;
        else if (c.fieldName == u"M_STR")
            mw = c.width;
    }
    RxDBGrid1->setColumns(columnsFor(kindNames, yw, mw));
}

void TF_tsukibetsu_shiire::runConditions()
{
    TF_tsukibetsu_shiire_sql* d = F_tsukibetsu_shiire_sql;
    const monthly::Conditions c = d->conditions();
    if (c.dateMode && (!c.from.isValid() || !c.to.isValid())) {
        Msg::error(u"集計する期間が不正です。"_s, this);
        return;
    }
    REPAINT_FLG = false;
    struct Restore {
        TF_tsukibetsu_shiire* w;
        ~Restore() { w->REPAINT_FLG = true; }
    } restore{this};
    const auto kinds = DM_db_shiire->KESSAI_KUBUN_LIST();
    DM_db_shiire->TSUKI_SHIIRE_EXECSQL(c, kinds);
    QStringList names;
    for (const auto& k : kinds)
        names << k.second;
    A_GRID_INIExecute(names);
    L_GYOSYA_CD->setText(d->E_GYOSYA_CD->text());
    L_GYOSYA_NAME->setText(d->E_GYOSYA_NAME->text());
    L_KIKAN->setText(d->periodText());
    list().first();
}

void TF_tsukibetsu_shiire::afterCommandCheck()
{
    const bool run = list().isActive();
    A_LOAD->setEnabled(run && printAllowed());
    A_GYOSYA_LOAD->setEnabled(run && printAllowed());
    if (SB_COUNT)
        SB_COUNT->clear();
}

void TF_tsukibetsu_shiire::takeDrill(ReportWindow& source)
{
    auto* trend = qobject_cast<TF_shiire_suii*>(&source);
    if (!trend || !trend->F_shiire_suii_sql)
        return;
    TF_tsukibetsu_shiire_sql* d = F_tsukibetsu_shiire_sql;
    const TF_shiire_suii_sql* t = trend->F_shiire_suii_sql;
    d->E_GYOSYA_CD->setText(trend->list().fieldByName(u"GYOSYA_CD"_s).asString());
    d->E_GYOSYA_NAME->setText(PurchaseLookup::vendorName(d->E_GYOSYA_CD->text()));
    d->RB_YM->setChecked(true);
    d->E_Y_S->setValue(t->E_Y_S->value());
    d->E_M_S->setValue(t->E_M_S->value());
    d->E_Y_E->setValue(t->E_Y_E->value());
    d->E_M_E->setValue(t->E_M_E->value());
    const QDate first(t->E_Y_S->value(), t->E_M_S->value(), 1);
    const QDate last = QDate(t->E_Y_E->value(), t->E_M_E->value(), 1).addMonths(1).addDays(-1);
    d->E_S_DATE->setText(first.toString(u"yyyy/MM/dd"_s));
    d->E_E_DATE->setText(last.toString(u"yyyy/MM/dd"_s));
    setPrintEnabled(true);
}

void TF_tsukibetsu_shiire::A_LOADExecute()
{
    if (!hasRight(u"A_SHIIRETYO"_s))
        return;
    TF_tsukibetsu_shiire_sql* d = F_tsukibetsu_shiire_sql;
    // The ledger runs on the dialog's vendor and the texts of its dates (kept in year-month mode too).
    auto date = [](const QLineEdit* e) { return QDate::fromString(e->text().trimmed(), u"yyyy/MM/dd"_s); };
    Screen::BusyCursor busy;
    TF_shiiretyo::openFor({d->E_GYOSYA_CD->text().trimmed().toUpper(), date(d->E_S_DATE), date(d->E_E_DATE)});
}

void TF_tsukibetsu_shiire::A_GYOSYA_LOADExecute()
{
    if (!hasRight(u"A_M_GYOSYA"_s, Rights::kGyosya))
        return;
    TF_tsukibetsu_shiire_sql* d = F_tsukibetsu_shiire_sql;
    REPAINT_FLG = false;
    TF_gyosya_sub dialog(this);
    dialog.KEY_ID = d->GYOSYA_ID();
    dialog.KEY_CD = d->E_GYOSYA_CD->text();
    dialog.P_KUBUN->setChange();
    dialog.exec();
    update();
    if (dialog.COMMIT_FLG) {
        if (DM_db_lookup)
            DM_db_lookup->refreshLookup(u"CDS_T_GYOSYA"_s);
        runConditions();
    }
    REPAINT_FLG = true;
}

void TF_tsukibetsu_shiire::A_PRINTExecute()
{
    ClientDataSet& ds = list();
    if (!ds.isActive() || ds.isEmpty())
        return;
    // Back to the same year and month, not to the first row of that month number.
    const QVariantList key{ds.fieldByName(u"DENPYO_Y"_s).value(), ds.fieldByName(u"DENPYO_M"_s).value()};
    ReportWindow::A_PRINTExecute();
    ds.locate(u"DENPYO_Y;DENPYO_M"_s, key);
}

PrintRequest TF_tsukibetsu_shiire::printRequest()
{
    PrintRequest r = ReportWindow::printRequest();
    r.REPORT_NAME = u"月別仕入集計表"_s;
    r.PARAM_1 = L_GYOSYA_NAME->text();
    r.PARAM_2 = L_KIKAN->text();
    return r;
}

void TF_tsukibetsu_shiire::paint(int row, const GridColumn& column, GridCellStyle& st)
{
    ClientDataSet& ds = list();
    if (!ds.isActive() || row < 0 || row >= ds.viewRowCount())
        return;
    const bool total = ds.cellValue(row, ds.fieldByName(u"SORT_ID"_s).index()).toInt() == 1;
    const ProgramSettings& ps = ScreenContext::settings();
    if (total) {
        st.background = ProgramSettings::color(ps.ReadOnlyColor);
        return;
    }
    static const QStringList tinted{u"Y_STR"_s, u"M_STR"_s, u"SEIKYU"_s, u"ZANDAKA"_s};
    if (!st.selected && tinted.contains(column.fieldName))
        st.background = ProgramSettings::color(ps.GridColor);
    const QVariant v = ds.cellValue(row, ds.fieldByName(column.fieldName).index());
    if (v.canConvert<Money>() && v.value<Money>().raw() < 0)
        st.text = Qt::red;
}
