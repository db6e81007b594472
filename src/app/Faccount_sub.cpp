#include "Faccount_sub.h"

#include "EnterNavigation.h"
#include "FormPanels.h"
#include "Fmain.h"

#include <controls/MessageBox.h>
#include <controls/MultiTitleRxDBGrid.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_m.h>
#include <dataset/DataSetError.h>
#include <platform/PasswordHash.h>
#include <platform/Settings.h>

#include <QAction>
#include <QCheckBox>
#include <QDebug>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kAllowed = QStringLiteral("許可");
const QString kDenied = QStringLiteral("不許可");
const QString kSettingsGroup = QStringLiteral("Faccount_sub");

ClientDataSet* account()
{
    return DM_db_m->CDS_ACCOUNT;
}

ClientDataSet* rights()
{
    return DM_db_m->CDS_ACC_ACTION;
}

// The "許可" column: the grid's own painting, then a check mark on an allowed row.
class CheckMarkDelegate : public QStyledItemDelegate {
public:
    CheckMarkDelegate(TMultiTitleRxDBGrid* grid, std::function<bool(int)> allowed)
        : QStyledItemDelegate(grid), grid_(grid), allowed_(std::move(allowed))
    {
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        grid_->itemDelegate()->paint(p, option, index);
        if (!allowed_(index.row()))
            return;
        const QRect r = option.rect;
        const int x = r.left() + r.width() / 2 - 5;
        const int top = r.top() + (r.height() - 16) / 2;
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(QPen(QColor(0x00, 0x00, 0x80), 2));
        const QPoint points[] = {{x, top + 9}, {x + 3, top + 12}, {x + 10, top + 5}};
        p->drawPolyline(points, 3);
        p->restore();
    }

private:
    TMultiTitleRxDBGrid* grid_;
    std::function<bool(int)> allowed_;
};

}  // namespace

TF_account_sub::TF_account_sub(TF_main* main, QWidget* owner) : QDialog(owner), main_(main)
{
    setObjectName(QStringLiteral("F_account_sub"));
    setWindowTitle(QStringLiteral("ユーザー登録"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    createControls();
    layoutControls();
    setMinimumSize(590, 350);
    const auto s = Settings::open();
    resize(660, Settings::readInteger(*s, kSettingsGroup + QStringLiteral("/Height"), 520));
    main_->useFocusColour(this);
}

TF_account_sub::~TF_account_sub()
{
    const auto s = Settings::open();
    s->setValue(kSettingsGroup + QStringLiteral("/Height"), height());
    if (DM_db_m) {
        rights()->close();
        account()->close();
    }
}

void TF_account_sub::SetKUBUN(const QString& kubun)
{
    isNew_ = kubun == QStringLiteral("新規");
    FormPanels::setMode(P_KUBUN, isNew_);
}

void TF_account_sub::createControls()
{
    P_KUBUN = new QLabel(this);
    P_KUBUN->setObjectName(QStringLiteral("P_KUBUN"));
    P_KUBUN->setMinimumSize(64, 24);

    DBE_CD = new QLineEdit(this);
    DBE_CD->setObjectName(QStringLiteral("DBE_CD"));
    DBE_CD->setMaxLength(10);
    ShellServices::setImeMode(DBE_CD, imClose);
    BT_CD = new QToolButton(this);
    BT_CD->setObjectName(QStringLiteral("BT_CD"));
    BT_CD->setText(QStringLiteral("…"));
    BT_CD->setFocusPolicy(Qt::NoFocus);
    DBE_ACCOUNT_NAME = new QLineEdit(this);
    DBE_ACCOUNT_NAME->setObjectName(QStringLiteral("DBE_ACCOUNT_NAME"));
    DBE_ACCOUNT_NAME->setMaxLength(100);
    ShellServices::setImeMode(DBE_ACCOUNT_NAME, imOpen);
    DBE_PASSWORD = new QLineEdit(this);
    DBE_PASSWORD->setObjectName(QStringLiteral("DBE_PASSWORD"));
    DBE_PASSWORD2 = new QLineEdit(this);
    DBE_PASSWORD2->setObjectName(QStringLiteral("DBE_PASSWORD2"));
    for (QLineEdit* e : {DBE_PASSWORD, DBE_PASSWORD2}) {
        e->setEchoMode(QLineEdit::Password);
        e->setMaxLength(100);
        ShellServices::setImeMode(e, imClose);
    }
    DBE_BIKOU = new QLineEdit(this);
    DBE_BIKOU->setObjectName(QStringLiteral("DBE_BIKOU"));
    DBE_BIKOU->setMaxLength(100);
    ShellServices::setImeMode(DBE_BIKOU, imOpen);
    // Codes are upper-case.
    connect(DBE_CD, &QLineEdit::editingFinished, this, [this] { DBE_CD->setText(DBE_CD->text().toUpper()); });

    RxDBGrid1 = new TMultiTitleRxDBGrid(this);
    RxDBGrid1->setObjectName(QStringLiteral("RxDBGrid1"));
    RxDBGrid1->setRowSelect(true);
    RxDBGrid1->setListPainting(true);
    RxDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    RxDBGrid1->setTitleHeight(20);
    RxDBGrid1->setColumns({
        {.fieldName = QStringLiteral("KYOKA_FLG"), .caption = QStringLiteral("許可"), .titleAlignment = Qt::AlignHCenter, .width = 30, .readOnly = true},
        {.fieldName = QStringLiteral("KUBUN"), .caption = QStringLiteral("区分"), .width = 70, .readOnly = true},
        {.fieldName = QStringLiteral("KINOU"), .caption = QStringLiteral("機能"), .width = 150, .readOnly = true},
        {.fieldName = QStringLiteral("BIKOU"), .caption = QStringLiteral("説明"), .width = 300, .readOnly = true},
    });
    RxDBGrid1->applySettings(*main_);
    RxDBGrid1->setItemDelegateForColumn(0, new CheckMarkDelegate(RxDBGrid1, [this](int row) { return rowAllowed(row); }));
    RxDBGrid1->OnDrawColumnCell = [this](int row, const GridColumn&, GridCellStyle& st) {
        if (!rowAllowed(row))
            st.text = QColor(0xFF, 0x00, 0x00);
        // The row is marked only while the check box stands on it.
        if (st.selected && !CB_BOOL->isVisible())
            st.background = (row + 1) % 2 == 0 ? ProgramSettings::color(RxDBGrid1->GridColor)
                                                : RxDBGrid1->palette().color(QPalette::Base);
    };
    // A title click keeps the order of the commands: every column comes from the action master.
    connect(RxDBGrid1, &TMultiTitleRxDBGrid::titleBtnClick, this, [] {
        if (rights()->isActive())
            rights()->setIndexFieldNames(QStringLiteral("SORT_ID"));
    });

    CB_BOOL = new QCheckBox(RxDBGrid1->viewport());
    CB_BOOL->setObjectName(QStringLiteral("CB_BOOL"));
    CB_BOOL->setFocusPolicy(Qt::NoFocus);
    CB_BOOL->setAutoFillBackground(true);
    QPalette cbPalette = CB_BOOL->palette();
    cbPalette.setColor(QPalette::Window, ProgramSettings::color(main_->SelectGridColor));
    CB_BOOL->setPalette(cbPalette);
    CB_BOOL->hide();
    connect(CB_BOOL, &QCheckBox::clicked, this, [this](bool checked) { setKyoka(checked); });
    connect(RxDBGrid1->verticalScrollBar(), &QScrollBar::valueChanged, this, &TF_account_sub::followCurrentRow);
    connect(RxDBGrid1->horizontalScrollBar(), &QScrollBar::valueChanged, this, &TF_account_sub::followCurrentRow);

    BB_COMMIT = new QPushButton(QStringLiteral("登録 ［F11］"), this);
    BB_COMMIT->setObjectName(QStringLiteral("BB_COMMIT"));
    BB_CANCEL = new QPushButton(QStringLiteral("中止 ［F12］"), this);
    BB_CANCEL->setObjectName(QStringLiteral("BB_CANCEL"));
    for (QPushButton* b : {BB_COMMIT, BB_CANCEL}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(110);
    }

    const auto make = [this](const char* name, const QString& caption, QKeySequence key) {
        auto* a = new QAction(caption, this);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(key);
        addAction(a);
        return a;
    };
    A_COMMIT = make("A_COMMIT", QStringLiteral("登録 ［F11］"), QKeySequence(Qt::Key_F11));
    A_CANCEL = make("A_CANCEL", QStringLiteral("中止 ［F12］"), QKeySequence(Qt::Key_F12));
    A_LIST = make("A_LIST", QStringLiteral("一覧"), QKeySequence(Qt::Key_F4));
    A_MAX_CODENO = make("A_MAX_CODENO", QStringLiteral("自動採番"), QKeySequence());
    A_DATA_OPEN = make("A_DATA_OPEN", QStringLiteral("A_DATA_OPEN"), QKeySequence());
    connect(A_COMMIT, &QAction::triggered, this, &TF_account_sub::A_COMMITExecute);
    connect(A_CANCEL, &QAction::triggered, this, [this] { A_CANCELExecute(); });
    connect(A_LIST, &QAction::triggered, this, &TF_account_sub::A_LISTExecute);
    connect(A_MAX_CODENO, &QAction::triggered, this, &TF_account_sub::A_MAX_CODENOExecute);
    connect(A_DATA_OPEN, &QAction::triggered, this, &TF_account_sub::A_DATA_OPENExecute);
    connect(BB_COMMIT, &QPushButton::clicked, A_COMMIT, &QAction::trigger);
    connect(BB_CANCEL, &QPushButton::clicked, A_CANCEL, &QAction::trigger);
    connect(BT_CD, &QToolButton::clicked, A_MAX_CODENO, &QAction::trigger);

    if (main_->ShowHint) {
        DBE_CD->setToolTip(QStringLiteral("このユーザーのコード番号を入力します。　[F4]キーで自動採番します。"));
        DBE_PASSWORD->setToolTip(QStringLiteral("新しいパスワードを入力します。変更しないときは空欄のままにします。"));
        DBE_PASSWORD2->setToolTip(QStringLiteral("確認のため、新しいパスワードをもう一度入力します。"));
        RxDBGrid1->setToolTip(QStringLiteral("許可する機能にチェックマークを付けます。"));
    }

    for (QWidget* w : std::initializer_list<QWidget*>{DBE_CD, DBE_ACCOUNT_NAME, DBE_PASSWORD, DBE_PASSWORD2, DBE_BIKOU, RxDBGrid1})
        w->installEventFilter(this);
    // Enter and the arrows move through the fields; the grid keeps its own keys.
    auto* keys = new EnterNavigation(this);
    for (QWidget* w : std::initializer_list<QWidget*>{DBE_CD, DBE_ACCOUNT_NAME, DBE_PASSWORD, DBE_PASSWORD2, DBE_BIKOU, BB_COMMIT, BB_CANCEL})
        keys->watch(w);
    setTabOrder(DBE_CD, DBE_ACCOUNT_NAME);
    setTabOrder(DBE_ACCOUNT_NAME, DBE_PASSWORD);
    setTabOrder(DBE_PASSWORD, DBE_PASSWORD2);
    setTabOrder(DBE_PASSWORD2, DBE_BIKOU);
    setTabOrder(DBE_BIKOU, RxDBGrid1);
    setTabOrder(RxDBGrid1, BB_COMMIT);
    setTabOrder(BB_COMMIT, BB_CANCEL);
}

void TF_account_sub::layoutControls()
{
    const auto panel = [this](const QString& text) { return FormPanels::labelPanel(text, *main_, this); };
    auto* code = new QHBoxLayout;
    code->setSpacing(2);
    code->addWidget(DBE_CD, 1);
    code->addWidget(BT_CD);

    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(4);
    fields->setVerticalSpacing(4);
    fields->addWidget(panel(QStringLiteral("CodeNo")), 0, 0);
    fields->addLayout(code, 0, 1);
    fields->addWidget(P_KUBUN, 0, 3, Qt::AlignRight);
    fields->addWidget(panel(QStringLiteral("ユーザー名")), 1, 0);
    fields->addWidget(DBE_ACCOUNT_NAME, 1, 1, 1, 3);
    fields->addWidget(panel(QStringLiteral("パスワード")), 2, 0);
    fields->addWidget(DBE_PASSWORD, 2, 1);
    fields->addWidget(panel(QStringLiteral("パスワード確認")), 2, 2);
    fields->addWidget(DBE_PASSWORD2, 2, 3);
    fields->addWidget(panel(QStringLiteral("備考")), 3, 0);
    fields->addWidget(DBE_BIKOU, 3, 1, 1, 3);
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(3, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BB_COMMIT);
    buttons->addWidget(BB_CANCEL);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(8);
    layout->addLayout(fields);
    layout->addWidget(RxDBGrid1, 1);
    layout->addLayout(buttons);
}

void TF_account_sub::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (opened_ || event->spontaneous())
        return;
    opened_ = true;
    A_DATA_OPEN->trigger();
    // Once the dialog has its size: the description takes the width the other columns leave.
    QTimer::singleShot(0, this, [this] {
        const int column = RxDBGrid1->columnOfField(QStringLiteral("BIKOU"));
        int others = 0;
        for (int i = 0; i < RxDBGrid1->columnCount(); ++i)
            if (i != column)
                others += RxDBGrid1->columnWidth(RxDBGrid1->logicalColumn(i));
        const int free = RxDBGrid1->viewport()->width() - others - 1;
        const int logical = RxDBGrid1->logicalColumn(column);
        if (free > RxDBGrid1->columnWidth(logical))
            RxDBGrid1->setColumnWidth(logical, free);
    });
    EDIT_FLG = true;
    DBE_CD->setFocus(Qt::OtherFocusReason);
}

void TF_account_sub::A_DATA_OPENExecute()
{
    try {
        DM_db_m->SetAccActionInsertOk(false);
        account()->close();
        account()->setParam(QStringLiteral("ACCOUNT_ID"), accountId_);
        account()->open();
        rights()->close();
        rights()->setParam(QStringLiteral("ACCOUNT_ID"), accountId_);
        rights()->open();
        RxDBGrid1->setDataSet(rights());
        // The check box follows the current row while it is shown.
        connect(RxDBGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this, &TF_account_sub::followCurrentRow,
                Qt::UniqueConnection);

        const auto actions = DM_db_lookup->CDS_T_ACTION->clone(ClientDataSet::CloneMode::ResetView);
        if (isNew_) {
            // The reserved row's code is not kept; a new account starts with every command allowed.
            account()->edit();
            account()->fieldByName(QStringLiteral("ACCOUNT_CD")).clear();
            DM_db_m->SetAccActionInsertOk(true);
            try {
                for (actions->first(); !actions->eof(); actions->next()) {
                    rights()->append();
                    rights()->fieldByName(QStringLiteral("ACCOUNT_ID")).setValue(accountId_);
                    rights()->fieldByName(QStringLiteral("ACTION_ID")).setValue(actions->fieldByName(QStringLiteral("ACTION_ID")).value());
                    rights()->fieldByName(QStringLiteral("KYOKA")).setValue(kAllowed);
                    rights()->fieldByName(QStringLiteral("SORT_ID")).setValue(actions->fieldByName(QStringLiteral("SORT_ID")).value());
                    rights()->post();
                }
            } catch (...) {
                DM_db_m->SetAccActionInsertOk(false);
                throw;
            }
            DM_db_m->SetAccActionInsertOk(false);
        } else {
            // Rows whose command is gone keep an empty SORT_ID and come first.
            for (actions->first(); !actions->eof(); actions->next()) {
                const QVariant id = actions->fieldByName(QStringLiteral("ACTION_ID")).value();
                if (rights()->locate(QStringLiteral("ACTION_ID"), {id}))
                    rights()->fieldByName(QStringLiteral("SORT_ID")).setValue(actions->fieldByName(QStringLiteral("SORT_ID")).value());
            }
        }
        rights()->setIndexFieldNames(QStringLiteral("SORT_ID"));
        rights()->first();
        const bool rows = !rights()->isEmpty();
        RxDBGrid1->setVerticalScrollBarPolicy(rows ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        RxDBGrid1->setHorizontalScrollBarPolicy(rows ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);

        DBE_CD->setText(account()->fieldByName(QStringLiteral("ACCOUNT_CD")).asString());
        DBE_ACCOUNT_NAME->setText(account()->fieldByName(QStringLiteral("ACCOUNT_NAME")).asString());
        DBE_BIKOU->setText(account()->fieldByName(QStringLiteral("BIKOU")).asString());
        DBE_PASSWORD->clear();
        DBE_PASSWORD2->clear();
    } catch (const std::exception& e) {
        qWarning() << "account" << accountId_ << "not opened:" << e.what();
        Msg::error(QString::fromLocal8Bit(e.what()), this);
    }
}

bool TF_account_sub::rowAllowed(int row) const
{
    ClientDataSet* ds = rights();
    if (!ds->isActive())
        return false;
    const Field* kyoka = ds->field(QStringLiteral("KYOKA"));
    return kyoka && ds->cellValue(row, kyoka->index()).toString() == kAllowed;
}

void TF_account_sub::placeCheckBox()
{
    const QModelIndex current = RxDBGrid1->currentIndex();
    if (!current.isValid() || !rights()->isActive() || rights()->isEmpty()) {
        CB_BOOL->hide();
        return;
    }
    const QRect cell = RxDBGrid1->visualRect(current);
    CB_BOOL->setGeometry(cell.left() + 2, cell.top() + 1, cell.width() - 3, cell.height() - 3);
    const QSignalBlocker quiet(CB_BOOL);
    CB_BOOL->setChecked(rowAllowed(current.row()));
    CB_BOOL->show();
    RxDBGrid1->viewport()->update();
}

void TF_account_sub::followCurrentRow()
{
    if (CB_BOOL->isVisible() || RxDBGrid1->hasFocus())
        placeCheckBox();
}

void TF_account_sub::setKyoka(bool allowed)
{
    ClientDataSet* ds = rights();
    if (!ds->isActive() || ds->isEmpty())
        return;
    const QString now = ds->fieldByName(QStringLiteral("KYOKA")).asString();
    if ((now == kAllowed) == allowed)
        return;
    try {
        ds->edit();
        ds->fieldByName(QStringLiteral("KYOKA")).setValue(allowed ? kAllowed : kDenied);
        ds->post();
    } catch (const std::exception& e) {
        if (ds->state() != ClientDataSet::State::Browse)
            ds->cancel();
        qWarning() << "right not changed:" << e.what();
    }
    RxDBGrid1->viewport()->update();
}

bool TF_account_sub::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == RxDBGrid1) {
        if (event->type() == QEvent::FocusIn) {
            placeCheckBox();
        } else if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && CB_BOOL->isVisible()) {
                CB_BOOL->toggle();
                setKyoka(CB_BOOL->isChecked());
                return true;
            }
            // No row is added or removed here.
            if (key->key() == Qt::Key_Insert || (key->key() == Qt::Key_Delete && (key->modifiers() & Qt::ControlModifier)))
                return true;
        }
        return false;
    }
    if (event->type() == QEvent::FocusIn && CB_BOOL->isVisible()) {
        CB_BOOL->hide();
        RxDBGrid1->viewport()->update();
    }
    return false;
}

void TF_account_sub::A_LISTExecute()
{
    if (focusWidget() == DBE_CD)
        A_MAX_CODENO->trigger();
}

int TF_account_sub::countAccounts(const QString& sqlText, const QString& name, const QString& value)
{
    ClientDataSet* tmp = DM_db_m->CDS_TMP;
    tmp->close();
    tmp->setCommandText(sqlText);
    tmp->clearParams();
    tmp->setParam(name, value);
    tmp->setParam(QStringLiteral("OLD_CD"), accountCd_);
    tmp->open();
    const int n = tmp->fieldByName(QStringLiteral("SU")).asInt();
    tmp->close();
    return n;
}

bool TF_account_sub::Error_Chk()
{
    const QString code = DBE_CD->text().trimmed().toUpper();
    const QString name = DBE_ACCOUNT_NAME->text().trimmed();
    if (code.isEmpty()) {
        Msg::warn(QStringLiteral("CodeNoを入力して下さい。"), DBE_CD, this);
        return false;
    }
    if (name.isEmpty()) {
        Msg::warn(QStringLiteral("ユーザー名を入力して下さい。"), DBE_ACCOUNT_NAME, this);
        return false;
    }
    // A new password is typed twice; left empty, the stored one stays (an account needs one).
    const QString stored = account()->isActive() ? account()->fieldByName(QStringLiteral("PASS_WORD")).asString() : QString();
    if (DBE_PASSWORD->text().isEmpty() && stored.isEmpty()) {
        Msg::warn(QStringLiteral("パスワードを入力して下さい。"), DBE_PASSWORD, this);
        return false;
    }
    if (DBE_PASSWORD->text() != DBE_PASSWORD2->text()) {
        Msg::warn(QStringLiteral("パスワードが一致しません。"), DBE_PASSWORD2, this);
        return false;
    }
    try {
        if (countAccounts(QStringLiteral("SELECT COUNT(*) AS SU FROM T_ACCOUNT WHERE ACCOUNT_CD = :ACCOUNT_CD AND ACCOUNT_CD <> :OLD_CD"),
                          QStringLiteral("ACCOUNT_CD"), code) >= 1) {
            Msg::warn(QStringLiteral("No： ") + code + QStringLiteral(" はすでに登録されています。"), DBE_CD, this);
            return false;
        }
        if (countAccounts(QStringLiteral("SELECT COUNT(*) AS SU FROM T_ACCOUNT WHERE ACCOUNT_NAME = :ACCOUNT_NAME AND ACCOUNT_CD <> :OLD_CD"),
                          QStringLiteral("ACCOUNT_NAME"), name) >= 1) {
            Msg::warn(name + QStringLiteral(" はすでに登録されています。"), DBE_ACCOUNT_NAME, this);
            return false;
        }
    } catch (const std::exception& e) {
        qWarning() << "duplicate check failed:" << e.what();
        Msg::error(QString::fromLocal8Bit(e.what()), this);
        return false;
    }
    return true;
}

bool TF_account_sub::commit()
{
    ClientDataSet* acc = account();
    try {
        if (rights()->state() != ClientDataSet::State::Browse)
            rights()->post();
        if (acc->state() == ClientDataSet::State::Browse)
            acc->edit();
        acc->fieldByName(QStringLiteral("ACCOUNT_CD")).setText(DBE_CD->text().trimmed());
        acc->fieldByName(QStringLiteral("ACCOUNT_NAME")).setValue(DBE_ACCOUNT_NAME->text().trimmed());
        acc->fieldByName(QStringLiteral("BIKOU")).setValue(DBE_BIKOU->text());
        // Only a hash is stored: the new password's, or that of a password kept in clear until now.
        Field& password = acc->fieldByName(QStringLiteral("PASS_WORD"));
        if (!DBE_PASSWORD->text().isEmpty())
            password.setValue(PasswordHash::hash(DBE_PASSWORD->text()));
        else if (!password.isNull() && !PasswordHash::isHashed(password.asString()))
            password.setValue(PasswordHash::hash(password.asString()));
        acc->post();
    } catch (const DataSetError& e) {
        if (acc->state() != ClientDataSet::State::Browse)
            acc->cancel();
        Msg::warn(e.message(), nullptr, this);
        return false;
    }
    if (!DM_db_m->ACCOUNT_COMMIT()) {
        Msg::error(QStringLiteral("登録が競合しました。\r\n\r\n編集中に他のユーザによりこのデータが変更または削除された可能性があります。\r\n"
                                  "編集を中止して再度開き直してください。"),
                   this);
        return false;
    }
    return true;
}

void TF_account_sub::A_COMMITExecute()
{
    // Leaving the field being typed finishes its entry.
    BB_COMMIT->setFocus(Qt::OtherFocusReason);
    if (!Error_Chk() || !commit())
        return;
    COMMIT_FLG = true;
    EDIT_FLG = false;
    accept();
}

bool TF_account_sub::hasChanges() const
{
    if (account()->changeCount() > 0 || rights()->changeCount() > 0 || account()->isModified())
        return true;
    if (!DBE_PASSWORD->text().isEmpty() || !DBE_PASSWORD2->text().isEmpty())
        return true;
    if (!account()->isActive())
        return false;
    return DBE_CD->text() != account()->fieldByName(QStringLiteral("ACCOUNT_CD")).asString() ||
           DBE_ACCOUNT_NAME->text() != account()->fieldByName(QStringLiteral("ACCOUNT_NAME")).asString() ||
           DBE_BIKOU->text() != account()->fieldByName(QStringLiteral("BIKOU")).asString();
}

bool TF_account_sub::A_CANCELExecute()
{
    if (hasChanges() && !Msg::askCancel(this))
        return false;
    if (rights()->state() != ClientDataSet::State::Browse)
        rights()->cancel();
    rights()->cancelUpdates();
    if (account()->state() != ClientDataSet::State::Browse)
        account()->cancel();
    account()->cancelUpdates();
    // A cancelled new account gives its reserved row back.
    if (isNew_ && !DM_db_m->ACCOUNT_DELETE(accountId_))
        Msg::error(QStringLiteral("削除エラーが発生しました。"), this);
    EDIT_FLG = false;
    COMMIT_FLG = false;
    QDialog::reject();
    return true;
}

void TF_account_sub::reject()
{
    if (!EDIT_FLG) {
        QDialog::reject();
        return;
    }
    switch (Msg::askSave(this)) {
    case QMessageBox::Yes:
        A_COMMIT->trigger();
        break;
    case QMessageBox::No:
        A_CANCELExecute();
        break;
    default:
        break;
    }
}

void TF_account_sub::A_MAX_CODENOExecute()
{
    ClientDataSet* tmp = DM_db_m->CDS_TMP;
    const QString where = QStringLiteral(" FROM T_ACCOUNT WHERE ACCOUNT_ID <> :ACCOUNT_ID AND ACCOUNT_ID <> '0000000000'");
    qint64 maxCode = 0;
    try {
        tmp->close();
        tmp->setCommandText(QStringLiteral("SELECT MAX(CAST(ACCOUNT_CD AS INTEGER)) AS MAX_CD") + where);
        tmp->clearParams();
        tmp->setParam(QStringLiteral("ACCOUNT_ID"), accountId_);
        tmp->open();
        maxCode = tmp->fieldByName(QStringLiteral("MAX_CD")).asInt64();
        tmp->close();
    } catch (const std::exception& e) {
        tmp->close();
        qInfo() << "automatic code refused:" << e.what();
        Msg::warn(QStringLiteral("CodeNoが数字のみでないため、自動採番することができません。"), nullptr, this);
        return;
    }
    if (!Msg::ask(QStringLiteral("CodeNoを採番します。よろしいですか？"), QMessageBox::Yes, this))
        return;
    int width = 0;
    try {
        tmp->setCommandText(QStringLiteral("SELECT MAX(ACCOUNT_CD) AS MAX_CD") + where);
        tmp->clearParams();
        tmp->setParam(QStringLiteral("ACCOUNT_ID"), accountId_);
        tmp->open();
        width = int(tmp->fieldByName(QStringLiteral("MAX_CD")).asString().size());
        tmp->close();
    } catch (const std::exception& e) {
        tmp->close();
        qWarning() << "automatic code width not read:" << e.what();
        Msg::error(QString::fromLocal8Bit(e.what()), this);
        return;
    }
    DBE_CD->setText(QStringLiteral("%1").arg(maxCode + 1, width, 10, QLatin1Char('0')));
    DBE_CD->setFocus(Qt::OtherFocusReason);
    DBE_CD->setCursorPosition(int(DBE_CD->text().size()));
}
