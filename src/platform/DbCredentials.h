#pragma once
// The administrator account the program attaches with. It lives in the settings ("Path/DBUser",
// "Path/DBPassword") with the historical values as defaults, so a site can change it without a new build.
// The environment variables VELNA_DB_USER / VELNA_DB_PASSWORD override both (build tools, tests).
#include <QString>

namespace DbCredentials {

QString user();
QString password();

}  // namespace DbCredentials
