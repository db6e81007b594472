#pragma once
// The one error of the report control: its message names the template, the sheet and the placeholder
// or cell concerned, and is shown to the user as it is by the print hosts.
#include <QString>
#include <stdexcept>

class XlsReportError : public std::runtime_error {
public:
    explicit XlsReportError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message)
    {
    }
    const QString& message() const { return message_; }

private:
    QString message_;
};
