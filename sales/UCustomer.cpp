#include "sales/UCustomer.h"

#include "platform/Clock.h"
#include "platform/Db.h"

namespace {

// A null QString binds as SQL NULL; the text columns take empty text.
QVariant text(const QString &s)
{
    return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s);
}

} // namespace

TCustomer::TCustomer()
    : discount(QStringLiteral("0"))
    , modified(Clock::now())
{
}

TCustomer::TCustomer(const QString &customerid, DbConnection &dbConnection)
{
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

    SqlQuery o(dbConnection, QStringLiteral(
        "select isForeign, option_1, option_5 from customer_options where id = :id"));
    o.bind(QStringLiteral("id"), text(id));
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
    Found = true;
}

void TCustomer::CreateNewToDB(DbConnection &dbConnection)
{
    // The customer row and its options row are one unit: a failing second
    // insert must not leave a customer without options.
    DbTransaction transaction(dbConnection);

    SqlQuery q(dbConnection, QStringLiteral(
        "insert into customers (id, name, address, postCode, city, country, ssn, phoneNo, faxNo, "
        "mobileNo, email, contactName, discount, creditLimit, isHeildsali, allowCredit, "
        "discountClubMember, discountClubPoints, contactLocation, note, utkeyrsla, utibu, "
        "PaymentRuleID, useKrofupott, customerDiscountGroup, customerPriceGroup) values (:id, :name, "
        ":address, :postCode, :city, :country, :ssn, :phoneNo, :faxNo, :mobileNo, :email, "
        ":contactName, :discount, :creditLimit, :isHeildsali, :allowCredit, :discountClubMember, "
        ":discountClubPoints, :contactLocation, :note, :utkeyrsla, :utibu, :PaymentRuleID, "
        ":useKrofupott, :customerDiscountGroup, :customerPriceGroup)"));
    q.bind(QStringLiteral("id"), text(id));
    q.bind(QStringLiteral("name"), text(name));
    q.bind(QStringLiteral("address"), text(address));
    q.bind(QStringLiteral("postCode"), text(postCode));
    q.bind(QStringLiteral("city"), text(city));
    q.bind(QStringLiteral("country"), text(country));
    q.bind(QStringLiteral("ssn"), text(ssn));
    q.bind(QStringLiteral("phoneNo"), text(phoneNo));
    q.bind(QStringLiteral("faxNo"), text(faxNo));
    q.bind(QStringLiteral("mobileNo"), text(mobileNo));
    q.bind(QStringLiteral("email"), text(email));
    q.bind(QStringLiteral("contactName"), text(contactName));
    q.bind(QStringLiteral("discount"), text(discount));
    q.bind(QStringLiteral("creditLimit"), creditLimit);
    q.bind(QStringLiteral("isHeildsali"), isHeildsali);
    q.bind(QStringLiteral("allowCredit"), allowCredit);
    q.bind(QStringLiteral("discountClubMember"), discountClubMember);
    q.bind(QStringLiteral("discountClubPoints"), 0.0); // a new customer starts without points
    q.bind(QStringLiteral("contactLocation"), text(contactLocation));
    q.bind(QStringLiteral("note"), text(note));
    q.bind(QStringLiteral("utkeyrsla"), utkeyrsla);
    q.bind(QStringLiteral("utibu"), utibu);
    q.bind(QStringLiteral("PaymentRuleID"), PaymentRuleID);
    q.bind(QStringLiteral("useKrofupott"), useKrofupott);
    q.bind(QStringLiteral("customerDiscountGroup"), text(customerDiscountGroup));
    q.bind(QStringLiteral("customerPriceGroup"), text(customerPriceGroup));
    q.exec();

    SqlQuery o(dbConnection, QStringLiteral(
        "insert into customer_options (id, isForeign, option_1) values (:id, :isForeign, :option_1)"));
    o.bind(QStringLiteral("id"), text(id));
    o.bind(QStringLiteral("isForeign"), isForeign ? 1 : 0);
    o.bind(QStringLiteral("option_1"), sendInvoiceToEmail ? 1 : 0);
    o.exec();

    transaction.commit();
}

void TCustomer::UpdateToDB(DbConnection &dbConnection)
{
    DbTransaction transaction(dbConnection);

    SqlQuery q(dbConnection, QStringLiteral(
        "update customers set name = :name, address = :address, postCode = :postCode, city = :city, "
        "country = :country, ssn = :ssn, phoneNo = :phoneNo, faxNo = :faxNo, creditLimit = :creditLimit, "
        "isHeildsali = :isHeildsali, allowCredit = :allowCredit, useKrofupott = :useKrofupott, "
        "discountClubMember = :discountClubMember, utkeyrsla = :utkeyrsla, utibu = :utibu, "
        "mobileNo = :mobileNo, email = :email, contactLocation = :contactLocation, note = :note, "
        "customerPriceGroup = :customerPriceGroup, customerDiscountGroup = :customerDiscountGroup, "
        "contactName = :contactName, PaymentRuleID = :PaymentRuleID, discount = :discount "
        "where id = :id"));
    q.bind(QStringLiteral("name"), text(name));
    q.bind(QStringLiteral("address"), text(address));
    q.bind(QStringLiteral("postCode"), text(postCode));
    q.bind(QStringLiteral("city"), text(city));
    q.bind(QStringLiteral("country"), text(country));
    q.bind(QStringLiteral("ssn"), text(ssn));
    q.bind(QStringLiteral("phoneNo"), text(phoneNo));
    q.bind(QStringLiteral("faxNo"), text(faxNo));
    q.bind(QStringLiteral("creditLimit"), creditLimit);
    q.bind(QStringLiteral("isHeildsali"), isHeildsali);
    q.bind(QStringLiteral("allowCredit"), allowCredit);
    q.bind(QStringLiteral("useKrofupott"), useKrofupott);
    q.bind(QStringLiteral("discountClubMember"), discountClubMember);
    q.bind(QStringLiteral("utkeyrsla"), utkeyrsla);
    q.bind(QStringLiteral("utibu"), utibu);
    q.bind(QStringLiteral("mobileNo"), text(mobileNo));
    q.bind(QStringLiteral("email"), text(email));
    q.bind(QStringLiteral("contactLocation"), text(contactLocation));
    q.bind(QStringLiteral("note"), text(note));
    q.bind(QStringLiteral("customerPriceGroup"), text(customerPriceGroup));
    q.bind(QStringLiteral("customerDiscountGroup"), text(customerDiscountGroup));
    q.bind(QStringLiteral("contactName"), text(contactName));
    q.bind(QStringLiteral("PaymentRuleID"), PaymentRuleID);
    q.bind(QStringLiteral("discount"), text(discount));
    q.bind(QStringLiteral("id"), text(id));
    q.exec();

    SqlQuery find(dbConnection, QStringLiteral("Select id from customer_options where id = :id"));
    find.bind(QStringLiteral("id"), text(id));
    find.exec();
    const bool hasOptions = find.next();

    SqlQuery o(dbConnection, hasOptions
        ? QStringLiteral("update customer_options set isForeign = :isForeign, option_1 = :option_1, "
                         "option_5 = :option_5 where id = :id")
        : QStringLiteral("insert into customer_options (isForeign, option_1, option_5, id) "
                         "values (:isForeign, :option_1, :option_5, :id)"));
    o.bind(QStringLiteral("isForeign"), isForeign ? 1 : 0);
    o.bind(QStringLiteral("option_1"), sendInvoiceToEmail ? 1 : 0);
    o.bind(QStringLiteral("option_5"), exchangeRate);
    o.bind(QStringLiteral("id"), text(id));
    o.exec();

    transaction.commit();
}
