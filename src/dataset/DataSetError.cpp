/*
 * Messages reach the standard base classes as UTF-8, while DataSetError also keeps the QString
 * form for showing to the user.
 */
#include "DataSetError.h"

DataSetError::DataSetError(const QString& message, const QString& fieldName)
    : std::runtime_error(message.toStdString()), message_(message), fieldName_(fieldName)
{
}

DataSetLogicError::DataSetLogicError(const QString& what) : std::logic_error(what.toStdString()) {}

const char* AbortError::what() const noexcept
{
    return "operation aborted";
}

void Abort()
{
    throw AbortError();
}
