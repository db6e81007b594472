// ListWindow: loading, the condition protocol, the refresh of an activation and the row found again.
#include "ListWindow.h"

#include "ListWindowConditions.h"
#include "ListWindowReturn.h"
#include "PendingWork.h"
#include "ScreenSupport.h"
#include "ListWindowTree.h"

#include <data/ValidationError.h>
#include <dataset/ClientDataSet.h>
#include <dataset/DisplaySuspender.h>
#include <platform/Settings.h>

#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QTimer>

void ListWindow::FormActivate()
{
    if (state_ == State::Shown) {
        state_ = State::Open;
        setEnabled(false);
        guard([this] {
            if (!takeHandOver())
                firstLoad();
        });
        setEnabled(true);
        // A window led by its tree opens with the tree in hand, the others with their list.
        (tree_ && side_ && side_->isVisibleTo(this) ? side_ : static_cast<QWidget*>(RxDBGrid1))->setFocus();
        keysBackAfterRun();
        return;
    }
    restoreFocus();
    if (state_ != State::Open)
        return;
    bool handedOver = false;
    guard([this, &handedOver] { handedOver = takeHandOver(); });
    if (handedOver || decl_.refresh.loadOnce || decl_.refresh.mode == Refresh::Never || !decl_.dataset->isActive() ||
        !ScreenContext::settings().AutoRefresh)
        return;
    if (decl_.refresh.delay <= 0) {
        guard([this] { rerun(); });
        return;
    }
    if (!refreshTimer_) {
        refreshTimer_ = new QTimer(this);
        refreshTimer_->setObjectName(QStringLiteral("Timer1"));
        refreshTimer_->setSingleShot(true);
        connect(refreshTimer_, &QTimer::timeout, this, [this] {
            if (!isBusy() && decl_.dataset->isActive())
                guard([this] { rerun(); });
        });
        PendingWork::track(refreshTimer_);
    }
    // The row is the one the user stands on now, not when the timer fires.
    returnTo(return_->current());
    refreshTimer_->start(decl_.refresh.delay);
}

void ListWindow::firstLoad()
{
    if (conditionDialog()) {
        // The window opens on its conditions; the first run comes a moment after it is visible, unless
        // the user asked for the conditions in that moment.
        PendingWork::later(this, 250, [this] {
            if (!conditions_->asked())
                guard([this] { A_EXECSQLExecute(); });
        });
        return;
    }
    A_ALLExecute();
}

void ListWindow::refreshRows()
{
    if (decl_.refresh.mode == Refresh::ExecSql) {
        conditions_->ran();
        runConditions();
        return;
    }
    if (decl_.dataset->isActive())
        decl_.dataset->refresh();
}

void ListWindow::keepRow(const std::function<void()>& run)
{
    return_->keep(return_->fields(), run);
}

void ListWindow::keepRow(const QString& fields, const std::function<void()>& run)
{
    return_->keep(fields, run);
}

void ListWindow::rerun()
{
    const auto busy = busyRun();
    Screen::BusyCursor cursor;
    keepRow([this] { refreshRows(); });
    Record_Count();
    CommandCheck();
    keysBackAfterRun();
}

void ListWindow::rerunOn(const QString& field, const QString& value)
{
    Screen::BusyCursor busy;
    conditions_->ran();
    runConditions();
    if (!value.isEmpty())
        decl_.dataset->locate(field, {value});
    Record_Count();
    CommandCheck();
}

void ListWindow::load(const QString& statement, const QVariantMap& params)
{
    ClientDataSet& ds = *decl_.dataset;
    // Whatever runs the query (a kana tab too) runs the conditions as the dialog holds them now.
    conditions_->loading();
    ds.close();
    ds.setIndexFieldNames(QString());
    if (!statement.isEmpty()) {
        ds.clearParams();
        ds.setCommandText(statement);
        for (auto it = params.begin(); it != params.end(); ++it)
            ds.setParam(it.key(), it.value());
    }
    try {
        ds.open();
    } catch (...) {
        clearList();
        throw;
    }
    ds.last();
    Record_Count();
    CommandCheck();
}

void ListWindow::loadStatement(const std::function<ListStatement()>& build)
{
    ListStatement s;
    try {
        s = build();
    } catch (const ValidationError&) {
        clearList();
        throw;
    }
    load(s.text, s.params);
    decl_.dataset->first();
}

void ListWindow::clearList()
{
    decl_.dataset->close();
    Record_Count();
    CommandCheck();
}

void ListWindow::A_ALLExecute()
{
    // The full list matches no conditions: it may be printed as it is.
    print_->setAllowed(true);
    if (decl_.orderBy.isEmpty()) {
        load(decl_.statement);
        return;
    }
    const QString order = QStringLiteral("ORDER BY ") + decl_.orderBy;
    if (tree_ && !decl_.tree.inMemory) {
        Screen::BusyCursor busy;
        QVariantMap params;
        load(decl_.statement + tree_->condition(params) + order, params);
        decl_.dataset->first();
        return;
    }
    load(decl_.statement + order);
    if (tree_)
        applyTreeFilter();
}

void ListWindow::A_EXECSQLExecute()
{
    if (!conditionDialog())
        return;
    switch (conditions_->ask()) {
    case ListWindowConditions::Answer::Run: {
        print_->setAllowed(true);
        // The keys come back also when the run fails (its message said).
        const auto keys = qScopeGuard([this] { keysBackAfterRun(); });
        Screen::BusyCursor busy;
        runConditions();
        Record_Count();
        CommandCheck();
        break;
    }
    case ListWindowConditions::Answer::Changed:
        // What is shown no longer matches the conditions: nothing to print until the next run.
        print_->setAllowed(false);
        CommandCheck();
        break;
    case ListWindowConditions::Answer::Kept:
        break;
    }
}
