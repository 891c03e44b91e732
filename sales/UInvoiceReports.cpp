/*
 * Fills the A4 invoice form either from an invoice object already in memory or by reading an
 * account invoice, its sale and the sale's lines from the database by id, then previews it, prints
 * it or writes it to a PDF. Both fills first reset which elements are enabled. They then set every
 * label they use and blank the ones they leave empty. The database fill reads the invoice row,
 * then the sale's branch when the customer has one, then the sale's lines, and scales the stored
 * totals by the whole-receipt factor. The object fill takes its totals and lines from the invoice
 * itself. Two free functions turn a sale number into a file-name part and a PDF base name.
 */
#include "sales/UInvoiceReports.h"

#include "platform/DataSet.h"
#include "platform/Db.h"
#include "platform/Format.h"
#include "sales/UInvoice.h"
#include "sales/UQ_Reikningur_A4_2.h"
#include "shell/Unit2.h"
#include "shell/uCurrentCompanyInfo.h"

namespace {

// The fill by account-invoice id: the invoice row with its customer-account
// entry, sale and customer, then the sale's lines with prices without VAT.
// An invoice may have several entries; the first one names the sale.
const char *const SqlInvoiceById =
    "select reikningur.date, reikningur.payment, reikningur.gjalddagi, reikningur.eindagi, reikningur.Athugasemd, "
    "customers.name, customers.ssn, customers.address, customers.postCode, customers.utibu, "
    "reikninga_faerslur.kvittun_nr, kvittanir.HAfslattur, kvittanir.vsk, kvittanir.vska, kvittanir.vskb, "
    "kvittanir.sma_SEQ, kvittanir.salesperson, kvittanir.sum - kvittanir.vsk as afh_SUM "
    "from reikninga_faerslur "
    "left join kvittanir on reikninga_faerslur.kvittun_nr = kvittanir.id "
    "join reikningur on reikninga_faerslur.reikningsnr = reikningur.id "
    "left join customers on reikninga_faerslur.cust_id = customers.id "
    "where reikningur.id = :id "
    "order by reikninga_faerslur.id limit 1";
// A sale may have several orders, but only the first row returned is used.
const char *const SqlBranchOfSale =
    "select dry_utibu.name, dry_utibu.addr1, dry_utibu.Addr2 "
    "from dry_pantanir left join dry_utibu on dry_pantanir.utibu = dry_utibu.id "
    "where dry_pantanir.kvittid = :kvittid limit 1";
// Only the sale's real lines: a sale without lines prints no empty row.
const char *const SqlLinesOfSale =
    "select kvittanir_items.vorunr, kvittanir_items.voruheiti, kvittanir_items.magn, "
    "kvittanir_items.verd / (1 + vsk_flokkar.VSK / 100) as FIELD_NAME0, "
    "kvittanir_items.samtals / (1 + vsk_flokkar.VSK / 100) as FIELD_NAME3, "
    "kvittanir_items.afslattur "
    "from kvittanir join kvittanir_items on kvittanir_items.kvitt_id = kvittanir.id "
    "left join vsk_flokkar on kvittanir_items.vskFlokkur = vsk_flokkar.id "
    "where kvittanir.id = :kvittid order by kvittanir_items.id";

// Looks the label up on the form by its element name.
ReportLabel *label(TQ_Reikningur_A4_2 &form, const char *name)
{
    return form.element<ReportLabel>(QLatin1String(name));
}

void setText(TQ_Reikningur_A4_2 &form, const char *name, const QString &text) { label(form, name)->setText(text); }

void setOn(TQ_Reikningur_A4_2 &form, const char *name, bool on)
{
    form.element<QWidget>(QLatin1String(name))->setEnabled(on);
}

// Which elements and bands print: the same for every invoice.
void resetElements(TQ_Reikningur_A4_2 &form)
{
    // The line columns and these labels are enabled on every fill.
    for (const char *name : {"QRLabel8", "QRLabel9", "QRLabel15", "QRLabel16", "QRLabel26", "QRLabel39", "QRLabel30",
                             "QRLabel44", "QRDBVorunr", "QRDBVoruheiti", "QRDBMagn", "QRDBAfslattur", "QRDBEinverd",
                             "QRDBUpphaed"})
        setOn(form, name, true);
    // These are disabled on every fill, including both child bands.
    for (const char *name : {"QRLabel40", "QRExpr1", "QRExpr2", "QRDBAfhendingarsedill", "QRDBUpphaed2",
                             "QRChildBand1", "QRChildBand2"})
        setOn(form, name, false);
}

// The company's letterhead; without a company header (no connection at
// start) the letterhead prints empty rather than failing.
void setLetterhead(TQ_Reikningur_A4_2 &form)
{
    // Form2 may be null, and its company info may be unset. In either case every letterhead label
    // is blanked.
    const TCurrentCompanyInfo *info = Form2 ? Form2->CurrentCompanyInfo.get() : nullptr;
    setText(form, "QRLabel29", info ? info->Name : QString());
    setText(form, "QRLabel23", info ? info->Address : QString());
    setText(form, "QRLabel24", info ? info->PostCode : QString());
    setText(form, "QRLabel25", info ? QStringLiteral("Kt : ") + info->SSN : QString());
    setText(form, "QRLabel28", info ? QStringLiteral("Vsk. nr : ") + info->Vatnr : QString());
    setText(form, "QRLabel27", info ? QStringLiteral("Sími : ") + info->teleph : QString());
}

void setNumber(TQ_Reikningur_A4_2 &form, const QString &smaSeq)
{
    // The number "42" shows as "Nr. 42" in one label and as "42" in the other. Labels 48 and 49
    // are blanked.
    setText(form, "QRLabel14", QStringLiteral("Nr. ") + smaSeq);
    setText(form, "QRLabel22", smaSeq);
    setText(form, "QRLabel48", QString());
    setText(form, "QRLabel49", QString());
}

void setRemark(TQ_Reikningur_A4_2 &form, const QString &remark)
{
    auto *memo = form.element<ReportMemo>(QStringLiteral("QRMemo1"));
    // Cleared first so the memo holds only this remark.
    memo->clear();
    memo->addLine(remark);
}

void setTotals(TQ_Reikningur_A4_2 &form, double withoutVat, double vat, double total)
{
    // Two labels are blanked, then the three captioned totals are set, each formatted by
    // Format::amount.
    setText(form, "QRLabel10", QString());
    setText(form, "QRLabel31", QString());
    setText(form, "QRLabel11", QStringLiteral("Upphæð án vsk"));
    setText(form, "QRLabel32", Format::amount(withoutVat));
    setText(form, "QRLabel12", QStringLiteral("Samtals vsk."));
    setText(form, "QRLabel34", Format::amount(vat));
    setText(form, "QRLabel13", QStringLiteral("Samtals upphæð með vsk."));
    setText(form, "QRLabel35", Format::amount(total));
}

void setCopyMark(TQ_Reikningur_A4_2 &form, bool copy)
{
    // Exactly one of the two marks is enabled.
    setOn(form, "QRLabel46", copy);  // "A F R I T"
    setOn(form, "QRLabel47", !copy); // "F R U M R I T"
}

void emptyExtras(TQ_Reikningur_A4_2 &form)
{
    setText(form, "QRLina1", QString());
    setText(form, "QRLina2", QString());
    form.element<ReportMemo>(QStringLiteral("QRMemo2"))->clear();
    setText(form, "QRL_contact", QString());
    setText(form, "QRL_contact_name", QString());
}

void output(const ReportDocument &document, bool preview)
{
    // true opens a preview over Form2; false prints at once.
    if (preview)
        document.preview(Form2);
    else
        document.print();
}

} // namespace

TInvoiceReports::TInvoiceReports(DbConnection &dbConnection)
    : _dbConnection(dbConnection)
{
}

// Takes the header, customer, dates and totals from the object. A negative total titles the form
// as a credit invoice; zero or positive titles it as an ordinary one.
ReportDocument TInvoiceReports::PopulateReport(TCustomerInvoice &CustomerInvoice, bool copy)
{
    TQ_Reikningur_A4_2 &form = *TQ_Reikningur_A4_2::instance();
    const TCustomerInvoice &inv = CustomerInvoice;
    resetElements(form);

    const double total = inv.TotalSum();
    const double vat = inv.TotalVat();
    setText(form, "QRLabel1", total < 0 ? QStringLiteral("KREDITREIKNINGUR") : QStringLiteral("REIKNINGUR"));
    setText(form, "QRL_DAGS", Format::date(inv.date));
    emptyExtras(form);
    setLetterhead(form);

    setText(form, "QRLabel2", inv.customer.name);
    setText(form, "QRLabel3", QStringLiteral("Kt. ") + inv.customer.ssn);
    setText(form, "QRLabel4", inv.customer.address);
    setText(form, "QRLabel5", inv.customer.postCode);
    setNumber(form, inv.Sma_SEQ);
    setText(form, "QRLabel7", Format::date(inv.Gjalddagi));
    setText(form, "QRLabel33", Format::date(inv.Eindagi));
    setText(form, "QRLabel6", inv.salesperson);
    setRemark(form, inv.Description);

    setText(form, "QRLabel30", Format::amount(inv.VSKA()));
    setText(form, "QRLabel44", Format::amount(inv.VSKB()));
    form.setLines(inv.DataSetInvoiceLines());
    // The amount without VAT is derived: a total of 12400 with 2400 VAT prints 10000 without VAT.
    setTotals(form, total - vat, vat, total);
    setCopyMark(form, copy);
    // Returns the laid-out document without output, so each caller chooses preview, print or PDF.
    return form.prepare();
}

void TInvoiceReports::PrentaReikning_SMASOLU(const QString &id, bool afrit, bool preview)
{
    TQ_Reikningur_A4_2 &form = *TQ_Reikningur_A4_2::instance();
    resetElements(form);

    SqlQuery q(_dbConnection, QString::fromLatin1(SqlInvoiceById));
    q.bind(QStringLiteral("id"), id);
    q.exec();
    // With no row, the lambdas return empty texts, zero amounts and empty dates, the sale id is 0,
    // and the lines are then read for sale id 0.
    const bool found = q.next();
    auto text = [&](const char *column) { return found ? q.asString(QLatin1String(column)) : QString(); };
    auto number = [&](const char *column) { return found ? q.asFloat(QLatin1String(column)) : 0.0; };
    auto date = [&](const char *column) {
        return found ? Format::date(q.asDateTime(QLatin1String(column))) : QString();
    };
    // The sale named by the first customer-account entry. The branch and the lines are both read
    // by this sale id.
    const int kvittunNr = found ? q.asInteger(QStringLiteral("kvittun_nr")) : 0;

    // A positive payment is an ordinary invoice (the posting records it so);
    // a negative one is a credit invoice, as the object fill's sign rule.
    setText(form, "QRLabel1", number("payment") < 0 ? QStringLiteral("KREDITREIKNINGUR") : QStringLiteral("REIKNINGUR"));
    setText(form, "QRL_DAGS", date("date"));
    emptyExtras(form);
    setLetterhead(form);

    QString name = text("name");
    QString address = text("address");
    QString postCode = text("postCode");
    // When the customer's utibu is 1 and the sale's order has a branch row, the branch name is
    // appended, e.g. "Name, Branch", and the branch's two address lines replace the customer's
    // address and postcode.
    if (found && q.asInteger(QStringLiteral("utibu")) == 1) {
        SqlQuery b(_dbConnection, QString::fromLatin1(SqlBranchOfSale));
        b.bind(QStringLiteral("kvittid"), kvittunNr);
        b.exec();
        if (b.next()) {
            name += QStringLiteral(", ") + b.asString(QStringLiteral("name"));
            address = b.asString(QStringLiteral("addr1"));
            postCode = b.asString(QStringLiteral("Addr2"));
        }
    }
    setText(form, "QRLabel2", name);
    setText(form, "QRLabel3", QStringLiteral("Kt. ") + text("ssn"));
    setText(form, "QRLabel4", address);
    setText(form, "QRLabel5", postCode);
    setNumber(form, text("sma_SEQ"));
    setText(form, "QRLabel7", date("gjalddagi"));
    setText(form, "QRLabel33", date("eindagi"));
    setText(form, "QRLabel6", text("salesperson"));
    setRemark(form, text("Athugasemd"));
    setText(form, "QRLabel30", Format::amount(number("vska")));
    setText(form, "QRLabel44", Format::amount(number("vskb")));

    DataSet lines;
    SqlQuery l(_dbConnection, QString::fromLatin1(SqlLinesOfSale));
    l.bind(QStringLiteral("kvittid"), kvittunNr);
    l.exec();
    lines.loadFrom(l);
    // The loaded rows are moved into the form's line band.
    form.setLines(std::move(lines));

    // The whole-receipt discount applies to the stored totals.
    const double h = number("HAfslattur");
    // For example, a sum of 12400 with vsk 2400 gives an afh_SUM of 10000. With HAfslattur 0.9 the
    // form then shows 9000 without VAT, 2160 VAT and 11160 in total.
    const double withoutVat = number("afh_SUM") * h;
    const double vat = number("vsk") * h;
    setTotals(form, withoutVat, vat, withoutVat + vat);
    setCopyMark(form, afrit);
    output(form.prepare(), preview);
}

void TInvoiceReports::ExportInvoiceByIdToPrinter(const QString &id, bool copy, bool DirectToPrinter)
{
    // The flag is passed on as `preview`, so true opens the preview.
    PrentaReikning_SMASOLU(id, copy, DirectToPrinter);
}

void TInvoiceReports::ExportInvoiceToPDF(TCustomerInvoice &CustomerInvoice, bool copy, const QString &FileName)
{
    // Uses the same object fill as printing; only the output differs.
    PopulateReport(CustomerInvoice, copy).toPdf(FileName);
}

void TInvoiceReports::ExportInvoiceToPrinter(TCustomerInvoice &CustomerInvoice, bool copy, bool DirectToPrinter)
{
    output(PopulateReport(CustomerInvoice, copy), DirectToPrinter);
}

QString InvoiceFileNamePart(const QString &smaSeq)
{
    // Keeps the allowed characters in their order and drops the rest, e.g. "../12/A:3" becomes
    // "12A3". An empty input, or one with nothing allowed, gives an empty string.
    QString out;
    out.reserve(smaSeq.size());
    for (const QChar c : smaSeq) {
        const char16_t u = c.unicode();
        if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '-' || u == '_')
            out += c;
    }
    return out;
}

// For example, "12A3" gives "R12A3", and a number with nothing kept gives just "R".
QString InvoicePdfBaseName(const QString &smaSeq) { return QStringLiteral("R") + InvoiceFileNamePart(smaSeq); }
