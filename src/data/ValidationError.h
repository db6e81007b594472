#pragma once
// What a dataset hook or a data-module routine throws when the user's input breaks a rule: the
// sentence for the user and the field it concerns. The screen's guard shows it as a warning and puts
// the focus on the widget bound to that field; the data layer itself never shows anything.
#include <dataset/DataSetError.h>

class ValidationError : public DataSetError {
public:
    // Most rules are warnings; a value that cannot be read at all (a date) is shown as an error.
    enum class Severity { Warning, Error };
    explicit ValidationError(const QString& message, const QString& fieldName = {}, Severity severity = Severity::Warning)
        : DataSetError(message, fieldName), severity_(severity)
    {
    }
    Severity severity() const { return severity_; }

private:
    Severity severity_;
};
