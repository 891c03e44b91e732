#include "shell/ExternalDBConnections.h"

#include "platform/Cp1252.h"
#include "platform/Program.h"
#include "shell/u_PortalIniFile.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace {

// The server list may be written in the Windows code page; the stream reader
// only knows the Unicode encodings, so such a text is decoded here.
QString decodeXml(const QByteArray &bytes)
{
    static const QRegularExpression decl(QStringLiteral("^\\s*<\\?xml[^>]*encoding\\s*=\\s*[\"']([^\"']+)[\"']"),
                                         QRegularExpression::CaseInsensitiveOption);
    const auto m = decl.match(QString::fromLatin1(bytes.left(200)));
    const QString enc = m.hasMatch() ? m.captured(1).toLower() : QStringLiteral("utf-8");
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (enc == QLatin1String("windows-1252") || enc == QLatin1String("iso-8859-1") || enc == QLatin1String("latin1")
        || enc == QLatin1String("ansi") || enc == QLatin1String("cp1252"))
        return Cp1252::decode(bytes);
    return QString::fromUtf8(bytes);
}

Tconnections entryFrom(const QHash<QString, QString> &fields)
{
    Tconnections c;
    c.Name = TDBConnections::fixed(fields.value(QStringLiteral("Name")), 100);
    c.IP = TDBConnections::fixed(fields.value(QStringLiteral("IP")), 100);
    c.UN = TDBConnections::fixed(fields.value(QStringLiteral("Username")), 100);
    c.PW = TDBConnections::fixed(fields.value(QStringLiteral("Password")), 100);
    c.PORT = TDBConnections::fixed(fields.value(QStringLiteral("PORT")), 10);
    c.DB = TDBConnections::fixed(fields.value(QStringLiteral("database")), 100);
    return c;
}

} // namespace

TDBConnections::TDBConnections(const TPortalClientSetting &settings)
    : m_settings(settings)
{
    ReadServersFromXMLFile();
}

void TDBConnections::ReadServersFromXMLFile()
{
    const QString fileName = Program::localFileName(m_settings.DBServerFile);
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw ServerListError(QStringLiteral("Ekki tókst að lesa netþjónalistann \"%1\": %2")
                                  .arg(m_settings.DBServerFile, file.errorString()));

    QXmlStreamReader xml(decodeXml(file.readAll()));
    QVector<Tconnections> entries;

    Tconnections local;
    local.Name = fixed(m_settings.StaticLocalConnectionName, 100);
    local.IP = fixed(m_settings.StaticLocalServername, 100);
    local.UN = fixed(m_settings.StaticLocalUsername, 100);
    local.PW = fixed(TPortalClientSetting::EnDeCrypt(m_settings.StaticLocalPassword), 100);
    local.PORT = fixed(QString::number(m_settings.StaticLocalPortnumber), 10);
    local.DB = fixed(m_settings.StaticLocalDatabase, 100);
    entries.append(local);

    // Depth 1 is the root, 2 the root's children (entries), 3 their fields.
    int depth = 0;
    bool started = false; // the first <Connections> child has been met
    bool inEntry = false;
    QHash<QString, QString> fields;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (depth == 2) {
                if (!started && xml.name() == QLatin1String("Connections"))
                    started = true;
                inEntry = started;
                fields.clear();
            } else if (depth == 3 && inEntry) {
                const QString name = xml.name().toString();
                const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                if (!fields.contains(name))
                    fields.insert(name, text);
                --depth; // readElementText consumed the end element
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth == 2 && inEntry) {
                entries.append(entryFrom(fields));
                inEntry = false;
            }
            --depth;
        }
    }
    if (xml.hasError())
        throw ServerListError(QStringLiteral("Netþjónalistinn \"%1\" er ekki gild XML skrá (lína %2, dálkur %3): %4")
                                  .arg(m_settings.DBServerFile)
                                  .arg(xml.lineNumber())
                                  .arg(xml.columnNumber())
                                  .arg(xml.errorString()));
    TConnectionData = entries;
}
