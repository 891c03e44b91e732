// The category picker: the tree built from `voruflokkar` (well-ordered codes,
// a deep branch, orphans and loops of parent links), choosing a category by
// a double-click, and closing without a choice.
#include "DialogRecorder.h"
#include "TestDb.h"
#include "TestMain.h"
#include "TestShell.h"

#include "catalog/U_Admin_Voruflokkar.h"

#include <QAbstractButton>
#include <QTreeWidget>

namespace {

using Rows = QList<QPair<QString, QString>>; // (nr, yfirflokkur), heiti = "N" + nr

// Builds the rows that buildTree reads, in the order given, with three string fields. Each heiti
// is "N" + nr, so a node's text shows which row made it; for example ("ba", "b") becomes nr "ba",
// heiti "Nba", yfirflokkur "b".
DataSet categories(const Rows &rows)
{
    DataSet ds;
    ds.addField(QStringLiteral("nr"), QMetaType::QString);
    ds.addField(QStringLiteral("heiti"), QMetaType::QString);
    ds.addField(QStringLiteral("yfirflokkur"), QMetaType::QString);
    for (const auto &[nr, parent] : rows)
        ds.appendRow({nr, QStringLiteral("N") + nr, parent});
    return ds;
}

// The tree as text: numbers, children in brackets ("b(ba(baa),bb),c").
QString shape(QTreeWidgetItem *node)
{
    // The number is read from NrRole rather than from the text, because the text shows heiti
    // ("Nb"), not nr ("b").
    QString s = node->data(0, TF_Admin_Voruflokkar::NrRole).toString();
    QStringList kids;
    // Recurses one level per tree level, in child order, so it is used only on the small trees of
    // treeShape and never on the 20000-deep branch.
    for (int i = 0; i < node->childCount(); ++i)
        kids << shape(node->child(i));
    // A leaf gives its number alone, with no empty brackets: "baa", not "baa()".
    return kids.isEmpty() ? s : s + QLatin1Char('(') + kids.join(QLatin1Char(',')) + QLatin1Char(')');
}
QString shape(QTreeWidget *tree)
{
    QStringList tops;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        tops << shape(tree->topLevelItem(i));
    // An empty tree gives "", which is what the "no categories" row expects.
    return tops.join(QLatin1Char(','));
}

QTreeWidgetItem *findNode(QTreeWidget *tree, const QString &nr)
{
    // Walks every item depth-first, including those under collapsed parents, and returns the first
    // one with that number, or null when none has it.
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->data(0, TF_Admin_Voruflokkar::NrRole).toString() == nr)
            return *it;
    return nullptr;
}

} // namespace

class TestAdminVoruflokkar : public QObject {
    Q_OBJECT
private slots:
    // Each row gives categories in the order buildTree receives them and the expected shape. No
    // row has the number "a", so a parent "a" is always missing and places its child at top level.
    void treeShape_data()
    {
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<QString>("tree");
        QTest::newRow("well-ordered codes")
            << Rows{{"b", "a"}, {"ba", "b"}, {"baa", "ba"}, {"bb", "b"}, {"c", "a"}} << "b(ba(baa),bb),c";
        QTest::newRow("no categories") << Rows{} << "";
        // "bx" names "zz", which is not a row, so bx is placed at top level among b and c rather
        // than being dropped.
        QTest::newRow("parent missing: top level")
            << Rows{{"b", "a"}, {"ba", "b"}, {"bx", "zz"}, {"c", "a"}} << "b(ba),bx,c";
        QTest::newRow("first row not a top-level one") << Rows{{"aa", "q"}, {"b", "a"}} << "aa,b";
        // x comes before its parent y in the rows, yet the test expects it under y, so a parent
        // must not have to come first.
        QTest::newRow("parent sorts after the child") << Rows{{"b", "a"}, {"x", "y"}, {"y", "a"}} << "b,y(x)";
        QTest::newRow("own parent") << Rows{{"b", "a"}, {"s", "s"}} << "b,s";
        // p and q are each other's parent; the test expects one of them at top level with the
        // other under it, so neither is lost and neither repeats.
        QTest::newRow("loop of two") << Rows{{"b", "a"}, {"p", "q"}, {"q", "p"}} << "b,p(q)";
        // bb and bc form a loop; bb is lifted to top level with bc under it, while b(ba) is
        // unchanged.
        QTest::newRow("loop below a top-level node is cut")
            << Rows{{"b", "a"}, {"ba", "b"}, {"bb", "bc"}, {"bc", "bb"}} << "b(ba),bb(bc)";
        // "ba" names parent "b" but the row is "B"; the test expects ba under B, so parents are
        // matched regardless of letter case.
        QTest::newRow("parent named in other letter case") << Rows{{"B", "a"}, {"ba", "b"}} << "B(ba)";
    }
    void treeShape()
    {
        QFETCH(Rows, rows);
        QFETCH(QString, tree);
        QTreeWidget w;
        // buildTree is called directly on a bare tree, so no dialog or database is needed for
        // these shapes.
        TF_Admin_Voruflokkar::buildTree(&w, categories(rows));
        QCOMPARE(shape(&w), tree);
        int nodes = 0;
        for (QTreeWidgetItemIterator it(&w); *it; ++it) {
            ++nodes;
            QCOMPARE((*it)->text(0), QStringLiteral("N") + (*it)->data(0, TF_Admin_Voruflokkar::NrRole).toString());
            // Every node must start collapsed.
            QVERIFY(!(*it)->isExpanded());
        }
        // With loops and orphans, the count still has to equal the rows, so no row is dropped or
        // added twice.
        QCOMPARE(nodes, rows.size()); // every row once, none left out
    }

    void veryDeepBranchIsBuiltWhole()
    {
        // A chain of 20000 codes, each the child of the one before. n0 has the missing parent "a",
        // so it is the only top-level node.
        Rows rows{{"n0", "a"}};
        for (int i = 1; i < 20000; ++i)
            rows.append({QStringLiteral("n%1").arg(i), QStringLiteral("n%1").arg(i - 1)});
        QTreeWidget w;
        TF_Admin_Voruflokkar::buildTree(&w, categories(rows));
        QCOMPARE(w.topLevelItemCount(), 1);
        int depth = 0;
        QTreeWidgetItem *n = w.topLevelItem(0);
        // The chain is followed with a loop, not recursion, so measuring 19999 levels cannot
        // exhaust the stack.
        for (; n->childCount() > 0; n = n->child(0))
            ++depth;
        QCOMPARE(depth, 19999);
        QCOMPARE(n->text(0), QStringLiteral("Nn19999"));
    }

    void deepBranchFromTheDatabase()
    {
        DialogRecorder dialogs;
        auto shell = TestShell::start(QStringLiteral("Flokkar ehf."));
        // A branch as deep as the 30-letter codes allow (each code one letter
        // longer than its parent's), an orphan and a top-level category after it.
        QString sql = QStringLiteral("INSERT INTO voruflokkar (nr, heiti, yfirflokkur) VALUES ('b','Matvara','a'),"
                                     "('bq','Týndur \"flokkur\"','zzz'),('c','Drykkir','a')");
        // Starting from "b", each step appends an 'a': depth 1 gives "ba" under "b", and depth 29
        // gives a 30-letter code.
        QString parent = QStringLiteral("b");
        for (int depth = 1; depth <= 29; ++depth) {
            const QString nr = parent + QLatin1Char('a');
            sql += QStringLiteral(",('%1','Stig %2','%3')").arg(nr).arg(depth).arg(parent);
            parent = nr;
        }
        // All 32 rows go in as a single INSERT.
        TestDb::runSql(shell->database, sql + QLatin1Char(';'));

        TF_Admin_Voruflokkar picker;
        picker.getdata();
        QTreeWidget *tree = picker.TreeView1;
        // The expected top-level order is b, the orphan bq (parent "zzz" is missing), then c.
        QCOMPARE(tree->topLevelItemCount(), 3);
        QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("Matvara"));
        QCOMPARE(tree->topLevelItem(1)->text(0), QStringLiteral("Týndur \"flokkur\""));
        QCOMPARE(tree->topLevelItem(2)->text(0), QStringLiteral("Drykkir"));
        int depth = 0;
        for (QTreeWidgetItem *n = tree->topLevelItem(0); n->childCount() > 0; n = n->child(0))
            ++depth;
        QCOMPARE(depth, 29);
        // After the loop, parent holds the deepest code.
        QTreeWidgetItem *deepest = findNode(tree, parent);
        QVERIFY(deepest);
        QCOMPARE(deepest->text(0), QStringLiteral("Stig 29"));
    }

    void doubleClickChoosesAndEscOrXChooseNothing()
    {
        DialogRecorder dialogs;
        auto shell = TestShell::start(QStringLiteral("Flokkar ehf."));
        TestDb::runSql(shell->database, QStringLiteral(
            "INSERT INTO voruflokkar (nr, heiti, yfirflokkur) VALUES ('b','Matvara','a'),('ba','Kaffi og te','b'),"
            "('baa','Baunir','ba'),('c','Drykkir','a');"));

        // A top-level category can be chosen as well as a leaf.
        for (const QString nr : {QStringLiteral("c"), QStringLiteral("baa")}) {
            TF_Admin_Voruflokkar picker;
            picker.show();
            QVERIFY(QTest::qWaitForWindowExposed(&picker));
            // The picker is expected to open at a fixed 321×254.
            QCOMPARE(picker.size(), QSize(321, 254));
            QTreeWidget *tree = picker.TreeView1;
            QTreeWidgetItem *node = findNode(tree, nr);
            QVERIFY(node);
            // The ancestors are expanded because a node under a collapsed parent has no visible
            // rectangle to click.
            for (QTreeWidgetItem *p = node->parent(); p; p = p->parent())
                p->setExpanded(true);
            tree->scrollToItem(node);
            const QPoint at = tree->visualItemRect(node).center();
            // A single click first selects the node; the double-click at the same point then makes
            // the choice.
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
            QCOMPARE(picker.result(), int(QDialog::Accepted));
            QVERIFY(!picker.isVisible());
            QCOMPARE(picker.SelectedID, nr);
            QCOMPARE(picker.SelectedName, nr == QLatin1String("c") ? QStringLiteral("Drykkir") : QStringLiteral("Baunir"));
        }
        {
            TF_Admin_Voruflokkar picker;
            picker.show();
            QVERIFY(QTest::qWaitForWindowExposed(&picker));
            // A current item is set before Escape, so the test shows that Escape discards even a
            // selected node and SelectedID stays empty.
            picker.TreeView1->setCurrentItem(picker.TreeView1->topLevelItem(0)); // no preselection, then a click
            QTest::keyClick(picker.TreeView1, Qt::Key_Escape);
            QVERIFY(!picker.isVisible());
            QCOMPARE(picker.result(), int(QDialog::Rejected));
            QVERIFY(picker.SelectedID.isEmpty());
        }
        {
            TF_Admin_Voruflokkar picker;
            picker.show();
            QVERIFY(QTest::qWaitForWindowExposed(&picker));
            // The "X" button closes the picker and leaves both SelectedID and SelectedName empty.
            QCOMPARE(picker.SpeedButton1->text(), QStringLiteral("X"));
            QTest::mouseClick(picker.SpeedButton1, Qt::LeftButton);
            QVERIFY(!picker.isVisible());
            QVERIFY(picker.SelectedID.isEmpty());
            QVERIFY(picker.SelectedName.isEmpty());
        }
    }
};

ZZ_TEST_MAIN(TestAdminVoruflokkar)
#include "tst_admin_voruflokkar.moc"
