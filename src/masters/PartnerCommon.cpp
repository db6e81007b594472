#include "PartnerCommon.h"

#include <controls/DBEdit.h>
#include <controls/ScreenContext.h>
#include <platform/Colors.h>
#include <platform/Settings.h>

#include <QDesktopServices>

using namespace Qt::StringLiterals;

namespace PartnerCommon {

QUrl mailUrl(const QString& address)
{
    const QByteArray encoded = QUrl::toPercentEncoding(address.trimmed(), "@");
    return QUrl(u"mailto:"_s + QString::fromLatin1(encoded), QUrl::StrictMode);
}

void openMail(const QString& address)
{
    QDesktopServices::openUrl(mailUrl(address));
}

QStringList days()
{
    QStringList r;
    for (int d = 1; d <= 31; ++d)
        r << QString::number(d);
    return r << u"末日"_s;
}

QStringList months()
{
    return {u"当月"_s, u"翌月"_s, u"翌々月"_s, u"3ヶ月後"_s, u"4ヶ月後"_s, u"5ヶ月後"_s, u"6ヶ月後"_s};
}

DBEdit* readOnlyField(const QString& objectName, ClientDataSet* dataSet, const QString& field, int width)
{
    auto* e = new DBEdit;
    e->setObjectName(objectName);
    e->setDataField(dataSet, field);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setFixedWidth(width);
    e->setProperty("noEnterColor", true);
    QPalette p = e->palette();
    p.setColor(QPalette::Base, Colors::toQColor(ScreenContext::settings().ReadOnlyColor));
    e->setPalette(p);
    return e;
}

}  // namespace PartnerCommon
