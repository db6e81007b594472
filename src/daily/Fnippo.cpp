/*
 * Lists daily reports by the dialog's conditions and the selected kana tab, with sums below the
 * grid, and lets the user create, edit, delete and print them. A_EXECSQLRun is the one place that
 * opens the list; saving, deleting and switching tabs come back to it. Reports are opened through
 * ScreenContext::openSlip, so this code does not know the report dialog itself. A company setting
 * decides whether the money columns and sums exist.
 */
#include "Fnippo.h"

#include "Fnippo_sql.h"

#include <controls/FormRows.h>
#include <controls/KanaTabs.h>
#include <controls/MessageBox.h>
#include <controls/PrintRequest.h>
#include <controls/ScreenContext.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_shiire.h>
#include <data/SlipRules.h>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QVBoxLayout>

TF_nippo* F_nippo = nullptr;

namespace {

using namespace Qt::StringLiterals;

// The constructor uses this for the grid columns and again for the sum boxes, so the two agree.
// Both are built once, so a change of the setting reaches them only with a new window.
bool amountsShown()
{
    return DM_db_shiire->companyValue(u"NIPPO_KIN_FLG"_s).toString() == u"1";
}

// Runs while the base class is being initialised, before kin_ has a value, so it asks amountsShown
// itself.
QList<GridColumn> listColumns()
{
    auto col = [](const char* f, const QString& caption, int width, Qt::Alignment a = Qt::AlignLeft) {
        GridColumn c;
        c.fieldName = QString::fromLatin1(f);
        c.caption = caption;
        c.width = width;
        c.alignment = a;
        c.titleAlignment = Qt::AlignHCenter;
        return c;
    };
    QList<GridColumn> cols{col("DENPYO_GROUP_ID", u"No"_s, 70, Qt::AlignHCenter), col("DENPYO_Y", u"年"_s, 45, Qt::AlignRight),
                           col("DENPYO_M", u"月"_s, 30, Qt::AlignRight), col("GYOSYA_NAME_S", u"作業者"_s, 160),
                           col("SU", u"時間"_s, 80, Qt::AlignRight)};
    // The money columns go between the hours and the line count.
    if (amountsShown())
        cols << col("KINGAKU", u"税抜金額"_s, 80, Qt::AlignRight) << col("TAX", u"消費税"_s, 80, Qt::AlignRight)
             << col("KINGAKU_KOMI", u"合計"_s, 80, Qt::AlignRight);
    cols << col("REC_COUNT", u"明細行数"_s, 60, Qt::AlignRight) << col("SHIMEGO_FLG", u"締後"_s, 35, Qt::AlignHCenter);
    return cols;
}

}  // namespace

TF_nippo::TF_nippo(QWidget* parent)
    : ListWindow(parent, {.form = u"F_nippo"_s,
                          .caption = u"日報"_s,
                          .menuCaption = u"日報(&A)"_s,
                          .dataset = DM_db_shiire->CDS_Q_NIPPO,
                          .keyField = u"DENPYO_GROUP_ID"_s,
                          .nameField = u"GYOSYA_NAME_S"_s,
                          .findLabel = u"氏名："_s,
                          .columns = listColumns(),
                          .actions = Records | Conditions | Excel | Print | Search | Text,
                          .conditions = [this] { return new TF_nippo_sql(this); },
                          .layout = {.fit = u"GYOSYA_NAME_S"_s, .kanaTabWidth = 40, .declaredColumns = true},
                          .refresh = {.mode = Refresh::ExecSql, .loadOnce = false},
                          .hints = {.grid = u"ダブルクリックで選択している日報を編集します。"_s,
                                    .status = u"行ダブルクリックで日報編集"_s},
                          // A month without reports prints its total row alone.
                          .print = {.report = u"日報一覧表"_s, .empty = true}})
{
    F_nippo = this;
    F_nippo_sql = static_cast<TF_nippo_sql*>(conditionDialog());
    kin_ = amountsShown();
    // Tab changes before the list is open are ignored, so they do not start the first query ahead
    // of the conditions.
    connect(TC_KANA, &QTabBar::currentChanged, this, [this] {
        if (list().isActive())
            guard([this] { A_EXECSQLRun(); });
    });
    // The 締後 mark of post-closing reports.
    RxDBGrid1->addCellStyle([this](int row, const GridColumn& col, GridCellStyle& st) {
        // The stored "1" is replaced by a tick and other values by an empty cell; the other
        // columns keep their content.
        if (col.fieldName == u"SHIMEGO_FLG") {
            const Field* f = list().field(u"SHIMEGO_FLG"_s);
            st.content = f && list().cellValue(row, f->index()).toString() == u"1" ? u"✔"_s : QString();
            st.text = QColor(0, 0, 128);
        }
    });
    auto* sums = new QWidget(this);
    sums->setObjectName(u"P_SUM"_s);
    auto* h = new QHBoxLayout(sums);
    h->setContentsMargins(6, 2, 6, 2);
    h->addStretch();
    auto box = [&](const QString& caption, const char* name) {
        auto* e = new QLineEdit(sums);
        e->setObjectName(QString::fromLatin1(name));
        FormRows::readOnlyLook(e);
        e->setAlignment(Qt::AlignRight);
        e->setFixedWidth(110);
        h->addWidget(new QLabel(caption, sums));
        h->addWidget(e);
        return e;
    };
    E_SUM_SU = box(u"時間"_s, "E_SUM_SU");
    // With amounts hidden these three boxes are not made, and showSums skips a null box.
    if (kin_) {
        E_SUM_KINGAKU = box(u"税抜金額"_s, "E_SUM_KINGAKU");
        E_SUM_TAX = box(u"消費税"_s, "E_SUM_TAX");
        E_SUM_KINGAKU_KOMI = box(u"合計"_s, "E_SUM_KINGAKU_KOMI");
    }
    // Inserted before the layout's last item, so that item stays at the bottom.
    if (auto* root = qobject_cast<QVBoxLayout*>(layout()))
        root->insertWidget(root->count() - 1, sums);
    // 新規 waits for the first query (its conditions preset a new report).
    A_INSERT->setEnabled(false);
}

void TF_nippo::A_EXECSQLRun()
{
    TDM_db_shiire::NippoListConditions c = F_nippo_sql->conditions();
    // The first tab, or a missing tab bar, means no kana limit; another tab passes its caption as
    // the condition.
    c.kanaTab = TC_KANA && TC_KANA->currentIndex() > 0 ? TC_KANA->tabText(TC_KANA->currentIndex()) : QString();
    DM_db_shiire->NIPPO_LIST_OPEN(c);
    // Reached only when the list has opened without an exception, and set before CommandCheck so
    // that the command for a new report can follow it.
    queried_ = true;
    list().first();
    Record_Count();
    CommandCheck();
}

// The dataset belongs to DM_db_shiire, not to this window, so its being active does not prove that
// this window has queried; queried_ adds that.
void TF_nippo::afterCommandCheck()
{
    // A new report needs no row; a query of this window must have run.
    A_INSERT->setEnabled(queried_ && list().isActive());
    showSums();
}

void TF_nippo::showSums()
{
    // A closed list or a missing aggregate empties the box. The English locale fixes the
    // separators: 1234.5 hours appear as "1,234.50", an amount of 12345 as "12,345".
    auto put = [this](QLineEdit* e, const char* field, int decimals) {
        if (!e)
            return;
        const QVariant v = list().isActive() ? list().aggregate(QString::fromLatin1(field)) : QVariant();
        e->setText(v.isValid() ? QLocale(QLocale::English).toString(v.toDouble(), 'f', decimals) : QString());
    };
    put(E_SUM_SU, "SUM_SU", 2);
    put(E_SUM_KINGAKU, "SUM_KINGAKU", 0);
    put(E_SUM_TAX, "SUM_TAX", 0);
    put(E_SUM_KINGAKU_KOMI, "SUM_KINGAKU_KOMI", 0);
}

// Shared by the new and edit commands. A new report is given presets from the conditions or the
// current row, an existing one only its group ID.
void TF_nippo::openReport(bool isNew)
{
    ClientDataSet& ds = list();
    ScreenContext::SlipOpenRequest r;
    r.kubun = isNew ? u"新規"_s : u"修正"_s;
    const TDM_db_shiire::NippoListConditions c = F_nippo_sql->conditions();
    if (isNew) {
        // The worker: the condition's, else the current row's (a "なし" row included).
        if (c.worker.on && !c.worker.id.isEmpty() && A_PRINT->isEnabled())
            r.presetCode = F_nippo_sql->rowCode(1)->text().trimmed();
        else if (c.withoutReport && ds.isActive() && !ds.isEmpty())
            r.presetCode = ds.fieldByName(u"GYOSYA_CD"_s).asString();
        // A month condition presets its first day: 2024 and 5 give 2024-05-01.
        if (c.monthOn && A_PRINT->isEnabled())
            r.presetDate = QDate(c.year, c.month, 1);
    } else {
        r.groupId = ds.fieldByName(u"DENPYO_GROUP_ID"_s).asString();
    }
    // When nothing was saved, the list and its current row stay as they are.
    const bool saved = ScreenContext::openSlip(ScreenContext::SlipKind::DailyReport, this, r);
    if (!saved)
        return;
    // A new report gets its ID only by being saved, so it is taken from the data module
    // afterwards. A_EXECSQLRun moves to the first row, hence the locate after it.
    const QString keep = isNew ? DM_db_shiire->DENPYO_GROUP_ID() : r.groupId;
    A_EXECSQLRun();
    if (list().isActive())
        list().locate(u"DENPYO_GROUP_ID"_s, {keep});
}

void TF_nippo::A_INSERTExecute()
{
    openReport(true);
}

void TF_nippo::A_LOADExecute()
{
    ClientDataSet& ds = list();
    if (!ds.isActive() || ds.isEmpty())
        return;
    // A row with "なし" in place of an ID has no report to edit, so a new one is opened instead.
    openReport(ds.fieldByName(u"DENPYO_GROUP_ID"_s).asString() == u"なし");
}

void TF_nippo::A_DELETEExecute()
{
    ClientDataSet& ds = list();
    if (!ds.isActive() || ds.isEmpty())
        return;
    const QString group = ds.fieldByName(u"DENPYO_GROUP_ID"_s).asString();
    // Such a row stands for a missing report, so there is nothing to delete.
    if (group == u"なし")
        return;
    // The row holds year and month only, so the date is derived from the first of that month.
    // `remove` captures `group` by reference, so deleteSlip has to call it before this method
    // returns.
    deleteSlip({.date = slip::monthEnd(QDate(ds.fieldByName(u"DENPYO_Y"_s).asInt(), ds.fieldByName(u"DENPYO_M"_s).asInt(), 1)),
                .question = u"選択している日報を削除してよろしいですか？"_s,
                .remove = [&] { return DM_db_shiire->DENPYO_DELETE(group); },
                .reread = [this](SlipDeleted) { A_EXECSQLRun(); },
                .failure = u"日報削除に失敗しました。"_s});
}

void TF_nippo::A_PRINTExecute()
{
    ClientDataSet& ds = list();
    if (!ds.isActive())
        return;
    // The current row is remembered so the cursor can return to it after printing. On an empty
    // list the value stays invalid, and printing goes ahead without a row to return to.
    const QVariant here = ds.isEmpty() ? QVariant() : ds.fieldByName(u"DENPYO_GROUP_ID"_s).value();
    Screen::BusyCursor busy;
    PrintRequest r = PrintRequest::fromGrid(reportName(), *RxDBGrid1);
    // Whether the report prints amounts: the company's choice as it stands at this print.
    r.flags.insert(u"NIPPO_KIN_FLG"_s, DM_db_shiire->companyValue(u"NIPPO_KIN_FLG"_s).toString());
    PrintHostOpener::instance().print(this, r);
    if (here.isValid())
        ds.locate(u"DENPYO_GROUP_ID"_s, {here});
}
