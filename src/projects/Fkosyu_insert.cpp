#include "Fkosyu_insert.h"

#include <controls/ScreenContext.h>
#include <controls/ScreenSupport.h>
#include <platform/Settings.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TF_kosyu_insert* F_kosyu_insert = nullptr;

TF_kosyu_insert::TF_kosyu_insert(QWidget* parent) : QDialog(parent)
{
    setObjectName(u"F_kosyu_insert"_s);
    setWindowTitle(u"入力伝票の選択"_s);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* v = new QVBoxLayout(this);
    v->setSizeConstraint(QLayout::SetFixedSize);
    v->addWidget(new GradientPanel(u"入力する伝票を選択してください。"_s, this));
    auto* row = new QHBoxLayout;
    auto button = [&](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setMinimumSize(100, 60);
        row->addWidget(b);
        return b;
    };
    BB_UKEOI = button("BB_UKEOI", u"請負(&A)"_s);
    BB_KOSYU = button("BB_KOSYU", u"工種(&B)"_s);
    // One letter per button, all typable: 工種 and 請求 shared B, and 入金's full-width Ｃ had no key.
    BB_SEIKYU1 = button("BB_SEIKYU1", u"請求(&C)"_s);
    BB_NYUKIN = button("BB_NYUKIN", u"入金(&D)"_s);
    v->addLayout(row);
    connect(BB_UKEOI, &QPushButton::clicked, this, [this] { choose(u"請負伝票"_s); });
    connect(BB_KOSYU, &QPushButton::clicked, this, [this] { choose(u"工種"_s); });
    connect(BB_SEIKYU1, &QPushButton::clicked, this, [this] { chooseInvoice(); });
    connect(BB_NYUKIN, &QPushButton::clicked, this, [this] { choose(u"入金伝票"_s); });
}

void TF_kosyu_insert::choose(const QString& kind)
{
    SEL_KUBUN = kind;
    accept();
}

void TF_kosyu_insert::chooseInvoice()
{
    if (!ScreenContext::settings().UseSeikyusyo) {
        choose(u"請求書"_s);
        return;
    }
    // The invoice layout: progress or general.
    QDialog which(this);
    which.setWindowTitle(u"請求書の選択"_s);
    auto* h = new QHBoxLayout(&which);
    QString chosen;
    for (const auto& [text, kind] : {std::pair{u"出来高(&A)"_s, u"請求書・出来高"_s}, std::pair{u"一般(&B)"_s, u"請求書・一般"_s}}) {
        auto* b = new QPushButton(text, &which);
        b->setMinimumSize(100, 50);
        h->addWidget(b);
        connect(b, &QPushButton::clicked, &which, [&which, &chosen, kind] {
            chosen = kind;
            which.accept();
        });
    }
    if (which.exec() == QDialog::Accepted && !chosen.isEmpty())
        choose(chosen);
}
