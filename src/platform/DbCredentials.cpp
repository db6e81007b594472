/*
 * Looks up the database login on each call, taking the environment first, then the stored
 * settings, then a built-in default.
 */
#include "DbCredentials.h"

#include <QSettings>

namespace DbCredentials {

namespace {

QString read(const char* env, const QString& key, const QString& fallback)
{
    const QString e = qEnvironmentVariable(env);
    // A variable set to nothing counts as unset.
    if (!e.isEmpty())
        return e;
    const QSettings s(QStringLiteral("HOLVEX"), QStringLiteral("VELNA"));
    return s.value(key, fallback).toString();
}

}  // namespace

QString user()
{
    return read("VELNA_DB_USER", QStringLiteral("Path/DBUser"), QStringLiteral("sysdba"));
}

QString password()
{
    return read("VELNA_DB_PASSWORD", QStringLiteral("Path/DBPassword"), QStringLiteral("pluvorint"));
}

}  // namespace DbCredentials
