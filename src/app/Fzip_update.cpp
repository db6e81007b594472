/*
 * Leads the user through four steps: open the download page, unpack the file, choose the CSV,
 * import it. Each button triggers a QAction whose Execute method does the work, so a shortcut and
 * a click take the same path. The two text boxes hold the state the steps share: the address comes
 * from the settings when the window is built, and the CSV path is read when the import starts.
 * A_EXECExecute checks its input, hands the path to ZipUpdate::run and turns the returned status
 * into a message. Opening a page and choosing a file go through replaceable functions.
 */
#include "Fzip_update.h"

#include <controls/MessageBox.h>
#include <controls/ProgressRun.h>
#include <controls/ScreenContext.h>
#include <controls/ShellServices.h>
#include <data/DMdb_m.h>
#include <data/ZipUpdate.h>
#include <platform/Settings.h>

#include <QAction>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindowStateChangeEvent>

using namespace Qt::StringLiterals;

TF_zip_update* F_zip_update = nullptr;

const QString& TF_zip_update::defaultUrl()
{
    static const QString url = u"https://www.post.japanpost.jp/zipcode/dl/kogaki-zip.html"_s;
    return url;
}

bool TF_zip_update::isWebAddress(const QString& text)
{
    // Strict parsing refuses malformed text instead of repairing it. A bare host name has no
    // scheme and fails, as does a file: address; http: with nothing for a host fails on the last
    // test. Blanks around the text are ignored.
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http"_s || scheme == u"https"_s) && !url.host().isEmpty();
}

std::function<bool(const QUrl&)>& TF_zip_update::openUrl()
{
    // The caller gets a reference to this one static function, so an assignment replaces it for
    // the whole program until the next one. It must not be left empty: calling an empty
    // std::function throws.
    static std::function<bool(const QUrl&)> open = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return open;
}

std::function<QString(QWidget*, const QString&)>& TF_zip_update::chooseFile()
{
    // Returns an empty string when the user cancels; a replacement has to do the same, since
    // A_CSV_OPENExecute takes that as "no choice".
    static std::function<QString(QWidget*, const QString&)> choose = [](QWidget* parent, const QString& folder) {
        return QFileDialog::getOpenFileName(parent, u"ファイルを開く"_s, folder, u"CSVファイル (*.csv)"_s);
    };
    return choose;
}

TF_zip_update::TF_zip_update(QWidget* parent) : QDialog(parent), ScreenBase(this, u"Fzip_update"_s)
{
    setObjectName(u"F_zip_update"_s);
    setWindowTitle(u"郵便番号辞書更新"_s);
    // Closing deletes the object, so it has to be created with new, and pointers to it are dead
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    // The actions come before createControls, which copies their texts to the buttons and connects
    // to them.
    A_URL_OPEN = addAction(u"A_URL_OPEN"_s, u"ダウンロードページを開く(&U)"_s, QKeySequence(), &TF_zip_update::A_URL_OPENExecute);
    A_URL_SAVE = addAction(u"A_URL_SAVE"_s, u"URL保存(&S)"_s, QKeySequence(), &TF_zip_update::A_URL_SAVEExecute);
    A_CSV_OPEN = addAction(u"A_CSV_OPEN"_s, QString(), Qt::Key_F4, &TF_zip_update::A_CSV_OPENExecute);
    A_EXEC = addAction(u"A_EXEC"_s, u"郵便番号データの更新を実行する(&E)"_s, QKeySequence(), &TF_zip_update::A_EXECExecute);
    createControls();
    layoutControls();
    setMinimumSize(417, 416);
    resize(520, 416);
    useFocusColour();
    useEnterNavigation();

    const QString saved = ProgramSettings::readZIPURL();
    // With no saved address the box starts with the default one; it is not written to the settings
    // until the user saves.
    E_URL->setText(saved.isEmpty() ? defaultUrl() : saved);
    // Has to follow createControls, since it clears the tooltips set there. A control added later
    // would keep its own.
    if (!ScreenContext::settings().ShowHint) {
        for (QWidget* w : findChildren<QWidget*>())
            w->setToolTip(QString());
    }
}

TF_zip_update::~TF_zip_update() = default;

void TF_zip_update::createControls()
{
    E_URL = new QLineEdit(this);
    E_URL->setObjectName(u"E_URL"_s);
    E_URL->setToolTip(u"ダウンロードページのURLを入力します。"_s);
    ShellServices::setImeMode(E_URL, imClose);
    B_URL_OPEN = new QPushButton(A_URL_OPEN->text(), this);
    B_URL_OPEN->setObjectName(u"B_URL_OPEN"_s);
    connect(B_URL_OPEN, &QPushButton::clicked, A_URL_OPEN, &QAction::trigger);
    B_URL_SAVE = new QPushButton(A_URL_SAVE->text(), this);
    B_URL_SAVE->setObjectName(u"B_URL_SAVE"_s);
    B_URL_SAVE->setToolTip(u"入力したURLを保存します。"_s);
    connect(B_URL_SAVE, &QPushButton::clicked, A_URL_SAVE, &QAction::trigger);

    E_CSV_PATH = new QLineEdit(this);
    E_CSV_PATH->setObjectName(u"E_CSV_PATH"_s);
    E_CSV_PATH->setToolTip(u"解凍したCSVファイルを選択します。"_s);
    ShellServices::setImeMode(E_CSV_PATH, imClose);
    B_CSV_PATH = new QToolButton(this);
    B_CSV_PATH->setObjectName(u"B_CSV_PATH"_s);
    B_CSV_PATH->setText(u"…"_s);
    B_CSV_PATH->setToolTip(E_CSV_PATH->toolTip());
    // Clicking the button leaves the focus where it was, and Tab passes over it; F4 reaches the
    // same action from the keyboard.
    B_CSV_PATH->setFocusPolicy(Qt::NoFocus);
    connect(B_CSV_PATH, &QToolButton::clicked, A_CSV_OPEN, &QAction::trigger);

    B_EXEC = new QPushButton(A_EXEC->text(), this);
    B_EXEC->setObjectName(u"B_EXEC"_s);
    connect(B_EXEC, &QPushButton::clicked, A_EXEC, &QAction::trigger);
    // In a dialog push buttons are auto-default, so Enter in a text box could press one of them
    // and, for instance, start the import.
    for (QPushButton* b : {B_URL_OPEN, B_URL_SAVE, B_EXEC})
        b->setAutoDefault(false);
}

void TF_zip_update::layoutControls()
{
    // Makes the caption bar of a step; the object name is the only thing that tells the four bars
    // apart in code.
    auto step = [this](const QString& caption, const char* name) {
        auto* p = new GradientPanel(caption, this);
        p->setObjectName(QString::fromLatin1(name));
        p->setMinimumHeight(24);
        return p;
    };
    auto text = [this](const QString& s) {
        auto* l = new QLabel(s, this);
        l->setWordWrap(true);
        return l;
    };

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(12, 12, 12, 12);
    root->setSpacing(6);

    root->addWidget(step(u"①　郵便番号データのダウンロード"_s, "LMDSimplePanel1"));
    root->addWidget(text(u"全国一括のCSVデータ（差分ではないもの）をダウンロードして下さい。"_s));
    root->addWidget(text(u"郵便番号データダウンロードページ："_s));
    root->addWidget(E_URL);
    auto* urlButtons = new QHBoxLayout;
    urlButtons->addStretch();
    urlButtons->addWidget(B_URL_OPEN);
    urlButtons->addWidget(B_URL_SAVE);
    root->addLayout(urlButtons);
    root->addSpacing(8);

    root->addWidget(step(u"②　ダウンロードしたデータの解凍"_s, "LMDSimplePanel2"));
    root->addWidget(text(u"解凍ソフトでダウンロードしたデータを解凍してください。"_s));
    root->addSpacing(8);

    root->addWidget(step(u"③　解凍したCSVデータの選択"_s, "LMDSimplePanel3"));
    root->addWidget(text(u"解凍した郵便番号CSVデータ："_s));
    auto* path = new QHBoxLayout;
    path->setSpacing(2);
    path->addWidget(E_CSV_PATH, 1);
    path->addWidget(B_CSV_PATH);
    root->addLayout(path);
    root->addSpacing(8);

    root->addWidget(step(u"④　CSVデータの読み込み"_s, "LMDSimplePanel4"));
    auto* exec = new QHBoxLayout;
    exec->addStretch();
    exec->addWidget(B_EXEC);
    exec->addStretch();
    root->addLayout(exec);
    // Takes up the spare height when the window is enlarged, so the steps stay together at the
    // top.
    root->addStretch();
}

void TF_zip_update::A_URL_OPENExecute()
{
    const QString text = E_URL->text().trimmed();
    // Only a web page goes to the shell: a file, a program or another scheme typed here does not run.
    if (!isWebAddress(text)) {
        Msg::warn(u"http:// または https:// で始まるアドレスを入力してください。"_s, E_URL, this);
        return;
    }
    openUrl()(QUrl(text, QUrl::StrictMode));
}

void TF_zip_update::A_URL_SAVEExecute()
{
    // Stores the text as typed. The test for a web address belongs to opening, so a saved address
    // goes through it each time it is used.
    ProgramSettings::writeZIPURL(E_URL->text());
    Msg::info(u"URLを保存しました。"_s, this);
}

void TF_zip_update::A_CSV_OPENExecute()
{
    const QString current = E_CSV_PATH->text().trimmed();
    // The dialog starts in the folder of the path already entered, or in the documents folder if
    // the box is empty. A relative path is resolved against the current directory.
    const QString folder = current.isEmpty() ? ShellServices::GetMyDocFolderPath() : QFileInfo(current).absolutePath();
    const QString file = chooseFile()(this, folder);
    if (!file.isEmpty())
        E_CSV_PATH->setText(file);
}

void TF_zip_update::A_EXECExecute()
{
    const QString path = E_CSV_PATH->text().trimmed();
    if (path.isEmpty()) {
        Msg::warn(u"読込むCSVファイルを指定してください。"_s, E_CSV_PATH, this);
        return;
    }
    // The import needs a transaction of its own on this connection, so it does not start inside
    // one that is already open. DM_db_m has to exist by now.
    if (DM_db_m->SQLC_ZIP.inTransaction()) {
        Msg::error(u"トランザクションエラーが発生しました。"_s, this);
        return;
    }
    // False for a folder as well as for a missing file, so neither reaches the import.
    if (!QFileInfo(path).isFile()) {
        Msg::error(u"CSVファイルを読込むことができません。"_s, this);
        return;
    }
    // Declared outside the block because the result outlives the guards. They end at the closing
    // brace in reverse order, progress first, so the messages below appear after the busy cursor
    // and the disabled windows are over.
    ZipUpdate::Result r;
    {
        Screen::BusyCursor busy;
        Screen::DisabledWhile off({this, ScreenContext::mainWindow()});
        ProgressRun progress(this, u"データ更新中..."_s);
        r = ZipUpdate::run(*DM_db_m, path, &progress);
    }
    using Status = ZipUpdate::Result::Status;
    switch (r.status) {
    case Status::Done:
        Msg::info(u"データ読み込みが完了しました。"_s, this);
        break;
    case Status::Cancelled:
        break;  // rolled back: the old dictionary stays
    // The run may find the connection busy itself; the user sees the same text as for the check
    // above.
    case Status::Busy:
        Msg::error(u"トランザクションエラーが発生しました。"_s, this);
        break;
    case Status::Unreadable:
        Msg::error(path + u"を読み込めません。"_s, this);
        break;
    // The number is filled in before the detail, so a percent sign in the detail is not taken for
    // a placeholder.
    case Status::BadLine:
        // The line that stopped the run, so that the file can be looked at; the old rows are kept.
        Msg::error(u"エラーが発生しました。\r\n\r\n%1行目：　%2"_s.arg(r.line).arg(r.detail), this);
        break;
    // A line number above 0 names the line, for example 120行目; with 0 the failure belongs to no
    // line and the general text is used.
    case Status::Failed:
        // The server's text goes to the debug output; the user learns which line it refused.
        Msg::error(r.line > 0 ? u"エラーが発生しました。\r\n\r\n%1行目のデータを登録できません。"_s.arg(r.line)
                              : u"エラーが発生しました。"_s,
                   this);
        break;
    }
}

void TF_zip_update::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // Minimising the window minimises the program, as the main window's tool windows do.
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized)) {
        // Without another main window this one simply stays minimised.
        if (QWidget* main = ScreenContext::mainWindow(); main && main != this) {
            // Clearing the flag raises a second state change that comes back into this method; the
            // flag is gone by then, so it does not recurse. It also keeps this window from being
            // left minimised once the main window is restored.
            setWindowState(windowState() & ~Qt::WindowMinimized);
            main->showMinimized();
        }
    }
}
