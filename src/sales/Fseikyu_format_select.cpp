/*
 * Asks, before the first invoice, whether amounts are entered on full invoice forms or on a simple
 * slip, and keeps the answer in UseSeikyusyo. Callers use askBeforeFirst(), which relies on the
 * FIRST_FLG set by the constructor and on the COMMIT_FLG left by the dialog. In between,
 * readValues() ticks the present setting and commitChecks() stores the chosen one.
 */
#include "Fseikyu_format_select.h"

#include <controls/ScreenContext.h>
#include <controls/ScreenSupport.h>
#include <data/InvoiceEntry.h>
#include <platform/Settings.h>

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TF_seikyu_format_select::TF_seikyu_format_select(QWidget* parent)
    : OptionDialog(parent, u"Fseikyu_format_select"_s, u"請求金額の入力方法"_s)
{
    setObjectName(u"F_seikyu_format_select"_s);
    body()->addWidget(new GradientPanel(u"請求金額の入力方法を選択します。"_s, this));
    // Builds one framed option with its two explanatory lines and returns the radio button, which
    // the caller keeps in a member.
    auto option = [this](const char* name, const QString& caption, const QString& use, const QString& amount) {
        auto* box = new QGroupBox(this);
        auto* v = new QVBoxLayout(box);
        auto* rb = new QRadioButton(caption, box);
        rb->setObjectName(QString::fromLatin1(name));
        v->addWidget(rb);
        for (const QString& t : {use, amount}) {
            auto* l = new QLabel(t, box);
            l->setWordWrap(true);
            l->setContentsMargins(20, 0, 0, 0);
            v->addWidget(l);
        }
        body()->addWidget(box);
        return rb;
    };
    RB_SEIKYUSYO = option("RB_SEIKYUSYO", u"請求書の書式を使い詳細に入力する(&A)"_s,
                          u"本ソフトで請求書を作成・印刷する場合や、請求内容を詳細に記録したい場合に選択します。"_s,
                          u"入力する項目・・・多い"_s);
    RB_DENPYO = option("RB_DENPYO", u"伝票形式で簡単に入力する(&B)"_s,
                       u"他のソフトで請求書は作成するので、本ソフトには請求金額のみ入力する場合に選択します。"_s,
                       u"入力する項目・・・少ない"_s);
    // Each option sits in its own frame with its explanation: one group makes them exclusive.
    auto* group = new QButtonGroup(this);
    group->addButton(RB_SEIKYUSYO);
    group->addButton(RB_DENPYO);
    RB_SEIKYUSYO->setChecked(true);
    body()->addWidget(new QLabel(u"※「環境設定」で後から変更することが可能です。"_s, this));
    setFixedWidth(460);
    fixSize();
    FIRST_FLG = InvoiceEntry::noInvoiceYet();
}

// True means the caller may go on: either invoices exist and nothing was asked, or the dialog was
// confirmed.
bool TF_seikyu_format_select::askBeforeFirst(QWidget* parent)
{
    TF_seikyu_format_select dialog(parent);
    if (!dialog.FIRST_FLG)
        return true;
    dialog.exec();
    if (parent)
        parent->update();
    return dialog.COMMIT_FLG;
}

void TF_seikyu_format_select::readValues()
{
    (ScreenContext::settings().UseSeikyusyo ? RB_SEIKYUSYO : RB_DENPYO)->setChecked(true);
}

bool TF_seikyu_format_select::commitChecks()
{
    ProgramSettings& s = ScreenContext::settings();
    // The choice is saved from a copy, so the running program keeps its old setting if saving
    // throws. Only this one field is copied back.
    ProgramSettings chosen = s;
    chosen.UseSeikyusyo = RB_SEIKYUSYO->isChecked();
    // The store first, then the program's own setting.
    chosen.saveValue(u"UseSeikyusyo"_s);
    s.UseSeikyusyo = chosen.UseSeikyusyo;
    return true;
}
