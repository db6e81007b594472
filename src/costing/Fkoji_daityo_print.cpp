/*
 * Builds the choice of what to print and refuses an OK that would print nothing. The constructor
 * binds the radio buttons and tick boxes to their stored values; readValues then brings the boxes'
 * enabled state into line with the choice, and switched repeats that on each radio toggle.
 * commitChecks looks at the boxes only while 選択 is chosen.
 */
#include "Fkoji_daityo_print.h"

#include <controls/MessageBox.h>
#include <platform/Settings.h>

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

TF_koji_daityo_print* F_koji_daityo_print = nullptr;

// The index is shared with box() and the check boxes: index 4 is DAITYO_N_FLG with CheckBox5,
// index 5 is DAITYO_M_FLG with CheckBox6.
const char* const TF_koji_daityo_print::FlagNames[6] = {"DAITYO_B_FLG", "DAITYO_K_FLG", "DAITYO_G_FLG",
                                                        "DAITYO_Z_FLG", "DAITYO_N_FLG", "DAITYO_M_FLG"};

TF_koji_daityo_print::TF_koji_daityo_print(QWidget* parent)
    : OptionDialog(parent, QStringLiteral("Fkoji_daityo"), QStringLiteral("印刷設定"))
{
    setObjectName(QStringLiteral("F_koji_daityo_print"));
    auto* group = new QGroupBox(QStringLiteral(" 印刷する帳票 "), this);
    auto* g = new QGridLayout(group);
    auto choice = [&](const char* name, const QString& caption, int row) {
        auto* r = new QRadioButton(caption, group);
        r->setObjectName(QString::fromLatin1(name));
        g->addWidget(r, row, 0, 1, 2);
        connect(r, &QRadioButton::toggled, this, [this] { switched(); });
        return r;
    };
    RB_ALL = choice("RB_ALL", QStringLiteral("すべて(&A)"), 0);
    RB_THIS = choice("RB_THIS", QStringLiteral("表示しているページ(&P)"), 1);
    RB_SELECT = choice("RB_SELECT", QStringLiteral("選択(&S)"), 2);
    bindChoice(QStringLiteral("DAITYO_ALL_FLG"),
               {{RB_ALL, QStringLiteral("True")}, {RB_THIS, QStringLiteral("This")}, {RB_SELECT, QStringLiteral("False")}});
    auto check = [&](int flag, const char* caption, int row) {
        auto* c = new QCheckBox(QString::fromUtf8(caption), group);
        c->setObjectName(QStringLiteral("CheckBox%1").arg(flag + 1));
        g->addWidget(c, row, 1);
        return bindFlag(c, QString::fromLatin1(FlagNames[flag]), false);
    };
    CheckBox1 = check(0, "基本情報(&B)", 3);
    CheckBox2 = check(1, "科目別原価推移(&K)", 4);
    CheckBox3 = check(2, "仕入先別原価推移(&G)", 5);
    CheckBox4 = check(3, "材料集計(&Z)", 6);
    // Stands above CheckBox5 although its flag comes later: the row decides the place on screen,
    // the flag index the stored name.
    CheckBox6 = check(5, "原価明細(&M)", 7);
    CheckBox5 = check(4, "請求・入金明細(&N)", 8);
    g->setColumnMinimumWidth(0, 20);
    body()->addWidget(group);
    Button1 = BB_COMMIT;
    Button2 = BB_CANCEL;
    commitOnEnter();
    fixSize();
    F_koji_daityo_print = this;
}

QCheckBox* TF_koji_daityo_print::box(int i) const
{
    QCheckBox* const boxes[6] = {CheckBox1, CheckBox2, CheckBox3, CheckBox4, CheckBox5, CheckBox6};
    return boxes[i];
}

void TF_koji_daityo_print::readValues()
{
    // Called directly because toggled fires only on a change, so values that leave the buttons as
    // they were would not update the boxes.
    switched();
    Button1->setFocus();
}

void TF_koji_daityo_print::switched()
{
    // Disabling a box keeps its tick, so an earlier selection reappears when 選択 is chosen again.
    for (int i = 0; i < 6; ++i)
        box(i)->setEnabled(RB_SELECT->isChecked());
}

bool TF_koji_daityo_print::commitChecks()
{
    if (!RB_SELECT->isChecked())
        return true;
    for (int i = 0; i < 6; ++i)
        if (box(i)->isChecked())
            return true;
    Msg::warn(QStringLiteral("印刷する帳票を選択してください。"), nullptr, this);
    return false;
}
