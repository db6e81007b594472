#include "Fseikyu_insert.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

using namespace Qt::StringLiterals;

struct Choice {
    QPushButton** button;
    const char* name;
    QString caption;
    QString kind;
};

// The heading, then one large button per choice; a button stores its kind and closes the chooser.
void build(QDialog* d, QString& selected, std::initializer_list<Choice> choices, QLabel** note = nullptr)
{
    d->setWindowTitle(u"入力伝票の選択"_s);
    auto* root = new QVBoxLayout(d);
    root->addWidget(new QLabel(u"入力伝票を選択してください。"_s, d));
    auto* row = new QHBoxLayout;
    for (const Choice& c : choices) {
        auto* b = new QPushButton(d->style()->standardIcon(QStyle::SP_FileIcon), c.caption, d);
        b->setObjectName(QString::fromLatin1(c.name));
        b->setMinimumSize(110, 60);
        b->setAutoDefault(false);
        *c.button = b;
        row->addWidget(b);
        QObject::connect(b, &QPushButton::clicked, d, [d, &selected, kind = c.kind] {
            selected = kind;
            d->accept();
        });
    }
    root->addLayout(row);
    if (note) {
        *note = new QLabel(u"※請求書・入金伝票は工事登録後に作成してください。"_s, d);
        (*note)->setObjectName(u"L_NEW"_s);
        (*note)->hide();
        root->addWidget(*note);
    }
    d->setFixedSize(d->sizeHint());
}

}  // namespace

TF_seikyu_insert::TF_seikyu_insert(QWidget* parent) : QDialog(parent)
{
    setObjectName(u"F_seikyu_insert"_s);
    build(this, SEL_DENPYO,
          {{&BB_UKEOI, "BB_UKEOI", u"請負伝票(&A)"_s, u"請負書"_s},
           {&BB_SEIKYU1, "BB_SEIKYU1", u"請求書・一般(&B)"_s, u"請求書・一般"_s},
           {&BB_SEIKYU2, "BB_SEIKYU2", u"請求書・出来高(&C)"_s, u"請求書・出来高"_s},
           {&BB_NYUKIN, "BB_NYUKIN", u"入金伝票(&D)"_s, u"入金伝票"_s}},
          &L_NEW);
}

void TF_seikyu_insert::showEvent(QShowEvent* event)
{
    SEL_DENPYO.clear();
    QDialog::showEvent(event);
}

TF_seikyu_insert3::TF_seikyu_insert3(QWidget* parent) : QDialog(parent)
{
    setObjectName(u"F_seikyu_insert3"_s);
    build(this, SEL_DENPYO,
          {{&BB_UKEOI, "BB_UKEOI", u"請負伝票(&A)"_s, u"請負書"_s},
           {&BB_SEIKYU1, "BB_SEIKYU1", u"請求伝票(&B)"_s, u"請求書"_s},
           {&BB_NYUKIN, "BB_NYUKIN", u"入金伝票(&Ｃ)"_s, u"入金伝票"_s}});
}

void TF_seikyu_insert3::showEvent(QShowEvent* event)
{
    SEL_DENPYO.clear();
    QDialog::showEvent(event);
}
