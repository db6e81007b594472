#include "Fkosyu_insert.h"

#include "ProjectScreens.h"

#include <controls/ScreenContext.h>
#include <platform/Settings.h>

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TF_kosyu_insert* F_kosyu_insert = nullptr;

namespace {

OptionDialog::Buttons chooser()
{
    OptionDialog::Buttons b;
    b.none = true;
    return b;
}

}  // namespace

TF_kosyu_insert::TF_kosyu_insert(QWidget* parent)
    : OptionDialog(parent, u"Fkosyu_insert"_s, u"入力伝票の選択"_s, chooser())
{
    setObjectName(u"F_kosyu_insert"_s);
    auto* row = new QHBoxLayout;
    auto kind = [this](const QString& k) {
        return [this, k] {
            SEL_KUBUN = k;
            return true;
        };
    };
    // The project form's chooser has its captions beside the glyphs.
    const auto beside = ChoiceButton::Glyph::Beside;
    BB_UKEOI = addChoice(row, u"BB_UKEOI"_s, u"請負(&A)"_s, u"請負金額の入力を行います。"_s, kind(u"請負伝票"_s), beside);
    BB_KOSYU = addChoice(row, u"BB_KOSYU"_s, u"工種(&B)"_s, u"工種と実行予算の入力を行います。"_s, kind(u"工種"_s), beside);
    // One letter per button, all typable: 工種 and 請求 shared B, and 入金's full-width Ｃ had no key.
    BB_SEIKYU1 = addChoice(row, u"BB_SEIKYU1"_s, u"請求(&C)"_s, u"請求書の作成を行います。"_s, [this] { return chooseInvoice(); },
                           beside);
    BB_NYUKIN = addChoice(row, u"BB_NYUKIN"_s, u"入金(&D)"_s, u"入金の入力を行います。"_s, kind(u"入金伝票"_s), beside);
    body()->addLayout(row);
    fixSize();
}

void TF_kosyu_insert::readValues()
{
    SEL_KUBUN.clear();
}

bool TF_kosyu_insert::chooseInvoice()
{
    const ProjectScreens::SalesHooks& slips = ProjectScreens::salesHooks();
    // Before the very first invoice, how invoices are entered; cancelled there, the chooser stays.
    if (slips.formatSelect) {
        const bool go = slips.formatSelect(this);
        update();
        if (!go)
            return false;
    }
    if (!ScreenContext::settings().UseSeikyusyo) {
        SEL_KUBUN = u"請求書"_s;
        return true;
    }
    const QString layout = slips.chooseLayout ? slips.chooseLayout(this) : QString();
    update();
    if (layout.isEmpty())
        return false;
    SEL_KUBUN = layout;
    return true;
}
