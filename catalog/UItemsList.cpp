/*
 * Lists the items of the company database that match the two search boxes and acts on the grid's
 * selection. SearchForItem binds LIKE patterns from the boxes and loads the grid. The buttons and
 * the popup menu then read the selected or focused rows: cxButton2Click opens a new web item card
 * with the common beginning of the selected numbers and names, Finnasameiginlegvrunmer1Click puts
 * that beginning of the numbers into the number box and searches again, and OpnaNetvruspjald1Click
 * opens the web item of the focused row. FindSuggestedName is the shared helper and reads no
 * database.
 */
#include "catalog/UItemsList.h"

#include "catalog/WebStoreScreens.h"
#include "platform/DataGrid.h"
#include "platform/Db.h"
#include "platform/Dialogs.h"
#include "platform/FormLoader.h"
#include "platform/GridFormat.h"
#include "platform/LikePattern.h"
#include "shell/Unit2.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTextBoundaryFinder>
#include <stdexcept>

namespace {

// The left join keeps items that are attached to no web item (internetheadid null) and lists an
// item once for each variation row it has. Both patterns must escape with '!'.
const char *const kSearchSql =
    "select items.name, items.id, internetheaditemvariations.internetheadid, items.qty from items"
    " left join internetheaditemvariations on internetheaditemvariations.itemid = items.id"
    " where items.id like :ItemID escape '!' and items.name like :itemname escape '!' order by items.id asc";
const char *const kDescriptionSql = "select description from items where id = :itemid";

using u_WooCommerceAPI::companyDb;

} // namespace

TItemsList::TItemsList(QWidget *parent)
    : QWidget(parent)
{
    FormLoader::load(this, QStringLiteral("UItemsList"));
    edItemID = FormLoader::child<QLineEdit>(this, "edItemID");
    edItemName = FormLoader::child<QLineEdit>(this, "edItemName");
    cxGrid1 = FormLoader::child<DataGrid>(this, "cxGrid1");
    cxButton5 = FormLoader::child<QPushButton>(this, "cxButton5");
    cxButton2 = FormLoader::child<QPushButton>(this, "cxButton2");
    cxButton1 = FormLoader::child<QPushButton>(this, "cxButton1");

    DataGrid &g = *cxGrid1;
    g.addColumn(QStringLiteral("id"), QStringLiteral("Vörunúmer"));
    g.addColumn(QStringLiteral("name"), QStringLiteral("Vöruheiti"));
    g.addColumn(QStringLiteral("qty"), QStringLiteral("Lagerstaða"));
    g.setColumnTextOf(QStringLiteral("qty"), &GridFormat::plainText); // the stock figure as its text
    g.addColumn(QStringLiteral("internetheadid"), QStringLiteral("Netvörunúmer"));
    // Several rows may be selected, because the web item and common-number actions work on the
    // selection.
    g.setMultiSelect(true);
    g.setFilterRowVisible(false); // the "Leit" boxes search

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Finnasameiginlegvrunmer1 = PopupMenu1->addAction(QStringLiteral("Finna samskonar vörunúmer"));
    Finnasameiginlegvrunmer1->setObjectName(QStringLiteral("Finnasameiginlegvrunmer1"));
    OpnaNetvruspjald1 = PopupMenu1->addAction(QStringLiteral("Opna netvöruspjald..."));
    OpnaNetvruspjald1->setObjectName(QStringLiteral("OpnaNetvruspjald1"));
    connect(Finnasameiginlegvrunmer1, &QAction::triggered, this, &TItemsList::Finnasameiginlegvrunmer1Click);
    connect(OpnaNetvruspjald1, &QAction::triggered, this, &TItemsList::OpnaNetvruspjald1Click);
    QTableView *view = g.view();
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, this,
            [this, view](const QPoint &pos) { PopupMenu1->popup(view->viewport()->mapToGlobal(pos)); });
}

TItemsList::~TItemsList() = default;

QString TItemsList::FindSuggestedName(const QStringList &texts)
{
    if (texts.isEmpty())
        throw std::invalid_argument("FindSuggestedName needs at least one text");
    const QString &first = texts.constFirst();
    // common is counted in UTF-16 units and only shrinks. For example, ABC-12 and ABC-15 give 5,
    // and adding ABD-1 brings it to 2.
    qsizetype common = first.size();
    for (qsizetype i = 1; i < texts.size(); ++i) {
        const QString &other = texts.at(i);
        qsizetype same = 0;
        while (same < common && same < other.size() && other.at(same) == first.at(same))
            ++same;
        common = same;
    }
    // Whole characters only: the beginning ends where a character ends in
    // every text (an emoji is two units, a letter with its accent one
    // character, a family emoji one character of several).
    while (common > 0) {
        // For example, if the first text is e with a combining accent and the second is e, common
        // is 1, which falls inside the first text's character. The loop steps back to the previous
        // boundary, 0, and the result is empty.
        bool whole = true;
        for (const QString &text : texts) {
            QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
            finder.setPosition(common);
            whole = whole && finder.isAtBoundary();
        }
        if (whole)
            break;
        // Steps back in the first text only: its units up to common equal those of every other
        // text, so the next pass checks the shorter length in all of them. toPreviousBoundary
        // gives -1 when no boundary is left, hence the qMax.
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, first);
        finder.setPosition(common);
        common = qMax<qsizetype>(0, finder.toPreviousBoundary());
    }
    return first.left(common);
}

void TItemsList::SearchForItem()
{
    // Every item may be listed: the rows are streamed into the grid's store.
    SqlQuery q(companyDb(), QLatin1String(kSearchSql));
    // The number must begin with its box's text, and the name must contain its box's text.
    q.bind(QStringLiteral("ItemID"), LikePattern::beginningWith(edItemID->text()))
        .bind(QStringLiteral("itemname"), LikePattern::containing(edItemName->text()));
    cxGrid1->loadFrom(q);
}

const RowStore &TItemsList::rows() const
{
    return cxGrid1->rows();
}

QStringList TItemsList::selectedValues(const QString &column) const
{
    QStringList out;
    for (int row : cxGrid1->selectedRows())
        out << cxGrid1->value(row, column).toString();
    return out;
}

void TItemsList::cxButton5Click() { SearchForItem(); }

void TItemsList::cxButton2Click()
{
    const QStringList numbers = selectedValues(QStringLiteral("id"));
    if (numbers.isEmpty()) {
        Dialogs::error(QStringLiteral("Veldu vörurnar sem netvaran á að ná yfir."));
        return;
    }
    WebStoreScreens::CardRequest request;
    request.newItem = true;
    // With one item selected, the suggestions are its whole number and name.
    request.sku = FindSuggestedName(numbers);
    request.name = FindSuggestedName(selectedValues(QStringLiteral("name")));
    SqlQuery q(companyDb(), QLatin1String(kDescriptionSql));
    // The description comes from the first selected item only; an item that is not found leaves it
    // empty.
    q.bind(QStringLiteral("itemid"), numbers.constFirst()).exec();
    if (q.next())
        request.descriptionHtml = q.asString(0);
    WebStoreScreens::openCard(request);
}

void TItemsList::Finnasameiginlegvrunmer1Click()
{
    const QStringList numbers = selectedValues(QStringLiteral("id"));
    if (numbers.isEmpty()) {
        Dialogs::error(QStringLiteral("Veldu vörurnar sem á að finna samskonar vörunúmer fyrir."));
        return;
    }
    // The name box is kept, so the new search still filters by name as well.
    edItemID->setText(FindSuggestedName(numbers));
    SearchForItem();
}

void TItemsList::OpnaNetvruspjald1Click()
{
    const int row = cxGrid1->focusedRow();
    // Uses the focused row, not the selection. A row with no web item holds null, which converts
    // to an empty head.
    const QString head = row < 0 ? QString() : cxGrid1->value(row, QStringLiteral("internetheadid")).toString();
    if (head.isEmpty()) {
        Dialogs::error(QStringLiteral("Þessi vara er ekki tengd neinu netvörunúmeri"));
        return;
    }
    WebStoreScreens::CardRequest request;
    request.headItemId = head;
    WebStoreScreens::openCard(request);
}

void TItemsList::cxButton1Click() { close(); }
