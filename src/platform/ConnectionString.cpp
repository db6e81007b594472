/*
 * Chooses between a bare path, a TCP form and a share form by comparing setting strings exactly,
 * so "true" or "tcp" in lower case does not match.
 */
#include "ConnectionString.h"

namespace {

QString host(const ServerSettings& s)
{
    // Any value other than "IP" falls back to the name.
    if (s.SV_CONNECT == QLatin1String("IP"))
        return s.SV_IP1 + QLatin1Char('.') + s.SV_IP2 + QLatin1Char('.') + s.SV_IP3 + QLatin1Char('.') + s.SV_IP4;
    return s.SV_NAME;
}

}  // namespace

QString connectionString(const QString& databasePath, const ServerSettings& settings)
{
    if (settings.Server == QLatin1String("True"))
        return databasePath;
    if (settings.SV_PROTOCOL == QLatin1String("TCP"))
        return host(settings) + QLatin1Char(':') + databasePath;
    // With name PC1 and path C:\d.fdb this gives \\PC1\C:\d.fdb.
    return QLatin1String("\\\\") + host(settings) + QLatin1Char('\\') + databasePath;
}

bool isLocalServer(const ServerSettings& settings)
{
    if (settings.SV_CONNECT == QLatin1String("IP"))
        return settings.SV_IP1 == QLatin1String("127") && settings.SV_IP2 == QLatin1String("0")
            && settings.SV_IP3 == QLatin1String("0");
    return settings.SV_CONNECT == QLatin1String("NAME") && settings.SV_NAME == QLatin1String("localhost");
}
