#pragma once
// The settings object of the whole system, read from a settings file in INI
// form. Every key has a default; a fixed subset is written back by
// SaveToInIFile. The two passwords are kept in the file in the byte-complement
// form of EnDeCrypt (peers read the same file), and held here usable.

#include "platform/IniFile.h"

#include <QDateTime>
#include <QString>
#include <memory>

class TPortalClientSetting {
public:
    /// Remembers the path and reads every key; a missing file gives all
    /// defaults. Throws IniFileError naming the file when it exists but cannot
    /// be read, or when a port number in it is out of range.
    explicit TPortalClientSetting(const QString &iniFileName);
    /// The same as the constructor (kept for the cloud sign-in's files).
    static std::unique_ptr<TPortalClientSetting> CreateFromOnline(const QString &iniFileName);

    void PopulateSettingsFromInI();
    /// Writes the saved subset of keys, in their order, into the file at the
    /// remembered path; other keys of the file stay as they are. The file is
    /// replaced atomically; throws IniFileError naming the file.
    void SaveToInIFile();

    /// Complements every byte of the ANSI (Windows-1252) form; its own inverse.
    static QString EnDeCrypt(const QString &value);

    /// Empty when `password` can be saved in the settings file and read back
    /// exactly; otherwise the message that refuses it. Some stored forms
    /// would be trimmed, unquoted or broken over two lines by the file's
    /// rules ("leyni_" would come back as "leyni"), and a character outside
    /// the code page would become "?".
    QString passwordRefusal(const QString &password) const;

    void ReadLastPortalUpdateFromRegistry();
    void WriteLastUpdateFromPortalToRegistry(const QDateTime &time);

    QString fileName() const { return GiniFileName; }

    // Fields, in the order the settings are declared.
    bool AskForConnectionsAtStartup = false;
    QString DBServerFile;
    int WebstoreType = 1;
    bool PostWebstoreItems = false;
    bool GetWebstoreOrders = false;
    QString ApiPath;
    QString ApiConsumerKey;
    QString ApiConsumerSecret;
    bool BackupActive = false;
    QString BackupPath = QStringLiteral("C:\\");
    int BackupType = 1;
    QString BackupSourcePath = QStringLiteral("C:\\");
    bool ConnectToPortalDB = false;
    bool ConnectTolocalDB = false;
    bool PostItemsToPortal = false;
    bool PostSalesPriceToPortal = false;
    bool PostSalesToPortal = false;
    bool GetItemsFromPortal = false;
    bool GetSalesPriceFromPortal = false;
    bool NavisionExportToFileActive = false;
    QString NavisionExportToFileStoreName;
    QString NavisionExportToFileDestinationFolder = QStringLiteral("C:\\");
    QString SalesPriceCode = QStringLiteral("SMASALA");
    int WebstoreAuthType = 0;
    int WebstoreAuthClient = 0;
    int WebstoreItemType = 0;
    QString WebstorePostItemStatus = QStringLiteral("draft");
    QString WebstoreOrderStatus = QStringLiteral("any");
    int WebstoreOrdersNoOrders = 10;
    QString WebstoreOrderShippingItemSKU;
    bool WebstoreUpdateQtyVariations = false;
    bool WebstoreUpdateQty = false;
    bool WebstoreUpdateQtyIncludePrice = false;
    bool WebstoreUpdateQtyIncludeDiscount = false;
    bool WebstoreUpdateQtyIncludeDescription = false;
    bool WebstoreUpdateQtyIncludeName = false;
    bool WebstoreAddUnfinishedOrdersToQty = false;
    bool WebstoreAutoBookSales = false;
    QString WebstoreInvoiceCustomerID = QStringLiteral("0000000000");
    QString WebstoreInvoiceSalespersonID = QStringLiteral("kerfisstjori");
    int WebstoreInvoiceTillNo = 1;
    int WebstoreInvoicePaymentID = 3;
    bool WebstoreGetWooIDFromWooServer = false;
    bool GmailActive = false;
    QString GmailApiConsumerKey;
    QString GmailApiConsumerSecret;
    bool CheckOnServerIfModified = false;
    bool PostItemsToPortalLegacy = false;
    bool PostSalesPriceToPortalLegacy = false;
    bool PostBarcodesToPortalLegacy = false;
    bool PostVendorToPortalLegacy = false;
    bool PostSalesPersonToPortalLegacy = false;
    bool ReplicateGiftCertToPortalLegacy = false;
    bool ReplicateCreditNotesToPortalLegacy = false;
    int ScreenPortalLogLimitDataRows = 1000;
    int ScreenItemListLimitDataRows = 1000;
    int StoreID = 1;
    int TillNo = 1;
    bool MultipleTillsOnLocalDB = false;
    QDateTime G_LastUpdateFromPortal;
    bool NavisionExportToXMLFileActive = false;
    QString NavisionExportToXMLFileDestinationFolder = QStringLiteral("C:\\");
    bool NavisionExportToXMLVoucherNoSend = false;
    QString PortalConnectionName = QStringLiteral("Portal");
    QString PortalServername;
    int PortalPortnumber = 0;
    QString PortalUsername;
    QString PortalPassword;
    QString PortalDatabase;
    QString LocalConnectionName = QStringLiteral("Local");
    QString LocalServername;
    int LocalPortnumber = 0;
    QString LocalUsername;
    QString LocalPassword;
    QString LocalDatabase;
    QString StaticLocalConnectionName = QStringLiteral("Local");
    QString StaticLocalServername;
    int StaticLocalPortnumber = 0;
    QString StaticLocalUsername;
    QString StaticLocalPassword;
    QString StaticLocalDatabase;
    QString Theme;
    /// Seconds a database server may stay silent while a query is sent or its
    /// answer read ([General] DBTimeout, read only; 30 when missing or not
    /// above 0).
    int DBTimeout = 30;
    // The access-card database: a server of its own, read by the sold-card
    // search only.
    QString AccessCardServername;
    int AccessCardPortnumber = 3307;
    QString AccessCardUsername;
    QString AccessCardPassword;
    QString AccessCardDatabase;
    std::unique_ptr<IniFile> iniFile;

private:
    QString GiniFileName;
};
