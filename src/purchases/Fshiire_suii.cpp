#include "Fshiire_suii.h"

#include "Fshiiretyo_sql.h"
#include "Ftsukibetsu_shiire.h"

#include <controls/FrozenGridPair.h>
#include <controls/ScreenContext.h>
#include <controls/ScreenSupport.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_shiire.h>
#include <masters/Fgyosya_sub.h>
#include <platform/Settings.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolButton>

TF_shiire_suii* F_shiire_suii = nullptr;

namespace {

using namespace Qt::StringLiterals;

QWidget* headerLabels_Fshiire_suii(QWidget* parent)
{
    auto* w = new QWidget(parent);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(4, 2, 4, 2);
    auto* kikan = new QLabel(w);
    kikan->setObjectName(u"L_KIKAN"_s);
    l->addStretch();
    l->addWidget(kikan);
    return w;
}

GridColumn col_Fshiire_suii(const QString& field, const QString& caption, int width, Qt::Alignment align)
{
    return GridColumn{.fieldName = field, .caption = caption, .titleAlignment = Qt::AlignHCenter, .width = width,
                      .alignment = align, .readOnly = true};
}

}  // namespace

TF_shiire_suii::TF_shiire_suii(QWidget* parent)
    : ReportWindow(parent, {.form = u"F_shiire_suii"_s, .caption = u"仕入推移表"_s, .menuCaption = u"仕入推移表(&A)"_s,
                            .dataset = DM_db_shiire->CDS_SHIIRE_SUII, .keyField = u"GYOSYA_ID"_s,
                            .nameField = u"GYOSYA_NAME_S"_s,
                            .columns = {col_Fshiire_suii(u"GYOSYA_CD"_s, u"CodeNo"_s, 80, Qt::AlignHCenter),
                                        col_Fshiire_suii(u"GYOSYA_NAME_S"_s, u"仕入先"_s, 120, Qt::AlignLeft)},
                            .summaryField = u"SORT_ID"_s, .actions = Edit | Conditions | Excel | Print | Text | Search,
                            .conditionsCaption = u"集計"_s,
                            .conditions = [this] { return new TF_shiire_suii_sql(this); }, .refresh = Refresh::ExecSql,
                            .loadOnce = false, .findLabel = u"仕入先名："_s,
                            .statusHint = u"行ダブルクリックで月別仕入集計表表示"_s, .gridHeader = headerLabels_Fshiire_suii})
{
    F_shiire_suii = this;
    F_shiire_suii_sql = qobject_cast<TF_shiire_suii_sql*>(conditionDialog());
    L_KIKAN = findChild<QLabel*>(u"L_KIKAN"_s);
    RxDBGrid1->OnDrawColumnCell = [this](int row, const GridColumn& c, GridCellStyle& st) { paint(row, c, st); };
    drill(u"A_LOAD"_s, u"月別仕入"_s, Qt::Key_F2, u"A_TSUKIBETSU_SHIIRE"_s, Rights::kNoRight,
          [] { return openOrRaise(F_tsukibetsu_shiire); });
    if (auto* b = findChild<QToolButton*>(u"TB_A_LOAD"_s))
        b->setText(u"月別仕入 ［F2］"_s);
    A_GYOSYA_LOAD = addAction(u"A_GYOSYA_LOAD"_s, u"仕入先(&G)"_s, QKeySequence(), &TF_shiire_suii::A_GYOSYA_LOADExecute);
    PM_EDIT->clear();
    PM_EDIT->addAction(A_LOAD);
    PM_EDIT->addAction(A_GYOSYA_LOAD);
    PM_EDIT->addAction(A_SERCH);
    A_GRID_INIExecute();
    CommandCheck();
}

TF_shiire_suii::~TF_shiire_suii()
{
    list().close();
    if (F_shiire_suii == this)
        F_shiire_suii = nullptr;
}

QList<GridColumn> TF_shiire_suii::fixedColumns() const
{
    // Code and name keep the widths the user gave them.
    QList<GridColumn> fixed{col_Fshiire_suii(u"GYOSYA_CD"_s, u"CodeNo"_s, 80, Qt::AlignHCenter),
                            col_Fshiire_suii(u"GYOSYA_NAME_S"_s, u"仕入先"_s, 120, Qt::AlignLeft)};
    for (GridColumn& f : fixed)
        for (const GridColumn& c : RxDBGrid1->columns())
            if (c.fieldName == f.fieldName)
                f.width = c.width;
    return fixed;
}

void TF_shiire_suii::A_GRID_INIExecute()
{
    QList<GridColumn> months;
    const ClientDataSet& ds = list();
    if (ds.isActive()) {
        for (const Field* f : ds.fields()) {
            const QString n = f->name();
            if (n.size() == 7 && n.startsWith(u'G') && n != u"GYOSYA_"_s)
                months << col_Fshiire_suii(n, n.mid(1, 4) + u"年"_s + n.mid(5, 2) + u"月"_s, 80, Qt::AlignRight);
        }
    }
    months << col_Fshiire_suii(u"GOKEI"_s, u"合計"_s, 80, Qt::AlignRight);
    setFrozenColumns(fixedColumns(), months);
}

void TF_shiire_suii::runConditions()
{
    ClientDataSet& ds = list();
    const QString here = ds.isActive() && !ds.isEmpty() ? ds.fieldByName(u"GYOSYA_ID"_s).asString() : QString();
    REPAINT_FLG = false;
    struct Restore {
        TF_shiire_suii* w;
        ~Restore() { w->REPAINT_FLG = true; }
    } restore{this};
    const trend::Conditions c = F_shiire_suii_sql->conditions();
    DM_db_shiire->SHIIRE_SUII_EXECSQL(c);
    SORT_ORDER.clear();
    A_GRID_INIExecute();
    L_KIKAN->setText(u"【%1年%2月～%3年%4月】"_s.arg(c.ys).arg(c.ms).arg(c.ye).arg(c.me));
    ds.first();
    if (!here.isEmpty())
        ds.locate(u"GYOSYA_ID"_s, {here});
}

void TF_shiire_suii::afterCommandCheck()
{
    const ClientDataSet& ds = list();
    const int n = ds.isActive() ? ds.recordCount() : 0;
    A_LOAD->setEnabled(n > 1);
    A_GYOSYA_LOAD->setEnabled(n > 1);
    A_SERCH->setEnabled(n > 1);
    if (SB_COUNT)
        SB_COUNT->setText(ds.isActive() ? countText(std::max(n - 1, 0)) : QString());
    if (GridPair) {
        GridPair->keepLevel();
        RxDBGrid2->setVerticalScrollBarPolicy(n > 1 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    }
}

void TF_shiire_suii::A_GYOSYA_LOADExecute()
{
    ClientDataSet& ds = list();
    if (!ds.isActive() || ds.isEmpty() || RxDBGrid1->isSummaryRow())
        return;
    if (!hasRight(u"A_M_GYOSYA"_s, Rights::kGyosya))
        return;
    REPAINT_FLG = false;
    TF_gyosya_sub dialog(this);
    dialog.KEY_ID = ds.fieldByName(u"GYOSYA_ID"_s).asString();
    dialog.KEY_CD = ds.fieldByName(u"GYOSYA_CD"_s).asString();
    dialog.P_KUBUN->setChange();
    dialog.exec();
    update();
    if (dialog.COMMIT_FLG) {
        if (DM_db_lookup)
            DM_db_lookup->refreshLookup(u"CDS_T_GYOSYA"_s);
        runConditions();
        Record_Count();
        CommandCheck();
    }
    REPAINT_FLG = true;
}

PrintRequest TF_shiire_suii::printRequest()
{
    PrintRequest r = GridPair ? PrintRequest::fromGrid(declaration().caption, *RxDBGrid2) : ReportWindow::printRequest();
    r.REPORT_NAME = u"仕入推移表"_s;
    r.PARAM_1 = L_KIKAN->text();
    return r;
}

void TF_shiire_suii::paint(int row, const GridColumn& column, GridCellStyle& st)
{
    ClientDataSet& ds = list();
    if (!ds.isActive() || row < 0 || row >= ds.viewRowCount())
        return;
    const bool total = ds.cellValue(row, ds.fieldByName(u"SORT_ID"_s).index()).toInt() == 1;
    const ProgramSettings& ps = ScreenContext::settings();
    if (total) {
        st.background = ProgramSettings::color(ps.ReadOnlyColor);
        if (column.fieldName == u"GYOSYA_CD")
            st.content = QString();
        return;
    }
    static const QStringList tinted{u"GYOSYA_CD"_s, u"GYOSYA_NAME_S"_s, u"GOKEI"_s};
    if (!st.selected && tinted.contains(column.fieldName))
        st.background = ProgramSettings::color(ps.GridColor);
    const QVariant v = ds.cellValue(row, ds.fieldByName(column.fieldName).index());
    if (v.canConvert<Money>() && v.value<Money>().raw() < 0)
        st.text = Qt::red;
}
