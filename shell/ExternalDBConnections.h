#pragma once
// The list of database servers the user can choose from: entry 0 is the
// settings file's own local server, the rest come from the XML server list
// named by [General] DBServerFile. Entries keep the password in its stored
// (EnDeCrypt) form; whoever connects converts it.

#include "platform/TextLimits.h"

#include <QString>
#include <QVector>
#include <stdexcept>

class TPortalClientSetting;

/// One database server; texts are cut to their fixed widths.
struct Tconnections {
    QString IP;   // 100
    QString UN;   // 100
    QString PORT; // 10, decimal text
    QString PW;   // 100, stored form
    QString Name; // 100
    QString DB;   // 100
};

/// One company of a server.
struct TCompanys {
    QString ID;       // 120
    QString Name;     // 150
    QString Address1; // 255, not filled
    QString Address2; // 255, not filled
    QString Change;   // 100, not filled
};

class ServerListError : public std::runtime_error {
public:
    explicit ServerListError(const QString &message)
        : std::runtime_error(message.toStdString())
    {
    }
};

class TDBConnections {
public:
    /// Reads the server list named in `settings`; throws ServerListError when
    /// the file is missing or is not well-formed XML.
    explicit TDBConnections(const TPortalClientSetting &settings);

    void ReadServersFromXMLFile();

    QVector<Tconnections> TConnectionData;
    QVector<TCompanys> TCompanyData;

    /// Cuts a text to a record field's width, by whole characters.
    static QString fixed(const QString &text, int width) { return TextLimits::leftCharacters(text, width); }

private:
    const TPortalClientSetting &m_settings;
};
