/*
 * Lets the user tick the columns that open the input method and keeps the choice as one setting
 * per column. The constructor files each check box in boxes_ under its column's field name, and はい
 * walks that table to write the settings. COMMIT_FLG then tells the caller whether they were
 * written.
 */
#include "Fkessai_sub_ime.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Stored under the slip's group, which reads them when it is created.
TF_kessai_sub_ime::TF_kessai_sub_ime(QWidget* parent) : QDialog(parent), ScreenBase(this, u"Fkessai_sub"_s)
{
    setObjectName(u"F_kessai_sub_ime"_s);
    setWindowTitle(u"IME設定"_s);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* v = new QVBoxLayout(this);
    v->setSizeConstraint(QLayout::SetFixedSize);
    v->addWidget(new QLabel(u"IMEをオンにする列にチェックを入れてください。"_s, this));
    // cb refers to the member pointer itself, so one call fills both the public member and boxes_.
    // The field string is also the settings key.
    auto add = [this, v](QCheckBox*& cb, const char* name, const QString& caption, const QString& field) {
        cb = new QCheckBox(caption, this);
        cb->setObjectName(QString::fromLatin1(name));
        v->addWidget(cb);
        boxes_.insert(field, cb);
    };
    add(CB_HOJO_KAMOKU_ID, "CB_HOJO_KAMOKU_ID", u"補助科目(&A)"_s, u"HOJO_KAMOKU_ID"_s);
    add(CB_KOJI_ID, "CB_KOJI_ID", u"工事名(&B)"_s, u"KOJI_ID"_s);
    add(CB_KOSYU_ID, "CB_KOSYU_ID", u"工種(&C)"_s, u"KOSYU_ID"_s);
    add(CB_BIKOU, "CB_BIKOU", u"備考(&D)"_s, u"BIKOU"_s);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BB_YES = new QPushButton(u"はい(&Y)"_s, this);
    BB_YES->setObjectName(u"BB_YES"_s);
    BB_YES->setDefault(true);
    BB_NO = new QPushButton(u"いいえ(&N)"_s, this);
    BB_NO->setObjectName(u"BB_NO"_s);
    buttons->addWidget(BB_YES);
    buttons->addWidget(BB_NO);
    v->addLayout(buttons);
    connect(BB_YES, &QPushButton::clicked, this, [this] { guard([this] { BB_YESClick(); }); });
    connect(BB_NO, &QPushButton::clicked, this, &QDialog::reject);
}

void TF_kessai_sub_ime::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Cleared at each showing, so いいえ after an earlier はい does not report the old commit.
    COMMIT_FLG = false;
    // A parent spanning x 100 to 900 has its centre at 500; a dialog 301 wide is moved to 500 -
    // 150 = 350.
    if (parentWidget())
        move(parentWidget()->geometry().center() - rect().center());
}

void TF_kessai_sub_ime::BB_YESClick()
{
    const auto s = settings();
    for (auto it = boxes_.begin(); it != boxes_.end(); ++it)
        s->setValue(it.key(), it.value()->isChecked() ? u"ON"_s : u"OFF"_s);
    COMMIT_FLG = true;
    accept();
}
