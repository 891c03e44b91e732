/*
 * Moves the client settings between the members of TPortalClientSetting and an INI file through
 * one table of keys, each naming a section, key, value kind, target member, default and write
 * position. Construction opens the file and reads every table entry in order, then replaces a
 * non-positive DBTimeout and checks both server port numbers. SaveToInIFile first refuses any
 * password that would not survive storage, then writes only the entries with a positive write
 * position, in that order, and replaces the held file with what was saved. Passwords pass through
 * EnDeCrypt both ways, and the time of the last portal update lives in the registry instead of the
 * file.
 */
#include "shell/u_PortalIniFile.h"

#include "platform/Cp1252.h"
#include "platform/Db.h"
#include "platform/Registry.h"

#include <QVariant>
#include <algorithm>
#include <variant>
#include <vector>

namespace {

using S = TPortalClientSetting;
// Kind picks the IniFile read and write call and the variant alternative the member must hold;
// Password is a QString that passes through EnDeCrypt on both reading and writing.
enum class Kind { String, Integer, Boolean, Password };
using Member = std::variant<QString S::*, int S::*, bool S::*>;

struct Key {
    const char *section;
    const char *key;
    Kind kind;
    // Must hold the pointer type that matches kind (QString for String and Password, int for
    // Integer, bool for Boolean); a mismatch makes std::get throw std::bad_variant_access when the
    // row is read or saved.
    Member member;
    // Used when the key is missing from the file, converted with toString, toInt or toBool
    // according to kind; for example the 30 of DBTimeout reaches readInteger as the int 30.
    QVariant def;
    // The positive values are 1 to 57, each used once, so sorting by them gives one fixed write
    // order.
    int saveOrder; // 0: never written
};

// Every key in the order it is read; saveOrder gives the order of writing.
const std::vector<Key> &keys()
{
    // Built once, on the first call. The StaticLocal rows read the same LocalServerConnection keys
    // as the Local rows, so both sets start with equal values, but only the Local set is ever
    // written. Write order differs from table order: Theme (17) is followed by the three
    // NavisionExportToXMLFiles keys (18 to 20), and Webstore Type (21) is written before
    // Clientauth (22).
    static const std::vector<Key> k = {
        {"General", "AskForConnectionsAtStartup", Kind::Boolean, &S::AskForConnectionsAtStartup, false, 0},
        {"General", "DBServerFile", Kind::String, &S::DBServerFile, QString(), 0},
        {"PortalServerConnection", "ConnectionName", Kind::String, &S::PortalConnectionName, QStringLiteral("Portal"), 1},
        {"PortalServerConnection", "Servername", Kind::String, &S::PortalServername, QString(), 2},
        {"PortalServerConnection", "Portnumber", Kind::Integer, &S::PortalPortnumber, 0, 3},
        {"PortalServerConnection", "Username", Kind::String, &S::PortalUsername, QString(), 4},
        {"PortalServerConnection", "Password", Kind::Password, &S::PortalPassword, QString(), 5},
        {"PortalServerConnection", "Database", Kind::String, &S::PortalDatabase, QString(), 6},
        {"LocalServerConnection", "ConnectionName", Kind::String, &S::LocalConnectionName, QStringLiteral("Local"), 7},
        {"LocalServerConnection", "Servername", Kind::String, &S::LocalServername, QString(), 8},
        {"LocalServerConnection", "Portnumber", Kind::Integer, &S::LocalPortnumber, 0, 9},
        {"LocalServerConnection", "Username", Kind::String, &S::LocalUsername, QString(), 10},
        {"LocalServerConnection", "Password", Kind::Password, &S::LocalPassword, QString(), 11},
        {"LocalServerConnection", "Database", Kind::String, &S::LocalDatabase, QString(), 12},
        {"LocalServerConnection", "ConnectionName", Kind::String, &S::StaticLocalConnectionName, QStringLiteral("Local"), 0},
        {"LocalServerConnection", "Servername", Kind::String, &S::StaticLocalServername, QString(), 0},
        {"LocalServerConnection", "Portnumber", Kind::Integer, &S::StaticLocalPortnumber, 0, 0},
        {"LocalServerConnection", "Username", Kind::String, &S::StaticLocalUsername, QString(), 0},
        {"LocalServerConnection", "Password", Kind::Password, &S::StaticLocalPassword, QString(), 0},
        {"LocalServerConnection", "Database", Kind::String, &S::StaticLocalDatabase, QString(), 0},
        {"General", "ConnectToPortalDB", Kind::Boolean, &S::ConnectToPortalDB, false, 13},
        {"General", "ConnectToLocalDB", Kind::Boolean, &S::ConnectTolocalDB, false, 14},
        {"General", "StoreID", Kind::Integer, &S::StoreID, 1, 15},
        {"General", "TillNo", Kind::Integer, &S::TillNo, 1, 16},
        {"General", "MultipleTillsOnLocalDB", Kind::Boolean, &S::MultipleTillsOnLocalDB, false, 0},
        {"General", "Theme", Kind::String, &S::Theme, QString(), 17},
        {"Webstore", "authtype", Kind::Integer, &S::WebstoreAuthType, 0, 0},
        {"Webstore", "Clientauth", Kind::Integer, &S::WebstoreAuthClient, 0, 22},
        {"Webstore", "Type", Kind::Integer, &S::WebstoreType, 1, 21},
        {"Webstore", "PostItems", Kind::Boolean, &S::PostWebstoreItems, false, 23},
        {"Webstore", "GetOrders", Kind::Boolean, &S::GetWebstoreOrders, false, 24},
        {"Webstore", "ApiPath", Kind::String, &S::ApiPath, QString(), 25},
        {"Webstore", "ApiConsumerKey", Kind::String, &S::ApiConsumerKey, QString(), 26},
        {"Webstore", "ApiConsumerSecret", Kind::String, &S::ApiConsumerSecret, QString(), 27},
        {"Webstore", "SalesPriceCode", Kind::String, &S::SalesPriceCode, QStringLiteral("SMASALA"), 28},
        {"Webstore", "PostItemsStatus", Kind::String, &S::WebstorePostItemStatus, QStringLiteral("draft"), 29},
        {"Webstore", "GetOrdersStatus", Kind::String, &S::WebstoreOrderStatus, QStringLiteral("any"), 30},
        {"Webstore", "GetOrdersNoOrders", Kind::Integer, &S::WebstoreOrdersNoOrders, 10, 31},
        {"Webstore", "OrderShippingItemSKU", Kind::String, &S::WebstoreOrderShippingItemSKU, QString(), 32},
        {"Webstore", "UpdateQty", Kind::Boolean, &S::WebstoreUpdateQty, false, 33},
        {"Webstore", "UpdateQtyVariations", Kind::Boolean, &S::WebstoreUpdateQtyVariations, false, 0},
        {"Webstore", "UpdateQtyIncludePrice", Kind::Boolean, &S::WebstoreUpdateQtyIncludePrice, false, 34},
        {"Webstore", "UpdateQtyIncludeDiscount", Kind::Boolean, &S::WebstoreUpdateQtyIncludeDiscount, false, 35},
        {"Webstore", "UpdateQtyIncludeDescription", Kind::Boolean, &S::WebstoreUpdateQtyIncludeDescription, false, 36},
        {"Webstore", "UpdateQtyIncludeName", Kind::Boolean, &S::WebstoreUpdateQtyIncludeName, false, 37},
        {"Webstore", "ItemType", Kind::Integer, &S::WebstoreItemType, 0, 45},
        {"Webstore", "AddUnfinishedOrdersToQty", Kind::Boolean, &S::WebstoreAddUnfinishedOrdersToQty, false, 38},
        {"Webstore", "AutoBookSales", Kind::Boolean, &S::WebstoreAutoBookSales, false, 39},
        {"Webstore", "InvoiceCustomerID", Kind::String, &S::WebstoreInvoiceCustomerID, QStringLiteral("0000000000"), 40},
        {"Webstore", "InvoiceSalespersonID", Kind::String, &S::WebstoreInvoiceSalespersonID, QStringLiteral("kerfisstjori"), 41},
        {"Webstore", "InvoiceTillNo", Kind::Integer, &S::WebstoreInvoiceTillNo, 1, 42},
        {"Webstore", "InvoicePaymentID", Kind::Integer, &S::WebstoreInvoicePaymentID, 3, 43},
        {"Webstore", "GetWooIDFromWooServer", Kind::Boolean, &S::WebstoreGetWooIDFromWooServer, false, 44},
        {"Backup", "Active", Kind::Boolean, &S::BackupActive, false, 0},
        {"Backup", "DestinationPath", Kind::String, &S::BackupPath, QStringLiteral("C:\\"), 0},
        {"Backup", "Type", Kind::Integer, &S::BackupType, 1, 0},
        {"Backup", "SourcePath", Kind::String, &S::BackupSourcePath, QStringLiteral("C:\\"), 0},
        {"Replicate", "PostItemsToPortal", Kind::Boolean, &S::PostItemsToPortal, false, 0},
        {"Replicate", "PostSalesPriceToPortal", Kind::Boolean, &S::PostSalesPriceToPortal, false, 0},
        {"Replicate", "PostSalesToPortal", Kind::Boolean, &S::PostSalesToPortal, false, 0},
        {"Replicate", "GetItemsFromPortal", Kind::Boolean, &S::GetItemsFromPortal, false, 0},
        {"Replicate", "GetSalesPriceFromPortal", Kind::Boolean, &S::GetSalesPriceFromPortal, false, 0},
        {"ReplicateLegacy", "CheckOnServerIfModified", Kind::Boolean, &S::CheckOnServerIfModified, false, 0},
        {"ReplicateLegacy", "PostItemsToPortalLegacy", Kind::Boolean, &S::PostItemsToPortalLegacy, false, 46},
        {"ReplicateLegacy", "PostSalesPriceToPortalLegacy", Kind::Boolean, &S::PostSalesPriceToPortalLegacy, false, 47},
        {"ReplicateLegacy", "PostBarcodesToPortalLegacy", Kind::Boolean, &S::PostBarcodesToPortalLegacy, false, 48},
        {"ReplicateLegacy", "PostVendorToPortalLegacy", Kind::Boolean, &S::PostVendorToPortalLegacy, false, 49},
        {"ReplicateLegacy", "PostSalesPersonToPortalLegacy", Kind::Boolean, &S::PostSalesPersonToPortalLegacy, false, 50},
        {"ReplicateLegacy", "ReplicateGiftCertToPortalLegacy", Kind::Boolean, &S::ReplicateGiftCertToPortalLegacy, false, 51},
        {"ReplicateLegacy", "ReplicateCreditNotesToPortalLegacy", Kind::Boolean, &S::ReplicateCreditNotesToPortalLegacy, false, 52},
        {"NavisionExportToFiles", "Active", Kind::Boolean, &S::NavisionExportToFileActive, false, 0},
        {"NavisionExportToFiles", "StoreName", Kind::String, &S::NavisionExportToFileStoreName, QString(), 0},
        {"NavisionExportToFiles", "DestinationFolder", Kind::String, &S::NavisionExportToFileDestinationFolder, QStringLiteral("C:\\"), 0},
        {"NavisionExportToXMLFiles", "Active", Kind::Boolean, &S::NavisionExportToXMLFileActive, false, 18},
        {"NavisionExportToXMLFiles", "DestinationFolder", Kind::String, &S::NavisionExportToXMLFileDestinationFolder, QStringLiteral("C:\\"), 19},
        {"NavisionExportToXMLFiles", "VoucherNoSend", Kind::Boolean, &S::NavisionExportToXMLVoucherNoSend, false, 20},
        {"ScreenPortalLog", "LimitDataRows", Kind::Integer, &S::ScreenPortalLogLimitDataRows, 1000, 53},
        {"ScreenItemsList", "LimitDataRows", Kind::Integer, &S::ScreenItemListLimitDataRows, 1000, 54},
        {"Gmail", "Active", Kind::Boolean, &S::GmailActive, false, 55},
        {"Gmail", "ApiConsumerKey", Kind::String, &S::GmailApiConsumerKey, QString(), 56},
        {"Gmail", "ApiConsumerSecret", Kind::String, &S::GmailApiConsumerSecret, QString(), 57},
        {"General", "DBTimeout", Kind::Integer, &S::DBTimeout, 30, 0},
        {"AccessCardServerConnection", "Servername", Kind::String, &S::AccessCardServername, QString(), 0},
        {"AccessCardServerConnection", "Portnumber", Kind::Integer, &S::AccessCardPortnumber, 3307, 0},
        {"AccessCardServerConnection", "Username", Kind::String, &S::AccessCardUsername, QString(), 0},
        {"AccessCardServerConnection", "Password", Kind::Password, &S::AccessCardPassword, QString(), 0},
        {"AccessCardServerConnection", "Database", Kind::String, &S::AccessCardDatabase, QString(), 0},
    };
    return k;
}

// Both the reading and the writing of the last portal update use this key and kDateTimeFormat, so
// a stored time parses back to the same second.
const QString kRegistryKey = QStringLiteral("\\Software\\Kestar");
const QString kDateTimeFormat = QStringLiteral("dd.MM.yyyy HH:mm:ss");

} // namespace

TPortalClientSetting::TPortalClientSetting(const QString &iniFileName)
    : GiniFileName(iniFileName)
{
    // The file object must exist before PopulateSettingsFromInI dereferences it; an IniFileError
    // thrown while reading leaves the object unconstructed.
    iniFile = std::make_unique<IniFile>(GiniFileName);
    PopulateSettingsFromInI();
}

// Gives the same result as constructing directly with that file name, with the new object owned by
// the returned pointer.
std::unique_ptr<TPortalClientSetting> TPortalClientSetting::CreateFromOnline(const QString &iniFileName)
{
    return std::make_unique<TPortalClientSetting>(iniFileName);
}

void TPortalClientSetting::PopulateSettingsFromInI()
{
    const IniFile &ini = *iniFile;
    // Each row, in table order, overwrites its member; a key absent from the file gives the row's
    // default.
    for (const Key &k : keys()) {
        const QString section = QLatin1String(k.section);
        const QString key = QLatin1String(k.key);
        switch (k.kind) {
        case Kind::String:
            this->*std::get<QString S::*>(k.member) = ini.readString(section, key, k.def.toString());
            break;
        case Kind::Password:
            // The file holds the inverted form, and EnDeCrypt turns it back into the plain
            // password.
            this->*std::get<QString S::*>(k.member) = EnDeCrypt(ini.readString(section, key, k.def.toString()));
            break;
        case Kind::Integer:
            this->*std::get<int S::*>(k.member) = ini.readInteger(section, key, k.def.toInt());
            break;
        case Kind::Boolean:
            this->*std::get<bool S::*>(k.member) = ini.readBool(section, key, k.def.toBool());
            break;
        }
    }
    // A key set to 0 or to -5 ends up as 30, the same value a missing key already gets from its
    // default.
    if (DBTimeout <= 0)
        DBTimeout = 30;
    // A port out of range would connect somewhere else (P + 65536 is P, a
    // negative one the default port): refuse the file. 0 is the file's own
    // default (no port given) and means the server's default port.
    for (const char *section : {"LocalServerConnection", "PortalServerConnection"}) {
        // The raw text is read again so that the message quotes it exactly as written. Text that
        // parseInteger rejects raises nothing here and keeps whatever readInteger gave. For
        // example 70000 parses, is not 0 and is out of range, so the file is refused.
        const QString text = ini.readString(QLatin1String(section), QStringLiteral("Portnumber"), QString());
        int port = 0;
        if (IniFile::parseInteger(text, &port) && port != 0 && !DbConnection::isValidPort(port))
            throw IniFileError(QStringLiteral("Stillingaskráin %1 er ekki í lagi: [%2] Portnumber=%3 er ekki gilt "
                                              "gáttarnúmer (1–65535)")
                                   .arg(GiniFileName, QLatin1String(section), text));
    }
}

QString TPortalClientSetting::passwordRefusal(const QString &password) const
{
    // The character check comes first because EnDeCrypt works on the Windows-1252 bytes of the
    // password.
    if (!Cp1252::canEncode(password))
        return QStringLiteral("Lykilorð má aðeins innihalda stafi úr Windows-1252 stafatöflunni; "
                              "ekkert var vistað í %1")
            .arg(GiniFileName);
    // The file as it is now decides its encoding; an unreadable one is refused by the save itself.
    const IniFile::Encoding encoding = iniFile ? iniFile->encoding() : IniFile::Encoding::Ansi;
    // An empty file in the current file's encoding: with no bytes when Ansi, otherwise starting
    // with the UTF-8 byte-order mark.
    const IniFile probe = IniFile::fromBytes(encoding == IniFile::Encoding::Ansi ? QByteArray() : QByteArray("\xEF\xBB\xBF"));
    // The inverted form is tested because that is what the file would actually hold; an empty
    // return means the password is accepted.
    if (!probe.holdsExactly(EnDeCrypt(password)))
        return QStringLiteral("Þetta lykilorð myndi breytast við vistun í stillingaskránni %1: sumir stafir "
                              "(til dæmis \"_\", \"ó\" eða \"ö\" aftast, \"õ\" hvar sem er) halda sér ekki í "
                              "skránni. Veldu annað lykilorð; ekkert var vistað.")
            .arg(GiniFileName);
    return QString();
}

void TPortalClientSetting::SaveToInIFile()
{
    // A password that would be stored changed is refused before anything is written.
    for (const QString *pw : {&PortalPassword, &LocalPassword}) {
        // Both the portal and the local password are checked, and the first refusal is thrown, so
        // nothing is written even when the other password would pass.
        const QString refusal = passwordRefusal(*pw);
        if (!refusal.isEmpty())
            throw IniFileError(refusal);
    }

    // Rows with saveOrder 0, such as the StaticLocal set, DBTimeout, Backup and
    // AccessCardServerConnection, are never written, so their values in the file stay as they are.
    std::vector<const Key *> saved;
    for (const Key &k : keys())
        if (k.saveOrder > 0)
            saved.push_back(&k);
    // The write positions are unique, so the order is fully determined even though std::sort is
    // not stable.
    std::sort(saved.begin(), saved.end(), [](const Key *a, const Key *b) { return a->saveOrder < b->saveOrder; });

    // Because the file is read from disk again here rather than copied from the held object, keys
    // that are not written keep whatever the file holds on disk at the moment of saving.
    IniFile ini(GiniFileName); // the file anew: keys not written keep what it holds
    ini.setOwnerOnly(true);    // it holds passwords
    for (const Key *k : saved) {
        const QString section = QLatin1String(k->section);
        const QString key = QLatin1String(k->key);
        switch (k->kind) {
        case Kind::String:
            ini.writeString(section, key, this->*std::get<QString S::*>(k->member));
            break;
        case Kind::Password:
            // Written inverted; reading applies the same transform to turn it back.
            ini.writeString(section, key, EnDeCrypt(this->*std::get<QString S::*>(k->member)));
            break;
        case Kind::Integer:
            ini.writeInteger(section, key, this->*std::get<int S::*>(k->member));
            break;
        case Kind::Boolean:
            ini.writeBool(section, key, this->*std::get<bool S::*>(k->member));
            break;
        }
    }
    // The held copy is replaced only after save returns, so passwordRefusal and later reads then
    // see the file's encoding and contents as saved.
    ini.save();
    *iniFile = ini;
}

// Encodes to Windows-1252 and inverts every bit of each byte. Inverting twice restores the byte
// (for example 0x41 becomes 0xBE and then 0x41 again), so one function both stores and recovers a
// password.
QString TPortalClientSetting::EnDeCrypt(const QString &value)
{
    QByteArray bytes = Cp1252::encode(value);
    for (char &b : bytes)
        b = static_cast<char>(~static_cast<unsigned char>(b));
    return Cp1252::decode(bytes);
}

void TPortalClientSetting::ReadLastPortalUpdateFromRegistry()
{
    const QString text = Registry::readString(kRegistryKey, QStringLiteral("LastUpdateFromPortal"));
    // An empty value gives a null QDateTime; other text is parsed with the fixed format, and text
    // that does not match it gives an invalid QDateTime.
    G_LastUpdateFromPortal = text.isEmpty() ? QDateTime() : QDateTime::fromString(text, kDateTimeFormat);
}

void TPortalClientSetting::WriteLastUpdateFromPortalToRegistry(const QDateTime &time)
{
    // Written in the same format that the reader parses; seconds are kept and milliseconds are
    // dropped.
    Registry::writeString(kRegistryKey, QStringLiteral("LastUpdateFromPortal"), time.toString(kDateTimeFormat));
}
