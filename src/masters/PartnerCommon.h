#pragma once
// Helpers the customer, vendor and employee screens share: the mail command, the closing-day and
// payment-month lists, and a read-only name field beside a code.
#include <QStringList>
#include <QUrl>

class ClientDataSet;
class DBEdit;
class QWidget;

namespace PartnerCommon {

// "mailto:" and the address percent-encoded, so that nothing typed can add a header or a command.
QUrl mailUrl(const QString& address);
// Hands the mail URL to the desktop (never to a shell).
void openMail(const QString& address);

QStringList days();    // "1" … "31", 末日
QStringList months();  // 当月 … 6ヶ月後

// A read-only field showing a dataset field (a looked-up name), painted in ReadOnlyColor.
DBEdit* readOnlyField(const QString& objectName, ClientDataSet* dataSet, const QString& field, int width);

}  // namespace PartnerCommon
