/*
 * Loads, inserts and updates a customer record across two tables, `customers` and
 * `customer_options`. getCustomerByID fills the fields and snapshots what it read into two
 * LoadedRow objects. UpdateToDB later hands the current values to those snapshots, so only changed
 * columns are written and a column changed by someone else meanwhile aborts the save. Both writers
 * first check text lengths against the column sizes, then work inside one transaction and commit
 * only after both tables are written. The caption tables map column names back to the card's field
 * labels for error messages.
 */
#include "sales/UCustomer.h"

#include "platform/Clock.h"
#include "platform/Db.h"
#include "platform/TextLimits.h"

namespace {

// The columns an insert and an update both write.
void bindCustomer(SqlQuery &q, const TCustomer &c)
{
    // Binds 25 named parameters including `id`, which SqlUpdateAll uses in its where clause and
    // the insert writes as a column; discountClubPoints is bound by the insert itself.
    q.bind(QStringLiteral("id"), c.id);
    q.bind(QStringLiteral("name"), c.name);
    q.bind(QStringLiteral("address"), c.address);
    q.bind(QStringLiteral("postCode"), c.postCode);
    q.bind(QStringLiteral("city"), c.city);
    q.bind(QStringLiteral("country"), c.country);
    q.bind(QStringLiteral("ssn"), c.ssn);
    q.bind(QStringLiteral("phoneNo"), c.phoneNo);
    q.bind(QStringLiteral("faxNo"), c.faxNo);
    q.bind(QStringLiteral("mobileNo"), c.mobileNo);
    q.bind(QStringLiteral("email"), c.email);
    q.bind(QStringLiteral("contactName"), c.contactName);
    q.bind(QStringLiteral("discount"), c.discount);
    q.bind(QStringLiteral("creditLimit"), c.creditLimit);
    q.bind(QStringLiteral("isHeildsali"), c.isHeildsali);
    q.bind(QStringLiteral("allowCredit"), c.allowCredit);
    q.bind(QStringLiteral("discountClubMember"), c.discountClubMember);
    q.bind(QStringLiteral("contactLocation"), c.contactLocation);
    q.bind(QStringLiteral("note"), c.note);
    q.bind(QStringLiteral("utkeyrsla"), c.utkeyrsla);
    q.bind(QStringLiteral("utibu"), c.utibu);
    q.bind(QStringLiteral("PaymentRuleID"), c.PaymentRuleID);
    q.bind(QStringLiteral("useKrofupott"), c.useKrofupott);
    q.bind(QStringLiteral("customerDiscountGroup"), c.customerDiscountGroup);
    q.bind(QStringLiteral("customerPriceGroup"), c.customerPriceGroup);
}

// The text fields a save writes, each under the caption the customer card
// gives it, so a refusal names the field the user typed into.
struct TextField {
    const char *column;
    const char *caption;
    // Pointer to the TCustomer member holding this column's text, so one table drives both the
    // length check and the captions.
    QString TCustomer::*field;
};
// Lists only QString members; the numeric and flag columns are in kOtherCaptions and are never
// length-checked.
const TextField kTextFields[] = {
    {"id", "Númer", &TCustomer::id},
    {"name", "Nafn", &TCustomer::name},
    {"address", "Heimilisfang", &TCustomer::address},
    {"postCode", "Póstnúmer", &TCustomer::postCode},
    {"city", "Staður", &TCustomer::city},
    {"country", "Land", &TCustomer::country},
    {"ssn", "Kennitala", &TCustomer::ssn},
    {"phoneNo", "Sími", &TCustomer::phoneNo},
    {"faxNo", "Fax", &TCustomer::faxNo},
    {"mobileNo", "Farsími", &TCustomer::mobileNo},
    {"email", "Tölvupóstur", &TCustomer::email},
    {"contactName", "Tengiliður", &TCustomer::contactName},
    {"discount", "Fastur afsláttur %", &TCustomer::discount},
    {"contactLocation", "Vinnustaður", &TCustomer::contactLocation},
    {"note", "Athugasemdir", &TCustomer::note},
    {"customerDiscountGroup", "Afsláttarflokkar", &TCustomer::customerDiscountGroup},
    {"customerPriceGroup", "Verðflokkur", &TCustomer::customerPriceGroup},
};

// The columns an update writes, besides those of kTextFields (for their captions).
const std::pair<const char *, const char *> kOtherCaptions[] = {
    {"creditLimit", "Úttektarheimild"},      {"isHeildsali", "Afhendingarseðill"},
    {"allowCredit", "Lánsviðskipti"},        {"useKrofupott", "Greiðsluseðlar"},
    {"discountClubMember", "Afsláttarklúbbur"}, {"utkeyrsla", "Útkeyrsla"},
    {"utibu", "Útibú"},                      {"PaymentRuleID", "Reikningstegund"},
    {"isForeign", "Erlendur viðs."},         {"option_1", "Reikn á netfang"},
    {"option_5", "Gengi"},
};

// Case-insensitive lookup, text fields first. "POSTCODE" gives "Póstnúmer" and "option_5" gives
// "Gengi"; a column in neither table, such as "modified", comes back unchanged.
QString captionOf(const QString &column)
{
    for (const TextField &f : kTextFields)
        if (column.compare(QLatin1String(f.column), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(f.caption);
    for (const auto &c : kOtherCaptions)
        if (column.compare(QLatin1String(c.first), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(c.second);
    return column;
}

// Writes every column bindCustomer binds except `id`, which selects the row. Used only when the
// record has no read snapshot to compare against.
const char *const SqlUpdateAll =
    "update customers set name = :name, address = :address, postCode = :postCode, city = :city, "
    "country = :country, ssn = :ssn, phoneNo = :phoneNo, faxNo = :faxNo, creditLimit = :creditLimit, "
    "isHeildsali = :isHeildsali, allowCredit = :allowCredit, useKrofupott = :useKrofupott, "
    "discountClubMember = :discountClubMember, utkeyrsla = :utkeyrsla, utibu = :utibu, "
    "mobileNo = :mobileNo, email = :email, contactLocation = :contactLocation, note = :note, "
    "customerPriceGroup = :customerPriceGroup, customerDiscountGroup = :customerDiscountGroup, "
    "contactName = :contactName, PaymentRuleID = :PaymentRuleID, discount = :discount "
    "where id = :id";

// Without strict mode the server would cut a text that is too long without
// a word; refuse it, naming the field, before anything is written.
void refuseTextsThatDoNotFit(DbConnection &db, const TCustomer &c)
{
    // Pairs each column with the member's current text and with its caption, in kTextFields order.
    QVector<std::pair<QString, QString>> texts, captions;
    for (const TextField &f : kTextFields) {
        texts.append({QLatin1String(f.column), c.*(f.field)});
        captions.append({QLatin1String(f.column), QString::fromUtf8(f.caption)});
    }
    // Runs before any transaction is opened, so a refusal leaves nothing started.
    TextLimits::refuseOverflow(db, QStringLiteral("customers"), texts, captions);
}

} // namespace

TCustomer::TCustomer()
    : discount(QStringLiteral("0"))
    , modified(Clock::now())
{
}

TCustomer::TCustomer(const QString &customerid, DbConnection &dbConnection)
{
    // When no customer has this number, the fields keep their defaults and `Found` stays false.
    getCustomerByID(customerid, dbConnection);
}

void TCustomer::getCustomerByID(const QString &customerid, DbConnection &dbConnection)
{
    SqlQuery q(dbConnection, QStringLiteral(
        "select id, name, address, postCode, city, country, ssn, phoneNo, faxNo, mobileNo, email, "
        "contactName, discount, creditLimit, isHeildsali, allowCredit, discountClubMember, "
        "discountClubPoints, contactLocation, note, utkeyrsla, utibu, PaymentRuleID, useKrofupott, "
        "customerDiscountGroup, customerPriceGroup, modified "
        "from customers where customers.id = :customerid"));
    q.bind(QStringLiteral("customerid"), customerid);
    q.exec();
    // Returns before touching any field or either snapshot, so m_read still describes whatever was
    // loaded before, if anything.
    if (!q.next())
        return;

    id = q.asString(QStringLiteral("id"));
    name = q.asString(QStringLiteral("name"));
    address = q.asString(QStringLiteral("address"));
    postCode = q.asString(QStringLiteral("postCode"));
    city = q.asString(QStringLiteral("city"));
    country = q.asString(QStringLiteral("country"));
    ssn = q.asString(QStringLiteral("ssn"));
    phoneNo = q.asString(QStringLiteral("phoneNo"));
    faxNo = q.asString(QStringLiteral("faxNo"));
    mobileNo = q.asString(QStringLiteral("mobileNo"));
    email = q.asString(QStringLiteral("email"));
    contactName = q.asString(QStringLiteral("contactName"));
    discount = q.asString(QStringLiteral("discount"));
    creditLimit = q.asInteger(QStringLiteral("creditLimit"));
    isHeildsali = q.asInteger(QStringLiteral("isHeildsali"));
    allowCredit = q.asInteger(QStringLiteral("allowCredit"));
    discountClubMember = q.asInteger(QStringLiteral("discountClubMember"));
    discountClubPoints = q.asFloat(QStringLiteral("discountClubPoints"));
    contactLocation = q.asString(QStringLiteral("contactLocation"));
    note = q.asString(QStringLiteral("note"));
    utkeyrsla = q.asInteger(QStringLiteral("utkeyrsla"));
    utibu = q.asInteger(QStringLiteral("utibu"));
    PaymentRuleID = q.asInteger(QStringLiteral("PaymentRuleID"));
    useKrofupott = q.asInteger(QStringLiteral("useKrofupott"));
    customerDiscountGroup = q.asString(QStringLiteral("customerDiscountGroup"));
    customerPriceGroup = q.asString(QStringLiteral("customerPriceGroup"));
    modified = q.asDateTime(QStringLiteral("modified"));
    // The snapshot is keyed by `id` and records, for each column updateValues writes, the raw
    // value from the result set rather than the converted member.
    m_read = LoadedRow(QStringLiteral("customers"), {{QStringLiteral("id"), id}});
    for (const auto &v : updateValues())
        m_read.remember(v.first, q.value(v.first));

    // Options live in a separate table. A customer without a row there reads as zeros, and
    // UpdateToDB then inserts the row.
    SqlQuery o(dbConnection, QStringLiteral(
        "select isForeign, option_1, option_5 from customer_options where id = :id"));
    o.bind(QStringLiteral("id"), id);
    o.exec();
    if (o.next()) {
        isForeign = o.asInteger(QStringLiteral("isForeign")) != 0;
        sendInvoiceToEmail = o.asInteger(QStringLiteral("option_1")) != 0;
        exchangeRate = o.asInteger(QStringLiteral("option_5"));
    } else {
        isForeign = false;
        sendInvoiceToEmail = false;
        exchangeRate = 0;
    }
    // Snapshot of the option members just set, which are zeros when the row was missing.
    rememberOptions();
    // Set last, only after both queries ran; an exception from either leaves it as it was.
    Found = true;
}

ColumnValues TCustomer::updateValues() const
{
    // Same columns in the same order as SqlUpdateAll. `id` is absent because it identifies the row
    // instead of being written.
    return {{QStringLiteral("name"), name},
            {QStringLiteral("address"), address},
            {QStringLiteral("postCode"), postCode},
            {QStringLiteral("city"), city},
            {QStringLiteral("country"), country},
            {QStringLiteral("ssn"), ssn},
            {QStringLiteral("phoneNo"), phoneNo},
            {QStringLiteral("faxNo"), faxNo},
            {QStringLiteral("creditLimit"), creditLimit},
            {QStringLiteral("isHeildsali"), isHeildsali},
            {QStringLiteral("allowCredit"), allowCredit},
            {QStringLiteral("useKrofupott"), useKrofupott},
            {QStringLiteral("discountClubMember"), discountClubMember},
            {QStringLiteral("utkeyrsla"), utkeyrsla},
            {QStringLiteral("utibu"), utibu},
            {QStringLiteral("mobileNo"), mobileNo},
            {QStringLiteral("email"), email},
            {QStringLiteral("contactLocation"), contactLocation},
            {QStringLiteral("note"), note},
            {QStringLiteral("customerPriceGroup"), customerPriceGroup},
            {QStringLiteral("customerDiscountGroup"), customerDiscountGroup},
            {QStringLiteral("contactName"), contactName},
            {QStringLiteral("PaymentRuleID"), PaymentRuleID},
            {QStringLiteral("discount"), discount}};
}

ColumnValues TCustomer::optionValues() const
{
    // Booleans go out as 1 or 0, matching how getCustomerByID reads them back with `!= 0`.
    return {{QStringLiteral("isForeign"), isForeign ? 1 : 0},
            {QStringLiteral("option_1"), sendInvoiceToEmail ? 1 : 0},
            {QStringLiteral("option_5"), exchangeRate}};
}

void TCustomer::rememberOptions()
{
    m_readOptions = LoadedRow(QStringLiteral("customer_options"), {{QStringLiteral("id"), id}});
    m_readOptions.remember(optionValues());
}

// Builds the message for a Conflict, turning each conflicting column into its card caption, so
// {"city", "email"} gives "Staður, Tölvupóstur". The name shown is the one read from the database,
// not the edited one.
QString TCustomer::changedMeanwhile(const QStringList &columns) const
{
    QStringList captions;
    for (const QString &c : columns)
        captions << captionOf(c);
    return QStringLiteral("Viðskiptavinurinn hefur breyst síðan spjaldið var opnað: %1 - %2 (breytt: %3). "
                          "Ekkert var vistað. Opnaðu viðskiptavininn aftur og gerðu breytinguna á ný; hún stendur "
                          "enn á spjaldinu.")
        .arg(id, m_read.loaded(QStringLiteral("name")).toString(), captions.join(QStringLiteral(", ")));
}

void TCustomer::CreateNewToDB(DbConnection &dbConnection)
{
    // Length check first, outside the transaction.
    refuseTextsThatDoNotFit(dbConnection, *this);
    // The customer row and its options row are one unit: a failing second
    // insert must not leave a customer without options.
    DbTransaction transaction(dbConnection, DbTransaction::LockWait::Brief);

    SqlQuery q(dbConnection, QStringLiteral(
        "insert into customers (id, name, address, postCode, city, country, ssn, phoneNo, faxNo, "
        "mobileNo, email, contactName, discount, creditLimit, isHeildsali, allowCredit, "
        "discountClubMember, discountClubPoints, contactLocation, note, utkeyrsla, utibu, "
        "PaymentRuleID, useKrofupott, customerDiscountGroup, customerPriceGroup) values (:id, :name, "
        ":address, :postCode, :city, :country, :ssn, :phoneNo, :faxNo, :mobileNo, :email, "
        ":contactName, :discount, :creditLimit, :isHeildsali, :allowCredit, :discountClubMember, "
        ":discountClubPoints, :contactLocation, :note, :utkeyrsla, :utibu, :PaymentRuleID, "
        ":useKrofupott, :customerDiscountGroup, :customerPriceGroup)"));
    bindCustomer(q, *this);
    q.bind(QStringLiteral("discountClubPoints"), 0.0); // a new customer starts without points
    q.exec();

    SqlQuery o(dbConnection, QStringLiteral(
        "insert into customer_options (id, isForeign, option_1) values (:id, :isForeign, :option_1)"));
    o.bind(QStringLiteral("id"), id);
    o.bind(QStringLiteral("isForeign"), isForeign ? 1 : 0);
    o.bind(QStringLiteral("option_1"), sendInvoiceToEmail ? 1 : 0);
    o.exec();

    // Commit comes only after both inserts; an exception thrown earlier leaves neither row
    // committed.
    transaction.commit();
}

void TCustomer::UpdateToDB(DbConnection &dbConnection)
{
    refuseTextsThatDoNotFit(dbConnection, *this);
    DbTransaction transaction(dbConnection, DbTransaction::LockWait::Brief);
    // Built up front so the read and the unread path both throw the same error when the customer
    // row is missing.
    const StaleRowError gone(StaleRowError::Reason::Gone,
                             QStringLiteral("Viðskiptavinurinn %1 er ekki lengur til; honum hefur verið eytt. "
                                            "Ekkert var vistað.")
                                 .arg(id));
    // A non-empty table name marks a snapshot. It is set by getCustomerByID when a row was found
    // and by every successful save, so after one save the record counts as read even if it was
    // never loaded.
    const bool wasRead = !m_read.table().isEmpty();

    if (wasRead) {
        // Only the fields changed on this record, over the values it read.
        const LoadedRow::Result r = m_read.write(dbConnection, updateValues());
        if (r.outcome == LoadedRow::Outcome::Gone)
            throw gone;
        if (r.outcome == LoadedRow::Outcome::Conflict)
            throw StaleRowError(StaleRowError::Reason::Changed, changedMeanwhile(r.conflicting), r.conflicting);
    } else {
        // A record that was not read has nothing to compare with: it is
        // written whole. The row stays locked until the save is done; a
        // customer deleted meanwhile would leave the options row without
        // its customer.
        SqlQuery exists(dbConnection, QStringLiteral("select id from customers where id = :id for update"));
        exists.bind(QStringLiteral("id"), id);
        exists.exec();
        if (!exists.next())
            throw gone;
        SqlQuery q(dbConnection, QString::fromLatin1(SqlUpdateAll));
        bindCustomer(q, *this);
        q.exec();
    }

    // Locks the options row if there is one, so the choice made below between a compared write, a
    // full update and an insert holds until commit.
    SqlQuery find(dbConnection, QStringLiteral("Select id from customer_options where id = :id for update"));
    find.bind(QStringLiteral("id"), id);
    find.exec();
    const bool hasOptions = find.next();
    // If the record was read and the row exists, the options go through their snapshot. If it was
    // not read and the row exists, they get a full update. If the row is missing, it is inserted
    // whether the record was read or not.
    if (hasOptions && wasRead) {
        const LoadedRow::Result r = m_readOptions.write(dbConnection, optionValues());
        if (r.outcome == LoadedRow::Outcome::Conflict)
            throw StaleRowError(StaleRowError::Reason::Changed, changedMeanwhile(r.conflicting), r.conflicting);
    } else {
        SqlQuery o(dbConnection, hasOptions
            ? QStringLiteral("update customer_options set isForeign = :isForeign, option_1 = :option_1, "
                             "option_5 = :option_5 where id = :id")
            : QStringLiteral("insert into customer_options (isForeign, option_1, option_5, id) "
                             "values (:isForeign, :option_1, :option_5, :id)"));
        for (const auto &v : optionValues())
            o.bind(v.first, v.second);
        o.bind(QStringLiteral("id"), id);
        o.exec();
    }

    transaction.commit();
    // After commit both snapshots are reset to the values just written, so a second save from the
    // same record compares against this save instead of the original read.
    m_read = LoadedRow(QStringLiteral("customers"), {{QStringLiteral("id"), id}});
    m_read.remember(updateValues());
    rememberOptions();
}
