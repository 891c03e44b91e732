#include "shell/ExternalDBConnections.h"

#include "platform/Cp1252.h"
#include "platform/Program.h"
#include "shell/u_PortalIniFile.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>

namespace {

// Deeper than any server list needs; a file nested deeper is refused rather
// than read (the list is read without recursion either way).
constexpr int kMaxDepth = 64;

QString declaredEncoding(const QByteArray &bytes)
{
    static const QRegularExpression decl(QStringLiteral("^\\s*<\\?xml[^>]*encoding\\s*=\\s*[\"']([^\"']+)[\"']"),
                                         QRegularExpression::CaseInsensitiveOption);
    const auto m = decl.match(QString::fromLatin1(bytes.left(200)));
    return m.hasMatch() ? m.captured(1).trimmed().toLower() : QString();
}

bool isWindowsCodePage(const QString &enc)
{
    return enc == QLatin1String("windows-1252") || enc == QLatin1String("iso-8859-1") || enc == QLatin1String("latin1")
           || enc == QLatin1String("ansi") || enc == QLatin1String("cp1252");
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

    const QByteArray bytes = file.readAll();
    auto invalid = [this](const QString &why) {
        return ServerListError(QStringLiteral("Netþjónalistinn \"%1\" er ekki gild XML skrá: %2").arg(m_settings.DBServerFile, why));
    };

    // The reader decodes the bytes itself, from their byte-order mark or
    // declaration (UTF-8, UTF-16, ...). The Windows code page is ours: its
    // table keeps every byte of a stored password, the undefined ones too.
    QXmlStreamReader xml;
    const bool marked = bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
    const QString declared = declaredEncoding(bytes);
    if (!marked && isWindowsCodePage(declared)) {
        xml.addData(Cp1252::decode(bytes));
    } else {
        if (!marked && (declared.isEmpty() || declared == QLatin1String("utf-8") || declared == QLatin1String("utf8"))) {
            // Bytes that are not UTF-8 would be read as replacement characters.
            QStringDecoder utf8(QStringConverter::Utf8);
            (void)QString(utf8(bytes));
            if (utf8.hasError())
                throw invalid(QStringLiteral("bætin eru ekki gilt UTF-8"));
        }
        xml.addData(bytes);
    }
    QVector<Tconnections> entries;

    Tconnections local;
    local.Name = fixed(m_settings.StaticLocalConnectionName, 100);
    local.IP = fixed(m_settings.StaticLocalServername, 100);
    local.UN = fixed(m_settings.StaticLocalUsername, 100);
    local.PW = fixed(TPortalClientSetting::EnDeCrypt(m_settings.StaticLocalPassword), 100);
    local.PORT = fixed(QString::number(m_settings.StaticLocalPortnumber), 10);
    local.DB = fixed(m_settings.StaticLocalDatabase, 100);
    entries.append(local);

    // Depth 1 is the root, 2 the root's children (entries), 3 their fields; a
    // field's text is the text of everything inside it, however nested.
    int depth = 0;
    bool started = false; // the first <Connections> child has been met
    bool inEntry = false;
    QString fieldName;    // the field being read (depth 3 and below)
    QString fieldText;
    QHash<QString, QString> fields;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (++depth > kMaxDepth)
                throw invalid(QStringLiteral("einingar eru hreiðraðar dýpra en %1 stig").arg(kMaxDepth));
            if (depth == 2) {
                if (!started && xml.name() == QLatin1String("Connections"))
                    started = true;
                inEntry = started;
                fields.clear();
            } else if (depth == 3 && inEntry) {
                fieldName = xml.name().toString();
                fieldText.clear();
            }
        } else if (token == QXmlStreamReader::Characters || token == QXmlStreamReader::EntityReference) {
            if (depth >= 3 && inEntry)
                fieldText += xml.text();
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth == 3 && inEntry && !fields.contains(fieldName))
                fields.insert(fieldName, fieldText);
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
