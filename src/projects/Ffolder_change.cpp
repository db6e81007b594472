/*
 * Shows a folder tree and hands the user's pick back through SEL_FLG and SEL_KEY. KUBUN,
 * K_FOLDER_ID and ROW_COUNT have to be set before the dialog is shown, because showEvent builds
 * the texts and the tree from them. OKClick checks the pick, stores it and closes; choose() runs
 * the whole sequence for a single project.
 */
#include "Ffolder_change.h"

#include "FolderTree.h"

#include <controls/MessageBox.h>
#include <controls/ScreenSupport.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TF_folder_change* F_folder_change = nullptr;

TF_folder_change::TF_folder_change(QWidget* parent) : QDialog(parent)
{
    setObjectName(u"F_folder_change"_s);
    setWindowTitle(u"フォルダの一括変更"_s);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setMinimumSize(300, 200);
    resize(320, 400);
    L_CAPTION = new QLabel(this);
    L_CAPTION->setObjectName(u"L_CAPTION"_s);
    L_CAPTION->setWordWrap(true);
    VST = new KojiFolderTree(this, false);
    BB_OK = new QPushButton(u"OK"_s, this);
    BB_OK->setObjectName(u"BB_OK"_s);
    BB_CANCEL = new QPushButton(u"キャンセル"_s, this);
    BB_CANCEL->setObjectName(u"BB_CANCEL"_s);
    BB_OK->setDefault(true);
    connect(BB_OK, &QPushButton::clicked, this, [this] { Screen::guard(this, [this] { OKClick(); }); });
    connect(BB_CANCEL, &QPushButton::clicked, this, [this] {
        SEL_FLG = false;
        reject();
    });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BB_OK);
    buttons->addWidget(BB_CANCEL);
    auto* root = new QVBoxLayout(this);
    root->addWidget(L_CAPTION);
    root->addWidget(VST, 1);
    root->addLayout(buttons);
}

void TF_folder_change::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Cleared at each showing, so closing with Esc or the window's button, which skips the cancel
    // button's handler, also counts as no choice.
    SEL_FLG = false;
    if (KUBUN == u"工事登録"_s) {
        setWindowTitle(u"フォルダの変更"_s);
        L_CAPTION->setText(u"表示しているデータのフォルダを変更します。"_s);
    } else {
        // The Japanese locale groups the digits: 1234 rows appear as 1,234.
        L_CAPTION->setText(u"表示している "_s + QLocale(QLocale::Japanese, QLocale::Japan).toString(ROW_COUNT) +
                           u"件 のフォルダを変更します。"_s);
    }
    // Built here and not in the constructor, since K_FOLDER_ID is assigned only after
    // construction.
    Screen::guard(this, [this] { VST->build(K_FOLDER_ID); });
    VST->setFocus(Qt::OtherFocusReason);
}

void TF_folder_change::OKClick()
{
    if (VST->focusedId().isEmpty()) {
        Msg::warn(u"フォルダを選択してください。"_s, VST, this);
        return;
    }
    // Only the bulk move asks. Answering no returns with the dialog still open and SEL_FLG still
    // false, so another folder can be picked.
    if (KUBUN == u"工事"_s && !Msg::ask(u"一覧表示しているデータを選択したフォルダに移動します。\r\nよろしいですか？"_s, QMessageBox::Yes, this))
        return;
    // Set before accept(), as the caller reads both once exec() returns.
    SEL_KEY = VST->focusedId();
    SEL_FLG = true;
    accept();
}

std::optional<QString> TF_folder_change::choose(QWidget* parent, const QString& current)
{
    TF_folder_change dialog(parent);
    dialog.KUBUN = u"工事登録"_s;
    dialog.K_FOLDER_ID = current;
    dialog.exec();
    // SEL_FLG decides, not the result of exec(). A returned folder is never empty, because OKClick
    // refuses an empty id.
    return dialog.SEL_FLG ? std::optional<QString>(dialog.SEL_KEY) : std::nullopt;
}
