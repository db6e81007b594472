/*
 * Runs a modal search for postal addresses and hands the chosen row's postal code back to the
 * caller. pick() builds the dialog and runs it; showing it clears the conditions, and search()
 * turns them into one statement, opens the shared dataset through openWithReconnect() and fills
 * the grid. choose() sets OK_FLG and accepts, which leaves the dataset on the chosen row for
 * pick() to read before the dialog is destroyed and the dataset closed. Two static helpers give
 * the postal code fields of other screens the same hyphen and a search on Enter.
 */
#include "Fzip.h"

#include "MessageBox.h"
#include "MultiTitleRxDBGrid.h"
#include "ShellServices.h"
#include "ScreenSupport.h"

#include <data/DMdb_m.h>
#include <data/MasterTable.h>
#include <data/SearchText.h>
#include <data/ZipUpdate.h>
#include <dataset/DataSetError.h>
#include <platform/Settings.h>
#include <sql/SqlError.h>

#include <QApplication>
#include <QComboBox>
#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

TF_zip* F_zip = nullptr;

namespace {

const QString kFormName = QStringLiteral("F_zip");
const QString kEmptyDictionary = QStringLiteral("郵便番号辞書にデータがありません。\r\n"
                                                "「保守・環境」の「郵便番号辞書更新」で郵便番号データを読み込んでください。");

// The numeric keypad's Enter carries KeypadModifier, so that bit is masked out; Enter with Shift,
// Ctrl or Alt does not count.
bool isPlainEnter(const QKeyEvent* k)
{
    return (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !(k->modifiers() & ~Qt::KeypadModifier);
}

// Enter on the 〒 field of an edit screen: a code that is not whole goes to the address search.
class ZipFieldHook : public QObject {
public:
    // The field is the hook's parent, so the hook is deleted with it and field_ stays valid for
    // the hook's life.
    ZipFieldHook(QLineEdit* field, std::function<void()> search) : QObject(field), field_(field), search_(std::move(search))
    {
        field->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != field_ || event->type() != QEvent::KeyPress || !isPlainEnter(static_cast<QKeyEvent*>(event)))
            return false;
        // Returning false lets Enter go on to the field as usual. That happens for an empty code,
        // a whole one such as "350-0902" and a read-only field; "350" runs search_ and the key is
        // swallowed.
        const QString code = ZipUpdate::normaliseCode(field_->text());
        if (code.isEmpty() || ZipUpdate::isFullCode(code) || field_->isReadOnly())
            return false;
        search_();
        return true;
    }

private:
    QLineEdit* field_;
    std::function<void()> search_;
};

QLabel* labelPanel(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Raised);
    l->setAlignment(Qt::AlignCenter);
    l->setMinimumWidth(64);
    return l;
}

// Null while DM_db_m does not exist; search() and choose() stop at that. openWithReconnect() and
// pick() do not test it, as they use it after one of those two has.
ClientDataSet* zipDataSet()
{
    return DM_db_m ? DM_db_m->CDS_Q_ZIP : nullptr;
}

}  // namespace

// createControls() must come first, since layoutControls() places the widgets it makes. The saved
// grid layout is restored after the columns exist, under the same kFormName that done() stores it
// with.
TF_zip::TF_zip(ShellServices& shell, QWidget* owner)
    : QDialog(owner, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), shell_(shell)
{
    setObjectName(kFormName);
    setWindowTitle(QStringLiteral("住所検索"));
    createControls();
    layoutControls();
    setFixedWidth(467);
    setMinimumHeight(250);
    resize(467, 360);

    RxDBGrid1->setDataSet(zipDataSet());
    RxDBGrid1->restoreLayout(shell_.settings(), kFormName);
    shell_.useFocusColour(this);
    F_zip = this;
}

// The dataset outlives the dialog, so its rows are released here; a caller must read what it needs
// from the chosen row before this runs.
TF_zip::~TF_zip()
{
    if (ClientDataSet* ds = zipDataSet())
        ds->close();
}

void TF_zip::createControls()
{
    // Creation order is also the tab order in Qt: code, prefecture, city, town, the two buttons,
    // then the grid. eventFilter() moves along this chain with focusNextChild(), so creating a
    // control elsewhere changes where Enter leads.
    E_ZIP = new QLineEdit(this);
    E_ZIP->setObjectName(QStringLiteral("E_ZIP"));
    ShellServices::setImeMode(E_ZIP, imClose);
    CB_KEN = new QComboBox(this);
    CB_KEN->setObjectName(QStringLiteral("CB_KEN"));
    CB_SITYOSON = new QComboBox(this);
    CB_SITYOSON->setObjectName(QStringLiteral("CB_SITYOSON"));
    for (QComboBox* cb : {CB_KEN, CB_SITYOSON}) {
        cb->setEditable(true);
        cb->setInsertPolicy(QComboBox::NoInsert);
        ShellServices::setImeMode(cb, imOpen);
    }
    E_AZA = new QLineEdit(this);
    E_AZA->setObjectName(QStringLiteral("E_AZA"));
    ShellServices::setImeMode(E_AZA, imOpen);
    // No longer than the columns searched: a longer text could match nothing.
    E_ZIP->setMaxLength(8);
    // Seven digits and the hyphen inserted here make 8 characters, as in "350-0902", so a whole
    // code just fits the length set above.
    hyphenateAsTyped(E_ZIP);
    CB_KEN->lineEdit()->setMaxLength(8);
    CB_SITYOSON->lineEdit()->setMaxLength(20);
    E_AZA->setMaxLength(40);

    BitBtn1 = new QPushButton(QStringLiteral("検索(&E)"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn3 = new QPushButton(QStringLiteral("条件クリア(&C)"), this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    for (QPushButton* b : {BitBtn1, BitBtn3}) {
        b->setAutoDefault(true);
        b->setDefault(false);
    }

    RxDBGrid1 = new TMultiTitleRxDBGrid(this);
    RxDBGrid1->setObjectName(QStringLiteral("RxDBGrid1"));
    RxDBGrid1->setRowSelect(true);
    RxDBGrid1->setListPainting(true);
    RxDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    RxDBGrid1->setTitleHeight(18);
    QFont title = RxDBGrid1->font();
    title.setPixelSize(12);
    RxDBGrid1->TitleFont = title;
    RxDBGrid1->setColumns({
        {.fieldName = QStringLiteral("ZIPCODE"), .caption = QStringLiteral("〒"), .width = 63},
        {.fieldName = QStringLiteral("TODOUHUKEN"), .caption = QStringLiteral("都道府県"), .width = 65},
        {.fieldName = QStringLiteral("SIKUTYOUSON"), .caption = QStringLiteral("市区町村"), .width = 116},
        {.fieldName = QStringLiteral("TYOUIKI"), .caption = QStringLiteral("町域"), .width = 188},
    });
    // The rows follow the clicked title, then the postal code.
    RxDBGrid1->setTitleSort(true, QString(), QStringLiteral("ZIPCODE"));

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    Panel0 = new QLabel(QStringLiteral("0件"), StatusBar1);
    Panel0->setMinimumWidth(80);
    Panel1 = new QLabel(QStringLiteral("行ダブルクリックで書込み"), StatusBar1);
    StatusBar1->addWidget(Panel0);
    StatusBar1->addWidget(Panel1, 1);

    if (shell_.settings().ShowHint) {
        E_ZIP->setToolTip(QStringLiteral("検索する郵便番号を ***-**** の形式で入力します。"));
        CB_KEN->setToolTip(QStringLiteral("検索する都道府県を入力します。"));
        CB_SITYOSON->setToolTip(QStringLiteral("検索する市区町村を入力します。"));
        E_AZA->setToolTip(QStringLiteral("検索する町域を入力します。"));
        BitBtn1->setToolTip(QStringLiteral("住所を検索します。"));
        BitBtn3->setToolTip(QStringLiteral("検索条件をクリアします。"));
        RxDBGrid1->setToolTip(QStringLiteral("行ダブルクリックで書き込みます。"));
    }

    connect(BitBtn1, &QPushButton::clicked, this, &TF_zip::BitBtn1Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TF_zip::BitBtn3Click);
    connect(RxDBGrid1, &QAbstractItemView::doubleClicked, this, &TF_zip::choose);
    for (QWidget* w : std::initializer_list<QWidget*>{E_ZIP, CB_KEN, CB_SITYOSON, E_AZA, BitBtn1, BitBtn3, RxDBGrid1})
        w->installEventFilter(this);
}

void TF_zip::layoutControls()
{
    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(2);
    fields->addWidget(labelPanel(QStringLiteral("〒"), this), 0, 0);
    fields->addWidget(E_ZIP, 0, 1);
    fields->addWidget(labelPanel(QStringLiteral("都道府県"), this), 0, 2);
    fields->addWidget(CB_KEN, 0, 3);
    fields->addWidget(labelPanel(QStringLiteral("市区町村"), this), 1, 0);
    fields->addWidget(CB_SITYOSON, 1, 1);
    fields->addWidget(labelPanel(QStringLiteral("町域"), this), 1, 2);
    fields->addWidget(E_AZA, 1, 3);
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(3, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn3);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    layout->addWidget(RxDBGrid1, 1);
    layout->addWidget(StatusBar1);
}

void TF_zip::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centred on the main window.
    QWidget* anchor = parentWidget() ? parentWidget()->window() : QApplication::activeWindow();
    if (anchor && anchor != this) {
        QRect r = frameGeometry();
        r.moveCenter(anchor->frameGeometry().center());
        move(r.topLeft());
    }
    RxDBGrid1->fitColumnWithoutLayout(QStringLiteral("TYOUIKI"));
    // Clearing comes before the carried code is put in, because BitBtn3Click() empties E_ZIP.
    // OK_FLG is reset as well, so a dialog shown again does not report an earlier choice.
    BitBtn3Click();
    OK_FLG = false;
    ShellServices::FORM_POSITION_CHK(this);
    // The zero timer fires once control is back in the event loop, by then inside exec(), so a
    // message from search() opens over a visible dialog. The test inside covers a dialog closed or
    // a field emptied before that.
    if (!carried_.isEmpty()) {
        E_ZIP->setText(ZipUpdate::normaliseCode(carried_));
        // Once the dialog runs: its hits are listed (even one), so that the user confirms the choice.
        QTimer::singleShot(0, this, [this] {
            if (isVisible() && !E_ZIP->text().isEmpty())
                search(false);
        });
    }
}

void TF_zip::carry(const QString& typed)
{
    carried_ = typed.trimmed();
}

// accept() and reject() both end here, so the user's column layout is stored whether or not a row
// was chosen.
void TF_zip::done(int result)
{
    RxDBGrid1->storeLayout(shell_.settings(), kFormName);
    QDialog::done(result);
}

void TF_zip::BitBtn3Click()
{
    if (ClientDataSet* ds = zipDataSet())
        ds->close();
    Panel0->setText(QStringLiteral("0件"));
    E_ZIP->clear();
    CB_KEN->setEditText(QString());
    CB_SITYOSON->setEditText(QString());
    E_AZA->clear();
    E_ZIP->setFocus(Qt::OtherFocusReason);
}

void TF_zip::BitBtn1Click()
{
    search(true);
}

// The dictionary is checked only after a search found nothing. If the check itself fails, empty
// stays false and the user gets the plain message, with the cause in the log.
void TF_zip::sayNothingFound()
{
    bool empty = false;
    try {
        empty = ZipUpdate::dictionaryEmpty(DM_db_m->zipConnection());
    } catch (const sql::DbError& e) {
        qWarning() << "postal dictionary not readable:" << e.message();
    }
    Msg::info(empty ? kEmptyDictionary : QStringLiteral("ありません"), this);
}

// Normalises the code, refuses an empty set of conditions, then tests each text before the
// statement is built. Outcomes leave by separate returns: failure, no rows, a single row taken at
// once, or a list to pick from. BitBtn1Click() passes true; the carried code passes false, so that
// one hit is still shown.
void TF_zip::search(bool chooseSingle)
{
    E_ZIP->setText(ZipUpdate::normaliseCode(E_ZIP->text()));
    const QString zip = E_ZIP->text();
    const QString ken = CB_KEN->currentText();
    const QString city = CB_SITYOSON->currentText();
    const QString town = E_AZA->text();
    if (zip.isEmpty() && ken.isEmpty() && city.isEmpty() && town.isEmpty()) {
        Msg::info(QStringLiteral("検索条件を指定してください"), this);
        return;
    }
    ClientDataSet* ds = zipDataSet();
    if (!ds)
        return;
    // Every condition is a substring match in which the typed "%" and "_" match themselves; the text
    // only ever travels as a parameter. A character the database cannot store is refused by name,
    // and no rows or count of the previous search stay behind.
    const ListSearch search{.terms = {{.columns = {QStringLiteral("ZIPCODE")}, .text = zip},
                                      {.columns = {QStringLiteral("TODOUHUKEN")}, .text = ken},
                                      {.columns = {QStringLiteral("SIKUTYOUSON")}, .text = city},
                                      {.columns = {QStringLiteral("TYOUIKI")}, .text = town}}};
    const std::pair<QString, QWidget*> fields[] = {{zip, E_ZIP}, {ken, CB_KEN}, {city, CB_SITYOSON}, {town, E_AZA}};
    for (const auto& [text, widget] : fields) {
        if (const std::optional<QString> refused = SearchText::refusal(text)) {
            ds->close();
            Panel0->setText(QStringLiteral("0件"));
            Msg::warn(*refused, widget, this);
            return;
        }
    }
    Screen::BusyCursor wait;
    RxDBGrid1->setUpdatesEnabled(false);
    ds->close();
    const ListStatement statement = MasterTable{.table = QStringLiteral("T_ZIP")}.searchStatement(search);
    ds->setCommandText(statement.text);
    ds->clearParams();
    for (auto it = statement.params.cbegin(); it != statement.params.cend(); ++it)
        ds->setParam(it.key(), it.value());

    const std::optional<QString> failure = openWithReconnect();
    RxDBGrid1->setUpdatesEnabled(true);
    // The count of a previous search never stays beside a failed or empty one.
    if (failure || ds->isEmpty())
        Panel0->setText(QStringLiteral("0件"));
    if (failure) {
        wait.restore();
        Msg::error(*failure, this);
        return;
    }
    if (ds->isEmpty()) {
        wait.restore();
        sayNothingFound();
        return;
    }
    if (chooseSingle && ds->recordCount() == 1) {
        wait.restore();
        choose();
        return;
    }
    Panel0->setText(QString::number(ds->recordCount()) + QStringLiteral("件"));
    RxDBGrid1->setFocus(Qt::OtherFocusReason);
    RxDBGrid1->setVerticalScrollBarPolicy(ds->recordCount() > 1 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

// A DbError or SqlLogicError in the first attempt, whether from zipConnection() or open(), is only
// logged. SQLC_ZIP is then dropped, half a second passes with the calling thread blocked, and it
// is connected anew. The message of a second failure goes back to search() for display.
std::optional<QString> TF_zip::openWithReconnect()
{
    ClientDataSet* ds = zipDataSet();
    QString failure;
    try {
        DM_db_m->zipConnection();
        ds->open();
        return std::nullopt;
    } catch (const sql::DbError& e) {
        qWarning() << "postal search failed, reconnecting:" << e.operation() << e.message();
    } catch (const sql::SqlLogicError& e) {
        qWarning() << "postal search failed, reconnecting:" << e.what();
    }
    // The postal-code connection may have been lost: connect it once more and try again.
    try {
        DM_db_m->SQLC_ZIP.disconnect();
    } catch (const sql::DbError& e) {
        qWarning() << "postal-code connection dropped with an error:" << e.message();
    }
    QThread::msleep(500);
    try {
        DM_db_m->SQLC_ZIP.connect();
        ds->open();
        return std::nullopt;
    } catch (const sql::DbError& e) {
        qWarning() << "postal search failed again:" << e.operation() << e.message() << e.sqlText();
        failure = e.message();
    } catch (const sql::SqlLogicError& e) {
        qWarning() << "postal search failed again:" << e.what();
        failure = QString::fromUtf8(e.what());
    }
    return failure;
}

// Reached from a double-click, Enter in the grid or a single hit. With a closed or empty dataset
// there is no row to take, so the dialog stays open. OK_FLG is set before accept(), since pick()
// goes by the flag and not by the result of exec().
void TF_zip::choose()
{
    ClientDataSet* ds = zipDataSet();
    if (!ds || !ds->isActive() || ds->isEmpty())
        return;
    OK_FLG = true;
    accept();
}

// Keys with Ctrl, Alt or Shift pass through, so shortcuts and Shift+Tab keep working. In the grid
// just Enter is taken, which leaves Up and Down to move between rows; elsewhere they move the
// focus.
bool TF_zip::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* k = static_cast<QKeyEvent*>(event);
    if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier))
        return QDialog::eventFilter(watched, event);
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    if (watched == RxDBGrid1) {
        if (enter) {
            choose();
            return true;
        }
        return QDialog::eventFilter(watched, event);
    }
    // Enter moves on from every condition and button outside the list, a typed 〒 too (the search
    // runs by its button: Space, its letter or a click).
    if (enter) {
        focusNextChild();
        return true;
    }
    if (k->key() == Qt::Key_Down) {
        focusNextChild();
        return true;
    }
    if (k->key() == Qt::Key_Up) {
        focusPreviousChild();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TF_zip::hyphenateAsTyped(QLineEdit* edit)
{
    // textEdited fires for the user's typing and not for setText(), so the correction below does
    // not call this again. Text that already has a hyphen is left as it is.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        const QString code = ZipUpdate::normaliseCode(text);
        if (text.contains(QLatin1Char('-')) || !code.contains(QLatin1Char('-')))
            return;
        // The caret stays behind the digit it was behind.
        const int pos = edit->cursorPosition();
        edit->setText(code);
        // For "3500902" with the caret at 7, the code becomes "350-0902" and the caret goes to 8.
        // A caret at 3 or before stays put, because the hyphen is inserted after the third digit.
        edit->setCursorPosition(pos > 3 ? pos + 1 : pos);
    });
}

void TF_zip::attachZipField(QLineEdit* field, std::function<void()> search)
{
    hyphenateAsTyped(field);
    new ZipFieldHook(field, std::move(search));
}

std::optional<QString> TF_zip::pick(ShellServices& shell, QWidget* owner, const QString& typed)
{
    TF_zip dlg(shell, owner);
    dlg.carry(typed);
    dlg.exec();
    if (owner)
        owner->update();
    if (!dlg.OK_FLG)
        return std::nullopt;
    // Read while dlg still exists: the return value is made before the destructor of dlg closes
    // the dataset. OK_FLG implies that choose() saw a dataset with rows, so the pointer is not
    // null.
    return zipDataSet()->fieldByName(QStringLiteral("ZIPCODE")).asString();
}
