#pragma once
// How a database file path becomes the Database parameter of a connection, from the server settings.
#include <QString>

// The server settings as the settings store holds them (strings, compared exactly); the member
// initialisers are the values used when a setting is empty.
struct ServerSettings {
    QString Server = QStringLiteral("False");  // "True": this PC holds the database
    QString SV_PROTOCOL = QStringLiteral("TCP");
    QString SV_CONNECT = QStringLiteral("IP");  // "IP" (address) or "NAME" (computer name)
    QString SV_IP1 = QStringLiteral("127");
    QString SV_IP2 = QStringLiteral("0");
    QString SV_IP3 = QStringLiteral("0");
    QString SV_IP4 = QStringLiteral("1");
    QString SV_NAME = QStringLiteral("localhost");
};

// "True" in Server gives the path itself; otherwise "host:path" over TCP and "\\host\path" for any
// other protocol, host being the dotted address or the name. Nothing is trimmed or validated.
QString connectionString(const QString& databasePath, const ServerSettings& settings);

// The settings point to this PC (127.0.0.x by address, or "localhost" by name), so a failed connection
// more likely means the local database service is stopped than that the network is down.
bool isLocalServer(const ServerSettings& settings);
