#include "Fkoji_daityo_print.h"

#include <controls/MessageBox.h>

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

TF_koji_daityo_print* F_koji_daityo_print = nullptr;

const char* const TF_koji_daityo_print::FlagNames[6] = {"DAITYO_B_FLG", "DAITYO_K_FLG", "DAITYO_G_FLG",
                                                        "DAITYO_Z_FLG", "DAITYO_N_FLG", "DAITYO_M_FLG"};

TF_koji_daityo_print::TF_koji_daityo_print(QWidget* parent, SettingsOpener settings)
    : QDialog(parent), settings_(std::move(settings))
{
    setObjectName(QStringLiteral("F_koji_daityo_print"));
    setWindowTitle(QStringLiteral("印刷設定"));
    auto* v = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral(" 印刷する帳票 "), this);
    auto* g = new QGridLayout(group);
    RB_ALL = new QRadioButton(QStringLiteral("すべて(&A)"), group);
    RB_THIS = new QRadioButton(QStringLiteral("表示しているページ(&P)"), group);
    RB_SELECT = new QRadioButton(QStringLiteral("選択(&S)"), group);
    RB_ALL->setObjectName(QStringLiteral("RB_ALL"));
    RB_THIS->setObjectName(QStringLiteral("RB_THIS"));
    RB_SELECT->setObjectName(QStringLiteral("RB_SELECT"));
    g->addWidget(RB_ALL, 0, 0, 1, 2);
    g->addWidget(RB_THIS, 1, 0, 1, 2);
    g->addWidget(RB_SELECT, 2, 0, 1, 2);
    auto check = [&](const char* name, const char* caption, int row) {
        auto* c = new QCheckBox(QString::fromUtf8(caption), group);
        c->setObjectName(QString::fromLatin1(name));
        g->addWidget(c, row, 1);
        return c;
    };
    CheckBox1 = check("CheckBox1", "基本情報(&B)", 3);
    CheckBox2 = check("CheckBox2", "科目別原価推移(&K)", 4);
    CheckBox3 = check("CheckBox3", "仕入先別原価推移(&G)", 5);
    CheckBox4 = check("CheckBox4", "材料集計(&Z)", 6);
    CheckBox6 = check("CheckBox6", "原価明細(&M)", 7);
    CheckBox5 = check("CheckBox5", "請求・入金明細(&N)", 8);
    g->setColumnMinimumWidth(0, 20);
    v->addWidget(group);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button2 = new QPushButton(QStringLiteral("キャンセル"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2->setObjectName(QStringLiteral("Button2"));
    Button1->setDefault(true);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    v->addLayout(buttons);
    setFixedSize(sizeHint());
    for (QRadioButton* r : {RB_ALL, RB_THIS, RB_SELECT})
        connect(r, &QRadioButton::toggled, this, [this] { switched(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] {
        COMMIT_FLG = false;
        reject();
    });
    F_koji_daityo_print = this;
    connect(this, &QObject::destroyed, [] { F_koji_daityo_print = nullptr; });
}

QCheckBox* TF_koji_daityo_print::box(int i) const
{
    QCheckBox* const boxes[6] = {CheckBox1, CheckBox2, CheckBox3, CheckBox4, CheckBox5, CheckBox6};
    return boxes[i];
}

void TF_koji_daityo_print::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    COMMIT_FLG = false;
    const auto s = settings_ ? settings_() : nullptr;
    auto read = [&](const QString& name) { return s ? s->value(name).toString() : QString(); };
    const QString all = read(QStringLiteral("DAITYO_ALL_FLG"));
    if (all == QStringLiteral("False"))
        RB_SELECT->setChecked(true);
    else if (all == QStringLiteral("This"))
        RB_THIS->setChecked(true);
    else
        RB_ALL->setChecked(true);
    for (int i = 0; i < 6; ++i)
        box(i)->setChecked(read(QString::fromLatin1(FlagNames[i])) == QStringLiteral("True"));
    switched();
    Button1->setFocus();
}

void TF_koji_daityo_print::switched()
{
    for (int i = 0; i < 6; ++i)
        box(i)->setEnabled(RB_SELECT->isChecked());
}

void TF_koji_daityo_print::Button1Click()
{
    if (RB_SELECT->isChecked()) {
        bool any = false;
        for (int i = 0; i < 6; ++i)
            any = any || box(i)->isChecked();
        if (!any) {
            Msg::warn(QStringLiteral("印刷する帳票を選択してください。"), nullptr, this);
            return;
        }
    }
    if (const auto s = settings_ ? settings_() : nullptr) {
        s->setValue(QStringLiteral("DAITYO_ALL_FLG"), RB_ALL->isChecked()    ? QStringLiteral("True")
                                                      : RB_THIS->isChecked() ? QStringLiteral("This")
                                                                             : QStringLiteral("False"));
        for (int i = 0; i < 6; ++i)
            s->setValue(QString::fromLatin1(FlagNames[i]), box(i)->isChecked() ? QStringLiteral("True") : QStringLiteral("False"));
    }
    COMMIT_FLG = true;
    accept();
}
