/*
 * Offers the kinds of slip as large buttons in three variants of one dialog. The pressed button
 * puts its kind into SEL_DENPYO as text, and the opener reads that after exec() and decides what
 * to open. The texts therefore act as keys: changing one here means changing the comparison at the
 * opener too.
 */
#include "Fseikyu_insert.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

OptionDialog::Buttons chooser()
{
    OptionDialog::Buttons b;
    // No standard buttons are asked for, since pressing a kind is itself the answer.
    b.none = true;
    return b;
}

}  // namespace

// Each chooser: its heading, then one large button per kind, which stores the kind and closes it.
#define CHOICE(member, name, caption, kind)                                                   \
    member = addChoice(row, QStringLiteral(name), caption, QString(), [this, k = kind] { \
        SEL_DENPYO = k;                                                                       \
        return true;                                                                          \
    })

TF_seikyu_insert::TF_seikyu_insert(QWidget* parent)
    : OptionDialog(parent, u"Fseikyu_insert"_s, u"入力伝票の選択"_s, chooser())
{
    setObjectName(u"F_seikyu_insert"_s);
    body()->addWidget(new QLabel(u"入力伝票を選択してください。"_s, this));
    // CHOICE adds its button to a local variable that must be called row, so each constructor
    // declares one before using it.
    auto* row = new QHBoxLayout;
    CHOICE(BB_UKEOI, "BB_UKEOI", u"請負伝票(&A)"_s, u"請負書"_s);
    CHOICE(BB_SEIKYU1, "BB_SEIKYU1", u"請求書・一般(&B)"_s, u"請求書・一般"_s);
    CHOICE(BB_SEIKYU2, "BB_SEIKYU2", u"請求書・出来高(&C)"_s, u"請求書・出来高"_s);
    CHOICE(BB_NYUKIN, "BB_NYUKIN", u"入金伝票(&D)"_s, u"入金伝票"_s);
    body()->addLayout(row);
    L_NEW = new QLabel(u"※請求書・入金伝票は工事登録後に作成してください。"_s, this);
    L_NEW->setObjectName(u"L_NEW"_s);
    // The note about registering the project first starts hidden; L_NEW is kept as a member so
    // that it can be shown later.
    L_NEW->hide();
    body()->addWidget(L_NEW);
    fixSize();
}

// Chooses only the layout of an invoice. The captions are shorter than in TF_seikyu_insert, but
// the stored kinds are the same, and TF_seikyu::A_INSERTExecute() compares them.
TF_seikyu_insert2::TF_seikyu_insert2(QWidget* parent)
    : OptionDialog(parent, u"Fseikyu_insert2"_s, u"様式の選択"_s, chooser())
{
    setObjectName(u"F_seikyu_insert2"_s);
    body()->addWidget(new QLabel(u"請求書の様式を選択してください。"_s, this));
    auto* row = new QHBoxLayout;
    CHOICE(BB_SEIKYU1, "BB_SEIKYU1", u"一般(&B)"_s, u"請求書・一般"_s);
    CHOICE(BB_SEIKYU2, "BB_SEIKYU2", u"出来高(&C)"_s, u"請求書・出来高"_s);
    body()->addLayout(row);
    fixSize();
}

// Here invoices are not split by layout: one button stores 請求書, a different key from the two
// layout kinds above.
TF_seikyu_insert3::TF_seikyu_insert3(QWidget* parent)
    : OptionDialog(parent, u"Fseikyu_insert3"_s, u"入力伝票の選択"_s, chooser())
{
    setObjectName(u"F_seikyu_insert3"_s);
    body()->addWidget(new QLabel(u"入力伝票を選択してください。"_s, this));
    auto* row = new QHBoxLayout;
    CHOICE(BB_UKEOI, "BB_UKEOI", u"請負伝票(&A)"_s, u"請負書"_s);
    CHOICE(BB_SEIKYU1, "BB_SEIKYU1", u"請求伝票(&B)"_s, u"請求書"_s);
    CHOICE(BB_NYUKIN, "BB_NYUKIN", u"入金伝票(&Ｃ)"_s, u"入金伝票"_s);
    body()->addLayout(row);
    fixSize();
}
