/*
 * Asks for a digit count and has CodeWidth::change rewrite the codes of one table to it. run
 * builds the dialog on the stack, fills in the table and column names and blocks in exec; the
 * names must be set before OK, because Button1Click passes them on unchanged. A Done result sets
 * COMMIT_FLG and closes the dialog, while the other results leave it open with the entered width.
 * run returns that flag, not the code of exec.
 */
#include "Fcode_update.h"

#include <controls/MessageBox.h>
#include <controls/ShellServices.h>
#include <data/CodeWidth.h>
#include <data/DMdb_m.h>

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TF_code_update* F_code_update = nullptr;

// The text is a function-local static built at the first call, so the returned reference stays
// valid after the call; the two texts below work the same way.
const QString& TF_code_update::badWidthText()
{
    static const QString s = u"桁数が不正です。"_s;
    return s;
}

const QString& TF_code_update::notNumericText()
{
    static const QString s = u"コードNoが数字のみでないため、桁数変更することができません。"_s;
    return s;
}

const QString& TF_code_update::duplicateText()
{
    static const QString s = u"登録エラーが発生しました。\r\n桁数変更後のコードNoが重複している可能性があります。"_s;
    return s;
}

TF_code_update::TF_code_update(QWidget* parent) : QDialog(parent), ScreenBase(this, u"Fcode_update"_s)
{
    setObjectName(u"F_code_update"_s);
    setWindowTitle(u"CodeNoの桁数変更"_s);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    Label1 = new QLabel(u"CodeNoを数字のみで管理している場合、"_s, this);
    Label1->setObjectName(u"Label1"_s);
    Label2 = new QLabel(u"桁数を一括変更することができます。"_s, this);
    Label2->setObjectName(u"Label2"_s);
    Label3 = new QLabel(u"桁数："_s, this);
    Label3->setObjectName(u"Label3"_s);
    E_KETA = new QSpinBox(this);
    E_KETA->setObjectName(u"E_KETA"_s);
    E_KETA->setRange(1, 10);
    E_KETA->setValue(1);
    E_KETA->setToolTip(u"桁数を入力します。"_s);
    E_KETA->setMinimumWidth(80);
    ShellServices::setImeMode(E_KETA, imClose);
    Label3->setBuddy(E_KETA);
    Button1 = new QPushButton(u"OK"_s, this);
    Button1->setObjectName(u"Button1"_s);
    Button2 = new QPushButton(u"キャンセル"_s, this);
    Button2->setObjectName(u"Button2"_s);
    // Push buttons in a QDialog are auto-default, so Enter in the spin box would press one of
    // them; this leaves Enter to the navigation switched on below.
    for (QPushButton* b : {Button1, Button2}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(88);
    }
    connect(Button1, &QPushButton::clicked, this, [this] { guard([this] { Button1Click(); }); });
    connect(Button2, &QPushButton::clicked, this, [this] { guard([this] { Button2Click(); }); });

    auto* width = new QHBoxLayout;
    width->addWidget(Label3);
    width->addWidget(E_KETA);
    width->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(16, 16, 16, 12);
    root->setSpacing(8);
    root->addWidget(Label1);
    root->addWidget(Label2);
    root->addSpacing(8);
    root->addLayout(width);
    root->addSpacing(8);
    root->addLayout(buttons);
    root->setSizeConstraint(QLayout::SetFixedSize);

    useFocusColour();
    useEnterNavigation();
    if (!ScreenContext::settings().ShowHint)
        E_KETA->setToolTip(QString());
}

TF_code_update::~TF_code_update() = default;

void TF_code_update::Button1Click()
{
    const int width = E_KETA->value();
    // The range of E_KETA already holds the value to 1 to 10. This check keeps the bounds if that
    // range is ever changed: 11 would be refused here, before any database work.
    if (width < 1 || width > 10) {
        Msg::warn(badWidthText(), E_KETA, this);
        return;
    }
    // Declared outside the block so that the result outlives the busy cursor, which ends before a
    // message box opens.
    CodeWidth::Result r;
    {
        Screen::BusyCursor busy;
        r = CodeWidth::change(DM_db_m->SQLC_DB, {IdField, CdField, TableName}, width);
    }
    switch (r.status) {
    case CodeWidth::Result::Status::Done:
        COMMIT_FLG = true;
        accept();
        break;
    case CodeWidth::Result::Status::BadWidth:
        Msg::warn(badWidthText(), E_KETA, this);
        break;
    case CodeWidth::Result::Status::NotNumeric:
        Msg::warn(notNumericText(), nullptr, this);
        break;
    case CodeWidth::Result::Status::Busy:
        break;  // another routine's transaction is open: nothing is done
    // Both cases share one text, which calls duplicate codes only a possibility and so fits other
    // failures too.
    case CodeWidth::Result::Status::Collision:
    case CodeWidth::Result::Status::Failed:
        Msg::error(duplicateText(), this);
        break;
    }
}

void TF_code_update::Button2Click()
{
    COMMIT_FLG = false;
    reject();
}

// Closing by the close box leaves COMMIT_FLG at its initial false, so it counts as a cancel.
bool TF_code_update::run(QWidget* parent, const ScreenContext::CodeUpdateRequest& request)
{
    TF_code_update dialog(parent);
    dialog.IdField = request.idColumn;
    dialog.CdField = request.codeColumn;
    dialog.TableName = request.table;
    dialog.exec();
    return dialog.COMMIT_FLG;
}
