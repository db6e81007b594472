/*
 * Shows how a net invoice amount comes about and takes one of three answers. setAmounts() fills
 * the fields from figures already calculated by the data module; nothing is computed here. Two
 * flags carry the answer: TENKI_FLG for the transfer and CHUSHI_FLG for giving up the
 * registration, which readValues() sets again so that an earlier answer does not linger.
 */
#include "Fcalc_net_seikyu.h"

#include <controls/FormRows.h>

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

QString netAmountText(Money m)
{
    return m.orZero().toGroupedString(0);
}

}  // namespace

TF_calc_net_seikyu::TF_calc_net_seikyu(QWidget* parent)
    : OptionDialog(parent, u"Fcalc_net_seikyu"_s, u"自動計算"_s, {.commit = u"はい(&Y)"_s, .cancel = u"いいえ(&N)"_s})
{
    setObjectName(u"F_calc_net_seikyu"_s);
    auto* group = new QGroupBox(u"工事台帳に計上する実質請求額"_s, this);
    auto* grid = new QGridLayout(group);
    int row = 0;
    // Each call fills the next grid row, because row is captured by reference and counted up; the
    // order of the calls below is the order on screen.
    auto display = [&](const char* name, const QString& mark, const QString& label) {
        auto* e = new QLineEdit(group);
        e->setObjectName(QString::fromLatin1(name));
        FormRows::readOnlyLook(e);
        e->setAlignment(Qt::AlignRight);
        e->setMinimumWidth(150);
        grid->addWidget(new QLabel(mark, group), row, 0);
        grid->addWidget(new QLabel(label, group), row, 1);
        grid->addWidget(e, row, 2);
        ++row;
        return e;
    };
    E_ZENKAI = display("E_ZENKAI", u"①"_s, u"前回請求額"_s);
    E_NYUKIN = display("E_NYUKIN", u"②"_s, u"入金額"_s);
    E_KURIKOSHI = display("E_KURIKOSHI", u"③＝①－②"_s, u"繰越金額"_s);
    E_KONKAI = display("E_KONKAI", u"④"_s, u"今回請求額"_s);
    E_KEIJO = display("E_KEIJO", u"④－③"_s, u"実質請求額"_s);
    body()->addWidget(group);
    L_KEIJO = new QLabel(this);
    L_KEIJO->setObjectName(u"L_KEIJO"_s);
    body()->addWidget(L_KEIJO);
    body()->addWidget(new QLabel(u"※　請求書の再発行時は注意してください。"_s, this));
    // Both answers leave the registration going on; only 中止 (and the close box) abandon it.
    connect(A_COMMIT, &QAction::triggered, this, [this] { CHUSHI_FLG = false; });
    connect(A_CANCEL, &QAction::triggered, this, [this] { CHUSHI_FLG = false; });
    // No handler here clears CHUSHI_FLG for this button, so the value set by readValues() stands
    // and the caller sees the registration as abandoned.
    Button3 = addButton(u"Button3"_s, u"中止(&A)"_s, {});
    BB_COMMIT->setFocus();
}

void TF_calc_net_seikyu::setAmounts(const TDM_db_uriage::NetSeikyu& n)
{
    E_ZENKAI->setText(netAmountText(n.zenkai));
    E_NYUKIN->setText(netAmountText(n.nyukin));
    E_KURIKOSHI->setText(netAmountText(n.kurikoshi));
    E_KONKAI->setText(netAmountText(n.konkai));
    // Following the labels, ① 1,000 and ② 300 carry ③ 700; with ④ 1,500 the net amount is 800,
    // with ④ 500 it is -200 and the sentence below turns red.
    E_KEIJO->setText(netAmountText(n.net));
    // A negative net amount (receipts beyond the previous invoice) is proposed only with a word about it.
    const bool negative = n.net.orZero() < Money::zero();
    L_KEIJO->setText(negative ? u"自動計算した実質請求額：　"_s + netAmountText(n.net) +
                                    u"円　はマイナスです。前回請求額と入金額を確認してください。転記しますか？"_s
                              : u"自動計算した実質請求額：　"_s + netAmountText(n.net) + u"円　を転記します。よろしいですか？"_s);
    L_KEIJO->setStyleSheet(negative ? u"color: red;"_s : QString());
    // The two sentences differ in length, so the size is fixed after the text is set and not in
    // the constructor.
    fixSize();
}
