/*
 * Links the columns of a text file to the fields of one kind of record and starts their import.
 * The working state sits in DM_db_import: openFile loads the file, has its columns read into
 * CDS_IMPORT_COLUMN, which the grid shows, and has them linked automatically. The user corrects
 * the links through the picker, and A_COMMITExecute runs IMPORT. ImportKubun must be set between
 * construction and the show, as run does, because the title, the linking and the import all read
 * it.
 */
#include "Fimport.h"

#include "Fcolumn_list.h"

#include <controls/MessageBox.h>
#include <controls/MultiTitleRxDBGrid.h>
#include <controls/ProgressRun.h>
#include <controls/ScreenContext.h>
#include <controls/ShellServices.h>
#include <data/DMdb_import.h>
#include <platform/Colors.h>
#include <platform/CsvReader.h>
#include <platform/Settings.h>

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TF_import* F_import = nullptr;

namespace {

const QString kGroup = u"F_import"_s;

}  // namespace

// Returns a reference to the stored function, so assigning to it replaces the file dialog for
// every later call, for example with a function that returns a fixed path. An empty string means
// that no file was chosen.
std::function<QString(QWidget*, const QString&, const QString&)>& TF_import::chooseFile()
{
    static std::function<QString(QWidget*, const QString&, const QString&)> choose =
        [](QWidget* parent, const QString& folder, const QString& fileName) {
            const QString start = fileName.isEmpty() ? folder : QDir(folder).filePath(fileName);
            return QFileDialog::getOpenFileName(parent, u"ファイルを開く"_s, start,
                                                u"テキストファイル (*.csv *.txt);;すべてのファイル (*.*)"_s);
        };
    return choose;
}

TF_import::TF_import(QWidget* parent) : QDialog(parent), ScreenBase(this, kGroup)
{
    setObjectName(kGroup);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    // The actions come before createControls, which reads their texts and connects buttons and the
    // popup menu to them.
    A_COMMIT = addAction(u"A_COMMIT"_s, u"OK"_s, QKeySequence(), &TF_import::A_COMMITExecute);
    A_CLOSE = addAction(u"A_CLOSE"_s, u"キャンセル"_s, Qt::Key_F12, &TF_import::A_CLOSEExecute);
    A_LIST = addAction(u"A_LIST"_s, QString(), Qt::Key_F4, &TF_import::A_LISTExecute);
    A_FILE_OPEN = addAction(u"A_FILE_OPEN"_s, QString(), QKeySequence(), &TF_import::A_FILE_OPENExecute);
    A_RE_LIST = addAction(u"A_RE_LIST"_s, u"関連付け(&R)"_s, QKeySequence(), &TF_import::A_RE_LISTExecute);
    A_RE_CLEAR = addAction(u"A_RE_CLEAR"_s, u"解除(&C)"_s, QKeySequence(), &TF_import::A_RE_CLEARExecute);
    createControls();
    layoutControls();
    useFocusColour();
    useEnterNavigation();
    setMinimumSize(407, 400);

    const auto s = settings();
    // Only a stored DATA selects the data option; a missing or different value falls to the title
    // option. setChecked does not emit clicked, so no column reading starts here.
    RB_DATA->setChecked(s->value(u"TITLE"_s).toString() == u"DATA"_s);
    RB_TITLE->setChecked(!RB_DATA->isChecked());
    const auto width = Settings::readInteger(*s, u"Width"_s);
    const auto height = Settings::readInteger(*s, u"Height"_s);
    // A missing, zero or negative size becomes 460, and the result is raised to the minimum: a
    // stored 300 by 900 opens as 407 by 900.
    resize(QSize(width && *width > 0 ? *width : 460, height && *height > 0 ? *height : 460).expandedTo(minimumSize()));
    RxDBGrid1->restoreLayout(ScreenContext::settings(), kGroup);
    RxDBGrid1->applySettings(ScreenContext::settings());
}

TF_import::~TF_import()
{
    const auto s = settings();
    Screen::writePlace(*s, QString(), this);
    // The grid is a child widget and is deleted only after this body, in the base destructors, so
    // it is detached from the module's dataset before the file is closed.
    RxDBGrid1->setDataSet(nullptr);
    DM_db_import->FILE_CLOSE();
}

void TF_import::createControls()
{
    E_FILE = new QLineEdit(this);
    E_FILE->setObjectName(u"E_FILE"_s);
    E_FILE->setToolTip(u"読み込むテキストファイルを選択します。"_s);
    ShellServices::setImeMode(E_FILE, imClose);
    B_FILE = new QToolButton(this);
    B_FILE->setObjectName(u"B_FILE"_s);
    B_FILE->setText(u"…"_s);
    B_FILE->setToolTip(E_FILE->toolTip());
    B_FILE->setFocusPolicy(Qt::NoFocus);
    connect(B_FILE, &QToolButton::clicked, A_FILE_OPEN, &QAction::trigger);

    GroupBox1 = new QGroupBox(u" テキストファイルの先頭行 "_s, this);
    GroupBox1->setObjectName(u"GroupBox1"_s);
    RB_TITLE = new QRadioButton(u"タイトル(&T)"_s, GroupBox1);
    RB_TITLE->setObjectName(u"RB_TITLE"_s);
    RB_TITLE->setToolTip(u"テキストファイルの先頭行がタイトルの場合選択します。"_s);
    RB_DATA = new QRadioButton(u"データ(&V)"_s, GroupBox1);
    RB_DATA->setObjectName(u"RB_DATA"_s);
    RB_DATA->setToolTip(u"テキストファイルの先頭行がデータの場合選択します。"_s);
    // A click on either reads the columns again, unlinked.
    for (QRadioButton* rb : {RB_TITLE, RB_DATA})
        connect(rb, &QRadioButton::clicked, this, [this] { guard([this] { A_CSV_CHKExecute(); }); });

    L_REC_COUNT = new QLabel(this);
    L_REC_COUNT->setObjectName(u"L_REC_COUNT"_s);
    L_REC_COUNT->setMinimumWidth(80);

    RxDBGrid1 = new TMultiTitleRxDBGrid(this);
    RxDBGrid1->setObjectName(u"RxDBGrid1"_s);
    RxDBGrid1->setToolTip(u"DELキーで関連付けを解除します。右クリックでメニューを表示します。"_s);
    RxDBGrid1->setColumns({{.fieldName = u"CSV_STR"_s, .caption = u"テキストファイルの項目"_s, .width = 180},
                           {.fieldName = u"COL_CAPTION"_s, .caption = u"VELNAの項目"_s, .width = 180}});
    RxDBGrid1->setDataSet(DM_db_import->CDS_IMPORT_COLUMN);
    RxDBGrid1->setRowSelect(true);
    RxDBGrid1->setListPainting(true);
    RxDBGrid1->setRowColours(TMultiTitleRxDBGrid::RowColours::Window);
    // Cells are not edited in place; links change through the actions, which go through
    // DM_db_import.
    RxDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    RxDBGrid1->setTitleSort(false);
    // Rows not linked yet stand out in the grid colour.
    RxDBGrid1->addCellStyle([this](int row, const GridColumn&, GridCellStyle& style) {
        if (style.selected)
            return;
        ClientDataSet* map = DM_db_import->CDS_IMPORT_COLUMN;
        // COL_ID holds the link: a row counts as linked when its cell has a valid value. If the
        // dataset has no such field, the row is painted as not linked instead of a null pointer
        // being used.
        const Field* colId = map->field(u"COL_ID"_s);
        const bool linked = colId && map->cellValue(row, colId->index()).isValid();
        style.background = linked ? palette().color(QPalette::Base) : Colors::toQColor(RxDBGrid1->GridColor, palette());
    });
    // Both objects need the filter, because key presses reach the grid itself while mouse events
    // reach its viewport.
    RxDBGrid1->installEventFilter(this);
    RxDBGrid1->viewport()->installEventFilter(this);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(u"PopupMenu1"_s);
    PopupMenu1->addAction(A_RE_LIST);
    PopupMenu1->addAction(A_RE_CLEAR);
    RxDBGrid1->PopupMenu = PopupMenu1;

    Button1 = new QPushButton(A_COMMIT->text(), this);
    Button1->setObjectName(u"Button1"_s);
    connect(Button1, &QPushButton::clicked, A_COMMIT, &QAction::trigger);
    Button2 = new QPushButton(A_CLOSE->text(), this);
    Button2->setObjectName(u"Button2"_s);
    connect(Button2, &QPushButton::clicked, A_CLOSE, &QAction::trigger);
    // Stops Enter from pressing OK or cancel by itself while another control, such as the file
    // field, has the focus.
    for (QPushButton* b : {Button1, Button2}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(88);
    }
}

void TF_import::layoutControls()
{
    auto* file = new QHBoxLayout;
    file->setSpacing(2);
    auto* fileLabel = new QLabel(u"テキストファイル(&F)："_s, this);
    fileLabel->setBuddy(E_FILE);
    file->addWidget(fileLabel);
    file->addWidget(E_FILE, 1);
    file->addWidget(B_FILE);

    auto* head = new QHBoxLayout(GroupBox1);
    head->addWidget(RB_TITLE);
    head->addWidget(RB_DATA);
    head->addStretch();

    auto* count = new QHBoxLayout;
    count->addWidget(new QLabel(u"データ数："_s, this));
    count->addWidget(L_REC_COUNT);
    count->addStretch();

    auto* mapLabel = new QLabel(u"項目の関連付け(&I)："_s, this);
    mapLabel->setBuddy(RxDBGrid1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(12, 12, 12, 12);
    root->setSpacing(6);
    root->addLayout(file);
    root->addWidget(GroupBox1);
    root->addLayout(count);
    root->addWidget(mapLabel);
    root->addWidget(RxDBGrid1, 1);
    root->addLayout(buttons);

    setTabOrder(E_FILE, RB_TITLE);
    setTabOrder(RB_TITLE, RB_DATA);
    setTabOrder(RB_DATA, RxDBGrid1);
    setTabOrder(RxDBGrid1, Button1);
    setTabOrder(Button1, Button2);
}

void TF_import::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Set at the show because ImportKubun is still empty in the constructor.
    setWindowTitle(ImportKubun + u"のインポート"_s);
    COMMIT_FLG = false;
    if (!ScreenContext::settings().ShowHint) {
        for (QWidget* w : findChildren<QWidget*>())
            w->setToolTip(QString());
    }
    // Fitting is only for a grid without a saved layout; otherwise it would override the widths
    // the user left.
    if (!RxDBGrid1->layoutRestored())
        RxDBGrid1->fitColumnWithoutLayout(u"COL_CAPTION"_s);
    Screen::centreOnMainWindow(this);
    E_FILE->setFocus(Qt::OtherFocusReason);
}

bool TF_import::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == RxDBGrid1 && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        // The keypad modifier is not in this mask, so Enter on the numeric keypad counts as plain
        // too.
        const bool plain = !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier));
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && plain) {
            A_RE_LIST->trigger();
            // Returning true ends the event here, so neither the grid nor the dialog handles the
            // key a second time.
            return true;
        }
        if (k->key() == Qt::Key_Delete && plain) {
            A_RE_CLEAR->trigger();
            return true;
        }
    } else if (watched == RxDBGrid1->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        // The position is not examined, so a double-click in the empty area below the rows
        // triggers the action as well; A_RE_LISTExecute itself returns when there are no rows.
        A_RE_LIST->trigger();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TF_import::A_LISTExecute()
{
    if (focusWidget() == E_FILE)
        A_FILE_OPENExecute();
}

void TF_import::A_FILE_OPENExecute()
{
    const auto s = settings();
    QString folder = s->value(u"InitialDir"_s).toString();
    // On a first run no folder is stored, and the user's documents folder is used.
    if (folder.isEmpty())
        folder = ShellServices::GetMyDocFolderPath();
    const QString path = chooseFile()(this, folder, s->value(u"FileName"_s).toString());
    // Redraws at once the area the closed file dialog had covered, since reading the file may keep
    // the event loop from painting for a while.
    repaint();
    if (!path.isEmpty())
        openFile(path);
}

// Returns true when the file yielded at least one column, whether or not any column was linked.
// Errors have been shown by then, so a caller need not report them again.
bool TF_import::openFile(const QString& path)
{
    E_FILE->setText(QDir::toNativeSeparators(path));
    QString reason;
    if (!DM_db_import->FILE_OPEN(path, &reason)) {
        // The file the user chose could not be read: nothing of an earlier file stays to be imported.
        clearColumns();
        Msg::error(u"%1 を読み込めません。\r\n\r\n%2"_s.arg(QFileInfo(path).fileName(), reason), this);
        return false;
    }
    // The columns have to be read before they can be linked. A_CSV_CHKExecute returns nothing and
    // shows its own error, so success is judged below by the number of rows.
    A_CSV_CHKExecute();
    A_AUTO_MATTINGExecute();
    return DM_db_import->CDS_IMPORT_COLUMN->recordCount() > 0;
}

void TF_import::clearColumns()
{
    L_REC_COUNT->clear();
    DM_db_import->FILE_CLOSE();
}

void TF_import::A_CSV_CHKExecute()
{
    // Cleared first, so that neither the early return nor a reading error leaves the count of an
    // earlier file on screen.
    L_REC_COUNT->clear();
    // The title and data options can be clicked before a file has been chosen; there is nothing to
    // read then.
    if (!DM_db_import->hasFile())
        return;
    Screen::BusyCursor busy;
    try {
        // True means that the first line holds titles, false that it is already data, which is why
        // a change of the option needs a new reading.
        DM_db_import->CSV_CHK(RB_TITLE->isChecked());
    } catch (const CsvError& e) {
        // Not a Shift-JIS CSV file: it shows no columns, so nothing of it can be imported.
        DM_db_import->FILE_CLOSE();
        Msg::error(TDM_db_import::csvErrorMessage(e), this);
        return;
    }
    A_DISP_REC_COUNTExecute();
}

void TF_import::A_DISP_REC_COUNTExecute()
{
    // The Japanese locale groups the digits whatever the system setting is: 12345 is shown as
    // 12,345.
    L_REC_COUNT->setText(QLocale(QLocale::Japanese, QLocale::Japan).toString(DM_db_import->RecCount()));
}

void TF_import::A_AUTO_MATTINGExecute()
{
    DM_db_import->AUTO_MATTING(ImportKubun);
}

void TF_import::A_RE_LISTExecute()
{
    ClientDataSet* map = DM_db_import->CDS_IMPORT_COLUMN;
    if (!map->isActive() || map->isEmpty())
        return;
    TF_column_list picker(this, ImportKubun);
    picker.exec();
    repaint();
    // RE_LIST runs while the picker still exists, because it takes the chosen field from the list
    // the picker has open. Leaving the picker without a choice keeps the present link.
    if (picker.SELECT_FLG)
        DM_db_import->RE_LIST();
}

void TF_import::A_RE_CLEARExecute()
{
    DM_db_import->RE_CLEAR();
}

// Checks the steps in the order the user takes them, so the message names the first one missing: a
// file, then any link, then the link of the code. A map that is closed or empty ends the command
// without a message.
void TF_import::A_COMMITExecute()
{
    if (!DM_db_import->hasFile()) {
        Msg::warn(u"読み込むテキストファイルを選択してください。"_s, E_FILE, this);
        return;
    }
    ClientDataSet* map = DM_db_import->CDS_IMPORT_COLUMN;
    if (!map->isActive() || map->isEmpty())
        return;
    if (!DM_db_import->hasLinks()) {
        Msg::warn(u"読込む項目の関連付けを行ってください。"_s, RxDBGrid1, this);
        return;
    }
    if (!DM_db_import->codeLinked(ImportKubun)) {
        Msg::warn(u"CodeNoの関連付けを行ってください。"_s, RxDBGrid1, this);
        return;
    }
    // Lives longer than the block, whose guards end in reverse order before the switch: the
    // progress run first, then the disabling of the dialog, then the busy cursor.
    TDM_db_import::Result r;
    {
        Screen::BusyCursor busy;
        Screen::DisabledWhile off({this});
        ProgressRun progress(this, u"インポート中"_s);
        r = DM_db_import->IMPORT(ImportKubun, &progress);
    }
    using Status = TDM_db_import::Result::Status;
    switch (r.status) {
    case Status::Done: {
        COMMIT_FLG = true;
        const QFileInfo file(DM_db_import->fileName());
        // The file name, folder and first-line option are stored only after a successful import.
        // The next dialog reads TITLE in its constructor and the other two in A_FILE_OPENExecute.
        const auto s = settings();
        s->setValue(u"FileName"_s, file.fileName());
        s->setValue(u"InitialDir"_s, file.absolutePath());
        s->setValue(u"TITLE"_s, RB_TITLE->isChecked() ? u"TITLE"_s : u"DATA"_s);
        accept();
        break;
    }
    case Status::LineFailed:
        // The underlying reason is optional and comes before the message about the line; the
        // dialog stays open with its links.
        if (!r.reason.isEmpty())
            Msg::plain(r.reason, this);
        Msg::error(r.lineMessage, this);
        break;
    // IMPORT can report the same three conditions that were checked before the run, so these cases
    // repeat the same texts and focus targets.
    case Status::NoFile:
        Msg::warn(u"読み込むテキストファイルを選択してください。"_s, E_FILE, this);
        break;
    case Status::NothingLinked:
        Msg::warn(u"読込む項目の関連付けを行ってください。"_s, RxDBGrid1, this);
        break;
    case Status::CodeNotLinked:
        Msg::warn(u"CodeNoの関連付けを行ってください。"_s, RxDBGrid1, this);
        break;
    case Status::Cancelled:
    case Status::Busy:
        break;  // rolled back, or nothing started; the links stay for another run
    }
}

void TF_import::A_CLOSEExecute()
{
    COMMIT_FLG = false;
    reject();
}

// The flag is read after exec, while the dialog still exists. showEvent clears it, so leaving by
// the close box returns false just as cancel does.
bool TF_import::run(QWidget* parent, const QString& kind)
{
    TF_import dialog(parent);
    dialog.ImportKubun = kind;
    dialog.exec();
    return dialog.COMMIT_FLG;
}
