/*
 * Sets up the shared line-entry dialog for a table with one row per month. declare() hands the
 * base class its rules, sizes, save call and footer sums before the constructor body runs; the
 * constructor then adds the two output commands and the columns, and openLines() fills the rows.
 * The rows live in CDS_ROUMU_SAGAKU of DM_db_shiire, which also does the opening and saving, so
 * that data module must exist before the dialog is constructed. Excel and print both work from
 * DBGrid1, not from a query of their own.
 */
#include "Froumu_sagaku.h"

#include <controls/GridExport.h>
#include <controls/PrintRequest.h>
#include <controls/ScreenContext.h>
#include <data/DMdb_shiire.h>
#include <platform/Colors.h>

#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

using namespace Qt::StringLiterals;

}  // namespace

TF_roumu_sagaku::TF_roumu_sagaku(QWidget* parent)
    : LineEntryDialog(parent, {.form = u"F_roumu_sagaku"_s, .caption = u"労務費差額表"_s, .dataset = DM_db_shiire->CDS_ROUMU_SAGAKU,
                               .settingsGroup = u"Froumu_sagaku"_s},
                      declare())
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    P_KUBUN->setText(u"編集"_s);
    P_KUBUN->setStyleSheet(u"background: white;"_s);
    A_EXCEL = addCommand({.name = u"A_EXCEL"_s, .caption = u"Excel [F8]"_s, .key = Qt::Key_F8, .hint = u"表示している一覧をExcelに書き出します。"_s},
                         [this] { A_EXCELExecute(); });
    A_PRINT = addCommand({.name = u"A_PRINT"_s, .caption = u" 印刷 ［F9］ "_s, .key = Qt::Key_F9, .hint = u"印刷します。"_s},
                         [this] { A_PRINTExecute(); });
    // Emptied first so that the bar holds just the two output commands, in this order.
    ToolBar1->clear();
    ToolBar1->addActions({A_EXCEL, A_PRINT});
    A_COMMIT->setToolTip(u"登録して画面を閉じます。"_s);
    BB_COMMIT->setToolTip(A_COMMIT->toolTip());
    A_CANCEL->setToolTip(u"編集を中止して画面を閉じます。"_s);
    auto* note = new QLabel(u"給与・賞与の支払金額を入力してください。"_s, P_MIDASHI);
    auto* v = new QVBoxLayout(P_MIDASHI);
    v->setContentsMargins(4, 2, 4, 2);
    v->addWidget(note);
    DBGrid1->setToolTip(u"各月の支払給与と支払賞与を入力します。"_s);
    DBGrid1->verticalHeader()->setDefaultSectionSize(22);

    // Tints a cell only while it still has the plain base colour, so a background set earlier in
    // the drawing is kept.
    auto readOnlyBack = [this](int, GridCellStyle& st) {
        if (st.background == DBGrid1->palette().color(QPalette::Base))
            st.background = Colors::toQColor(ScreenContext::settings().GridColor, DBGrid1->palette());
    };
    // Builds a draw callback for one field. The callbacks outlive the constructor, so the inner
    // lambda copies field, flag and background function instead of referring to locals. A SAGAKU
    // of -500 turns red; 0 or an empty cell, which converts to 0, keeps its colour.
    auto redWhenNegative = [this](const QString& field, bool readOnly, const std::function<void(int, GridCellStyle&)>& back) {
        return [this, field, readOnly, back](int row, GridCellStyle& st) {
            if (readOnly)
                back(row, st);
            if (lineGrid()->rows().cellValue(row, field).toDouble() < 0)
                st.text = Qt::red;
        };
    };
    LineColumn nen{u"NEN"_s, u"年"_s, 45, Qt::AlignRight};
    nen.readOnly = true;
    nen.draw = readOnlyBack;
    lineGrid()->column(nen);
    LineColumn tsuki{u"TSUKI"_s, u"月"_s, 30, Qt::AlignRight};
    tsuki.readOnly = true;
    tsuki.draw = readOnlyBack;
    lineGrid()->column(tsuki);
    LineColumn nyuryoku{u"NYURYOKU"_s, u"入力労務費"_s, 80, Qt::AlignRight};
    nyuryoku.readOnly = true;
    nyuryoku.draw = redWhenNegative(u"NYURYOKU"_s, true, readOnlyBack);
    lineGrid()->column(nyuryoku);
    // SHIHARAI and SYOYO leave readOnly unset, and pass false so that the read-only tint is
    // skipped.
    LineColumn shiharai{u"SHIHARAI"_s, u"支払給与"_s, 80, Qt::AlignRight};
    shiharai.draw = redWhenNegative(u"SHIHARAI"_s, false, readOnlyBack);
    lineGrid()->column(shiharai);
    LineColumn syoyo{u"SYOYO"_s, u"支払賞与"_s, 80, Qt::AlignRight};
    syoyo.draw = redWhenNegative(u"SYOYO"_s, false, readOnlyBack);
    lineGrid()->column(syoyo);
    LineColumn sagaku{u"SAGAKU"_s, u"差額"_s, 80, Qt::AlignRight};
    sagaku.readOnly = true;
    sagaku.draw = redWhenNegative(u"SAGAKU"_s, true, readOnlyBack);
    lineGrid()->column(sagaku);
}

// Static because its result is an argument of the base constructor, when this object's own members
// do not exist yet.
LineEntryDialog::Lines TF_roumu_sagaku::declare()
{
    Lines l;
    // Twelve fixed months: no line commands, no copies.
    l.rules.commands = {};
    l.rules.keyField = u"TSUKI"_s;
    l.rules.headerFields = 2;
    l.size = QSize(430, 519);
    l.minimum = QSize(430, 400);
    l.save = [] { return DM_db_shiire->ROUMU_SAGAKU_COMMIT(); };
    l.footer.sums = {{u"入力労務費"_s, u"SUM_NYURYOKU"_s}, {u"支払給与"_s, u"SUM_SHIHARAI"_s}, {u"支払賞与"_s, u"SUM_SYOYO"_s},
              {u"差額"_s, u"SUM_SAGAKU"_s}};
    return l;
}

void TF_roumu_sagaku::openLines()
{
    DM_db_shiire->ROUMU_SAGAKU_OPEN(DM_db_shiire->KISYU());
}

void TF_roumu_sagaku::A_EXCELExecute()
{
    ScreenContext::exporter().EXCEL_EXPORT(DBGrid1, exportHeading());
}

void TF_roumu_sagaku::A_PRINTExecute()
{
    ClientDataSet& ds = lines();
    if (!ds.isActive())
        return;
    // Printing may move the dataset's current row, so the month is remembered and located again
    // afterwards. An empty dataset gives an invalid value, and the final locate is skipped.
    const QVariant month = ds.isEmpty() ? QVariant() : ds.fieldByName(u"TSUKI"_s).value();
    Screen::BusyCursor busy;
    PrintRequest r = PrintRequest::fromGrid(u"労務費差額表"_s, *DBGrid1);
    PrintHostOpener::instance().print(this, r);
    if (month.isValid())
        ds.locate(u"TSUKI"_s, {month});
}
