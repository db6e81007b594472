#include "SalesSlips.h"

#include <controls/MessageBox.h>

#include <QApplication>

namespace SalesSlips {

using namespace Qt::StringLiterals;

namespace {

QString nameOf(bool receipt)
{
    return receipt ? u"入金伝票"_s : u"請求書"_s;
}

void notReady(QWidget* parent, const QString& what)
{
    Msg::info(u"「%1」の画面は準備中です。"_s.arg(what), parent ? parent : QApplication::activeWindow());
}

}  // namespace

Opener<bool(QWidget*, Request&)>& entry()
{
    static Opener<bool(QWidget*, Request&)> opener{u"SalesSlips::entry"_s};
    return opener;
}

Opener<bool(bool)>& formOpen()
{
    static Opener<bool(bool)> opener{u"SalesSlips::formOpen"_s};
    return opener;
}

Opener<bool(QWidget*)>& formatSelect()
{
    static Opener<bool(QWidget*)> opener{u"SalesSlips::formatSelect"_s};
    return opener;
}

Opener<QString(bool)>& reserve()
{
    static Opener<QString(bool)> opener{u"SalesSlips::reserve"_s};
    return opener;
}

Opener<bool(bool, const QString&)>& remove()
{
    static Opener<bool(bool, const QString&)> opener{u"SalesSlips::remove"_s};
    return opener;
}

void installPlaceholders()
{
    if (!entry().installed())
        entry().installPlaceholder([](QWidget* parent, Request& r) {
            notReady(parent, nameOf(r.form == Form::Nyukin));
            return false;
        });
    if (!formOpen().installed())
        formOpen().installPlaceholder([](bool) { return false; });
    // Without the input-method dialog the setting UseSeikyusyo stands as it is.
    if (!formatSelect().installed())
        formatSelect().installPlaceholder([](QWidget*) { return true; });
    if (!reserve().installed())
        reserve().installPlaceholder([](bool) { return u"0000000000"_s; });
    if (!remove().installed())
        remove().installPlaceholder([](bool receipt, const QString&) {
            notReady(nullptr, nameOf(receipt));
            return false;
        });
}

}  // namespace SalesSlips
