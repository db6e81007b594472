#include "EditDialog.h"

#include "DBEdit.h"
#include "MessageBox.h"
#include "ScreenContext.h"

#include <data/DMdb_m.h>
#include <dataset/ClientDataSet.h>
#include <platform/Settings.h>
#include <sql/Query.h>

#include <QAction>
#include <QApplication>
#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

sql::Query& scratch()
{
    if (!DM_db_m)
        throw std::logic_error("edit dialog without the main data module");
    return DM_db_m->SQLQ_TMP;
}

// Closes the scratch query when the scope is left, as every use of it must.
class ScratchScope {
public:
    ScratchScope() : q_(scratch()) { q_.close(); }
    ~ScratchScope() { q_.close(); }
    ScratchScope(const ScratchScope&) = delete;
    ScratchScope& operator=(const ScratchScope&) = delete;
    sql::Query& operator*() { return q_; }
    sql::Query* operator->() { return &q_; }

private:
    sql::Query& q_;
};

// Removes the tool-tips of a window whose hints are switched off in the settings.
void applyHintSetting(QWidget* window)
{
    if (ScreenContext::settings().ShowHint)
        return;
    for (QWidget* w : window->findChildren<QWidget*>())
        w->setToolTip(QString());
}

}  // namespace

const QString& EditDialog::numberingRefusal()
{
    static const QString t = QStringLiteral("CodeNoが数字のみでないため、自動採番することができません。");
    return t;
}

const QString& EditDialog::numberingQuestion()
{
    static const QString t = QStringLiteral("CodeNoを採番します。よろしいですか？");
    return t;
}

QString EditDialog::nextCode(qint64 maxNumber, int width)
{
    return QStringLiteral("%1").arg(maxNumber + 1, width, 10, QLatin1Char('0'));
}

EditDialog::EditDialog(QWidget* parent, Declaration declaration) : QDialog(parent), decl_(std::move(declaration))
{
    if (!decl_.dataset)
        throw std::logic_error("edit dialog without its dataset");
    setObjectName(decl_.form);
    setWindowTitle(decl_.caption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    createControls();
    if (ShellServices* shell = ScreenContext::shell())
        shell->useFocusColour(this);
}

EditDialog::~EditDialog()
{
    decl_.dataset->close();
}

void EditDialog::createControls()
{
    P_KUBUN = new ModePanel(this);
    P_KUBUN->setNew();

    BB_COMMIT = new QPushButton(QStringLiteral("登録 ［F11］"), this);
    BB_COMMIT->setObjectName(QStringLiteral("BB_COMMIT"));
    BB_COMMIT->setToolTip(QStringLiteral("内容を登録して画面を閉じます。"));
    BB_CANCEL = new QPushButton(QStringLiteral("中止 ［F12］"), this);
    BB_CANCEL->setObjectName(QStringLiteral("BB_CANCEL"));
    BB_CANCEL->setToolTip(QStringLiteral("編集を中止して画面を閉じます。"));
    for (QPushButton* b : {BB_COMMIT, BB_CANCEL}) {
        // Enter moves between the fields; it never presses a button by default.
        b->setAutoDefault(false);
        b->setDefault(false);
        b->setMinimumSize(110, 34);
    }

    A_COMMIT = Screen::addAction(this, QStringLiteral("A_COMMIT"), QStringLiteral("登録"), Qt::Key_F11,
                                 [this] { A_COMMITExecute(); });
    A_CANCEL = Screen::addAction(this, QStringLiteral("A_CANCEL"), QStringLiteral("中止"), Qt::Key_F12,
                                 [this] { A_CANCELExecute(); });
    A_LIST = Screen::addAction(this, QStringLiteral("A_LIST"), QString(), Qt::Key_F4, [this] { A_LISTExecute(); });
    A_MAX_CODENO = Screen::addAction(this, QStringLiteral("A_MAX_CODENO"), QString(), QKeySequence(),
                                     [this] { A_MAX_CODENOExecute(); });
    A_IMEMODE = Screen::addAction(this, QStringLiteral("A_IMEMODE"), QString(), QKeySequence(QStringLiteral("Ctrl+Shift+W")),
                                  [this] {
                                      QWidget* f = QApplication::focusWidget();
                                      ShellServices::Imeset(this, ShellServices::GetImeMode(f));
                                  });
    connect(BB_COMMIT, &QPushButton::clicked, A_COMMIT, &QAction::trigger);
    connect(BB_CANCEL, &QPushButton::clicked, A_CANCEL, &QAction::trigger);

    auto* top = new QHBoxLayout;
    top->addWidget(P_KUBUN);
    top->addStretch();

    fields_ = new QGridLayout;
    fields_->setHorizontalSpacing(4);
    fields_->setVerticalSpacing(6);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BB_COMMIT);
    buttons->addWidget(BB_CANCEL);

    auto* root = new QVBoxLayout(this);
    root->setSizeConstraint(QLayout::SetFixedSize);
    root->setContentsMargins(10, 10, 10, 10);
    root->setSpacing(10);
    root->addLayout(top);
    root->addLayout(fields_);
    root->addLayout(buttons);
}

DBEdit* EditDialog::addEdit(const QString& objectName, const QString& label, const QString& field, const QString& hint,
                            TImeMode ime, int width)
{
    const int row = fields_->rowCount();
    auto* panel = new GradientPanel(label, this);
    panel->setObjectName(QStringLiteral("LMDSimplePanel%1").arg(row + 1));
    panel->setFixedWidth(decl_.labelWidth);
    auto* e = new DBEdit(this);
    e->setObjectName(objectName);
    e->setToolTip(hint);
    e->setFixedWidth(width > 0 ? width : decl_.fieldWidth);
    e->setDataField(decl_.dataset, field);
    ShellServices::setImeMode(e, ime);
    panel->setFixedHeight(e->sizeHint().height() + 4);
    e->setFixedHeight(panel->height());
    fields_->addWidget(panel, row, 0);
    fields_->addWidget(e, row, 1, Qt::AlignLeft);
    edits_ << e;
    return e;
}

DBEdit* EditDialog::edit(const QString& objectName) const
{
    for (DBEdit* e : edits_)
        if (e->objectName() == objectName)
            return e;
    return nullptr;
}

void EditDialog::require(DBEdit* edit, const QString& message)
{
    checks_ << Check{Check::Kind::Required, edit, message, {}, {}, {}};
}

void EditDialog::unique(DBEdit* edit, std::function<QString(const QString&)> message, const QString& excludeColumn,
                        std::function<QString()> excludeValue)
{
    checks_ << Check{Check::Kind::Unique, edit, {}, std::move(message), excludeColumn, std::move(excludeValue)};
}

void EditDialog::numbering(DBEdit* code)
{
    code->setUpperCase(true);
    aid(code, [this] { A_MAX_CODENO->trigger(); });
}

void EditDialog::aid(DBEdit* edit, std::function<void()> run, const QString& buttonHint)
{
    aids_.append({edit, run});
    edit->setButton([this, run] { Screen::guard(this, run); }, buttonHint);
}

bool EditDialog::isNewRecord() const
{
    return P_KUBUN->isNew();
}

QVariant EditDialog::recordKey() const
{
    const Field* f = decl_.dataset->isActive() ? decl_.dataset->field(decl_.keyField) : nullptr;
    return f ? f->value() : QVariant();
}

QString EditDialog::recordCode() const
{
    const QString& name = decl_.searchField.isEmpty() ? decl_.codeField : decl_.searchField;
    if (name.isEmpty() || !decl_.dataset->isActive())
        return {};
    const Field* f = decl_.dataset->field(name);
    return f ? f->asString() : QString();
}

void EditDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (opened_)
        return;
    opened_ = true;
    applyHintSetting(this);
    Screen::centreOnMainWindow(this);
    EDIT_FLG = true;
    COMMIT_FLG = false;
    if (!Screen::guard(this, [this] { A_DATASET_OPENExecute(); })) {
        // Without its record the dialog has nothing to edit.
        EDIT_FLG = false;
        QTimer::singleShot(0, this, [this] { done(Rejected); });
        return;
    }
    BB_COMMIT->setFocus();
    QTimer::singleShot(0, this, [this] {
        if (!edits_.isEmpty())
            edits_.first()->setFocus(Qt::OtherFocusReason);
    });
}

void EditDialog::A_DATASET_OPENExecute()
{
    ClientDataSet& ds = *decl_.dataset;
    ds.close();
    ds.clearParams();
    ds.setParam(decl_.keyField, decl_.openByName ? KEY_NAME : KEY_ID);
    ds.open();
    if (isNewRecord()) {
        ds.append();
        newRecord();
    }
}

bool EditDialog::updateRecords()
{
    for (DBEdit* e : edits_)
        if (!e->updateRecord())
            return false;
    return true;
}

QString EditDialog::nextId()
{
    ScratchScope q;
    q->setSql(QStringLiteral("EXECUTE PROCEDURE ") + decl_.idProcedure);
    q->clearParams();
    q->exec();
    const QVariant maxId = q->value(QStringLiteral("MAXID"));
    return TDM_db_m::formatId(maxId.isValid() ? maxId.toLongLong() + 1 : 1);
}

int EditDialog::countOthers(const Check& c, const QString& value)
{
    ScratchScope q;
    q->setSql(QStringLiteral("SELECT COUNT(*) AS SU FROM %1 WHERE %2 = :V AND %3 <> :X")
                  .arg(decl_.table, c.edit->dataField(), c.excludeColumn));
    q->clearParams();
    q->setParam(QStringLiteral("V"), value);
    q->setParam(QStringLiteral("X"), c.excludeValue ? c.excludeValue() : QString());
    q->open();
    return q->next() ? q->value(0).toInt() : 0;
}

bool EditDialog::Error_Chk()
{
    for (const Check& c : checks_) {
        const Field* f = c.edit->field();
        const QString value = f ? f->asString().trimmed() : QString();
        if (c.kind == Check::Kind::Required) {
            if (value.isEmpty()) {
                Msg::warn(c.message, c.edit, this);
                return false;
            }
        } else if (countOthers(c, value) > 0) {
            Msg::warn(c.messageOf(value), c.edit, this);
            return false;
        }
    }
    return true;
}

void EditDialog::A_COMMITExecute()
{
    ClientDataSet& ds = *decl_.dataset;
    BB_COMMIT->setFocus();
    if (!updateRecords() || !ds.isActive())
        return;
    // A new record takes its id at every attempt, so a retry after a conflict takes a fresh one.
    if (isNewRecord() && !decl_.idProcedure.isEmpty()) {
        const QString id = nextId();
        if (ds.state() == ClientDataSet::State::Browse)
            ds.edit();
        ds.fieldByName(decl_.keyField).setValue(id);
    }
    if (!Error_Chk())
        return;
    if (ds.state() == ClientDataSet::State::Browse)
        ds.edit();
    for (const QString& name : decl_.trimmed) {
        Field& f = ds.fieldByName(name);
        if (!f.isNull())
            f.setValue(f.asString().trimmed());
    }
    beforeSave();
    ds.post();
    if (!save()) {
        Msg::error(decl_.registerError, this);
        return;
    }
    COMMIT_FLG = true;
    EDIT_FLG = false;
    done(Accepted);
}

bool EditDialog::save()
{
    const ApplyResult r = decl_.dataset->applyUpdates();
    if (!r.ok())
        qInfo().noquote() << decl_.form << "registration refused:" << r.message;
    return r.ok();
}

bool EditDialog::Cancel_Chk()
{
    const ClientDataSet& ds = *decl_.dataset;
    const bool pending = ds.state() == ClientDataSet::State::Edit || ds.state() == ClientDataSet::State::Insert ||
                         ds.changeCount() > 0;
    return !pending || Msg::askCancel(this);
}

void EditDialog::CANCEL_SUB()
{
    ClientDataSet& ds = *decl_.dataset;
    if (ds.isActive()) {
        if (ds.state() != ClientDataSet::State::Browse)
            ds.cancel();
        ds.cancelUpdates();
    }
    EDIT_FLG = false;
    COMMIT_FLG = false;
    done(Rejected);
}

void EditDialog::A_CANCELExecute()
{
    if (Cancel_Chk())
        CANCEL_SUB();
}

void EditDialog::A_LISTExecute()
{
    QWidget* focus = QApplication::focusWidget();
    for (const auto& [edit, run] : aids_) {
        if (edit && edit == focus) {
            run();
            return;
        }
    }
}

void EditDialog::A_MAX_CODENOExecute()
{
    ClientDataSet& ds = *decl_.dataset;
    DBEdit* code = nullptr;
    for (DBEdit* e : edits_)
        if (e->dataField() == decl_.codeField)
            code = e;
    if (!code || !ds.isActive())
        return;
    const QString id = ds.fieldByName(decl_.keyField).asString();
    qint64 n = 0;
    try {
        ScratchScope q;
        q->setSql(QStringLiteral("SELECT MAX(CAST(%1 AS INTEGER)) AS MAX_CD FROM %2 WHERE %3 <> :ID")
                      .arg(decl_.codeField, decl_.table, decl_.keyField));
        q->clearParams();
        q->setParam(QStringLiteral("ID"), id);
        q->open();
        if (q->next())
            n = q->value(0).toLongLong();
    } catch (const sql::DbError& e) {
        // A code that is not a whole number makes the cast fail: there is nothing to count on.
        qInfo().noquote() << "code numbering refused:" << e.message();
        Msg::warn(numberingRefusal(), nullptr, this);
        return;
    }
    if (!Msg::ask(numberingQuestion(), QMessageBox::Yes, this))
        return;
    int width = 0;
    {
        ScratchScope q;
        q->setSql(QStringLiteral("SELECT MAX(%1) AS MAX_CD FROM %2 WHERE %3 <> :ID")
                      .arg(decl_.codeField, decl_.table, decl_.keyField));
        q->clearParams();
        q->setParam(QStringLiteral("ID"), id);
        q->open();
        if (q->next())
            width = int(q->value(0).toString().size());
    }
    code->updateRecord();
    if (ds.state() == ClientDataSet::State::Browse)
        ds.edit();
    ds.fieldByName(decl_.codeField).setValue(nextCode(n, width));
    code->reload();
    code->setFocus();
    code->setCursorPosition(int(code->text().size()));
}

void EditDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();  // Esc does not close an edit dialog
        return;
    }
    const int step = Screen::navigationStep(event, QApplication::focusWidget());
    if (step != 0) {
        focusNextPrevChild(step > 0);
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void EditDialog::reject()
{
    if (!EDIT_FLG) {
        QDialog::reject();
        return;
    }
    switch (Msg::askSave(this)) {
    case QMessageBox::Yes:
        // Registers and closes; a failed check or save leaves the dialog open with the input.
        Screen::guard(this, [this] { A_COMMITExecute(); });
        break;
    case QMessageBox::No:
        if (Cancel_Chk())
            CANCEL_SUB();
        break;
    case QMessageBox::Cancel:
        break;
    default:
        QDialog::reject();
        break;
    }
}
