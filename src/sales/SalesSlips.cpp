#include "SalesSlips.h"

#include <controls/MessageBox.h>
#include <controls/ScreenContext.h>
#include <data/DMdb_uriage.h>

#include <QApplication>
#include <QThread>
#include <array>

namespace SalesSlips {

using namespace Qt::StringLiterals;

namespace {

QString nameOf(bool receipt)
{
    return receipt ? u"入金伝票"_s : u"請求書"_s;
}

constexpr std::array kForms{Form::Seikyu, Form::Seikyu1, Form::Seikyu2, Form::Nyukin};

QString formName(Form form)
{
    switch (form) {
    case Form::Seikyu:
        return u"Seikyu"_s;
    case Form::Seikyu1:
        return u"Seikyu1"_s;
    case Form::Seikyu2:
        return u"Seikyu2"_s;
    case Form::Nyukin:
        break;
    }
    return u"Nyukin"_s;
}

template <class Signature>
Opener<Signature>& perForm(const QString& family, Form form)
{
    static std::array<std::unique_ptr<Opener<Signature>>, kForms.size()> openers;
    auto& o = openers[size_t(form)];
    if (!o)
        o = std::make_unique<Opener<Signature>>(u"SalesSlips::%1(%2)"_s.arg(family, formName(form)));
    return *o;
}

// Declared at load, so that the start-up check lists every form left out.
[[maybe_unused]] const bool formsDeclared = [] {
    for (Form f : kForms) {
        entry(f);
        formOpen(f);
    }
    return true;
}();

void notReady(QWidget* parent, const QString& what)
{
    Msg::info(u"「%1」の画面は準備中です。"_s.arg(what), parent ? parent : QApplication::activeWindow());
}

}  // namespace

Opener<bool(QWidget*, Request&)>& entry(Form form)
{
    return perForm<bool(QWidget*, Request&)>(u"entry"_s, form);
}

bool open(QWidget* parent, Request& request)
{
    return entry(request.form)(parent, request);
}

Opener<bool()>& formOpen(Form form)
{
    return perForm<bool()>(u"formOpen"_s, form);
}

bool anyOpen(bool receipt)
{
    if (receipt)
        return formOpen(Form::Nyukin)();
    return formOpen(Form::Seikyu)() || formOpen(Form::Seikyu1)() || formOpen(Form::Seikyu2)();
}

Opener<bool(QWidget*)>& formatSelect()
{
    static Opener<bool(QWidget*)> opener{u"SalesSlips::formatSelect"_s};
    return opener;
}

Opener<std::optional<BalancePick>(QWidget*, const BalanceRequest&)>& balanceList()
{
    static Opener<std::optional<BalancePick>(QWidget*, const BalanceRequest&)> opener{u"SalesSlips::balanceList"_s};
    return opener;
}

Opener<QString(bool)>& reserve()
{
    static Opener<QString(bool)> opener{u"SalesSlips::reserve"_s};
    return opener;
}

Opener<bool(bool, const QString&, const QVariantMap&)>& remove()
{
    static Opener<bool(bool, const QString&, const QVariantMap&)> opener{u"SalesSlips::remove"_s};
    return opener;
}

QString reserveWithRetry(QWidget* parent, bool receipt)
{
    auto failed = [](const QString& id) { return id.isEmpty() || id == u"0000000000"; };
    QString id = reserve()(receipt);
    if (failed(id)) {
        QThread::sleep(1);
        id = reserve()(receipt);
    }
    if (failed(id)) {
        Msg::error(receipt ? u"入金No取得に失敗しました。再度実行してください。"_s : u"請求No取得に失敗しました。再度実行してください。"_s,
                   parent);
        return {};
    }
    return id;
}

Form invoiceForm(const QString& sKubun)
{
    // With the detailed forms in use, an invoice of the simple slip (no layout) opens as a progress invoice.
    if (!ScreenContext::settings().UseSeikyusyo)
        return Form::Seikyu;
    return sKubun == u"一般" ? Form::Seikyu2 : Form::Seikyu1;
}

bool openInvoice(QWidget* parent, const QString& seikyuId, const QString& sKubun)
{
    Request r;
    r.form = invoiceForm(sKubun);
    r.KEY_ID = seikyuId;
    r.isNew = false;
    return open(parent, r);
}

void installPlaceholders()
{
    for (Form f : kForms) {
        if (!entry(f).installed())
            entry(f).installPlaceholder([f](QWidget* parent, Request&) {
                notReady(parent, nameOf(f == Form::Nyukin));
                return false;
            });
        if (!formOpen(f).installed())
            formOpen(f).installPlaceholder([] { return false; });
    }
    // Without the input-method dialog the setting UseSeikyusyo stands as it is.
    if (!formatSelect().installed())
        formatSelect().installPlaceholder([](QWidget*) { return true; });
    if (!balanceList().installed())
        balanceList().installPlaceholder([](QWidget* parent, const BalanceRequest&) -> std::optional<BalancePick> {
            Msg::info(u"「残高リスト」の画面は準備中です。"_s, parent ? parent : QApplication::activeWindow());
            return std::nullopt;
        });
    if (!reserve().installed())
        reserve().install([](bool receipt) {
            return receipt ? DM_db_uriage->INSERT_T_N_MIDASHI() : DM_db_uriage->INSERT_T_S_MIDASHI();
        });
    if (!remove().installed())
        remove().install([](bool receipt, const QString& id, const QVariantMap& seen) {
            return receipt ? DM_db_uriage->NYUKIN_DELETE(id, seen) : DM_db_uriage->SEIKYU_DELETE(id, seen);
        });
}

}  // namespace SalesSlips
