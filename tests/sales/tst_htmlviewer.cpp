/*
 * Tests the dialog that shows an HTML fragment in a read-only text browser. Each test sets the
 * dialog's HTML field before showing it, then checks what the browser holds: the fixed layout, an
 * end-of-day booking sheet exported to HTML, a second show replacing the first fragment, link
 * clicks that are reported but not followed, the close button ending the modal loop, and the
 * browser growing with the dialog. The tests need a real window system, because exposure, mouse
 * clicks and layout run through the Qt event loop.
 */
#include "TestMain.h"

#include "platform/Db.h"
#include "sales/UEndOfDayReports.h"
#include "sales/UEndOfDayV1.h"
#include "sales/UHTMLViewer.h"

#include <QAbstractTextDocumentLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextBrowser>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

class TestHTMLViewer : public QObject {
    Q_OBJECT

    static QPushButton *closeButton(TFHTMLViewer &v)
    {
        for (QPushButton *b : v.findChildren<QPushButton *>())
            if (b->text() == QStringLiteral("Loka"))
                return b;
        return nullptr;
    }

private slots:
    void layout()
    {
        TFHTMLViewer v;
        // The minimum size is checked with >= so that a style that adds frame or margin still
        // passes; only a dialog smaller than 783 by 620 fails.
        QCOMPARE(v.windowTitle(), QStringLiteral("FHTMLViewer"));
        QVERIFY(v.minimumWidth() >= 783);
        QVERIFY(v.minimumHeight() >= 620);
        bool heading = false;
        for (QLabel *l : v.findChildren<QLabel *>())
            heading = heading || l->text() == QStringLiteral("HTML Viewer");
        QVERIFY(heading);
        // The browser must sit directly inside the group box: parentWidget() is cast, so any extra
        // container widget in between makes the cast return null.
        auto *group = qobject_cast<QGroupBox *>(v.wbBrowser->parentWidget());
        QVERIFY(group);
        QCOMPARE(group->title(), QStringLiteral("HTML"));
        QVERIFY(closeButton(v));
        // With both link flags off, a click only emits anchorClicked; the browser neither
        // navigates nor opens an external handler. linksAreNotFollowed depends on this.
        QVERIFY(!v.wbBrowser->openLinks());
        QVERIFY(!v.wbBrowser->openExternalLinks());
    }

    // The booking sheet's fragment is rendered as a table, with a text that
    // looks like markup shown literally.
    void showsTheSheet()
    {
        // The connection is never opened; the sheet and the report exporter only need one to be
        // constructed, because ExportToHTML works from the sheet's fields and lines alone.
        DbConnection unused(QStringLiteral("unused"));
        TEndOfDayV1 sheet(unused);
        sheet.ReportType = tPeriod;
        sheet.DateFrom = QDateTime(QDate(2020, 1, 1), QTime());
        sheet.DateTo = QDateTime(QDate(2020, 2, 29), QTime());
        TEndOfDayV1Lines line;
        line.Text = QStringLiteral("Kort & <b>debet</b>");
        line.AccountKey = QStringLiteral("7810");
        line.Debet = 125000;
        sheet.EndOfDayLines.append(line);

        TFHTMLViewer v;
        // The fragment is assigned before show(), because the dialog loads HTML into the browser
        // when it is shown, as showAgainReplaces also checks.
        v.HTML = TEndOfDayReports(unused).ExportToHTML(sheet);
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        // Doc is compared with the browser's own document, so code that edits Doc edits what is on
        // screen.
        QCOMPARE(v.Doc, v.wbBrowser->document());
        const QString text = v.wbBrowser->toPlainText();
        QVERIFY2(text.contains(QStringLiteral("Bókunarblað")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Tímabil : 01.01.2020 til 29.02.2020")));
        // The line text reaches the plain text unchanged, with its "&" and tags, so the exporter
        // escapes the text rather than letting the browser parse it as markup.
        QVERIFY(text.contains(QStringLiteral("Kort & <b>debet</b>")));
        // Debet 125000 is written with "." between thousands, giving "125.000".
        QVERIFY(text.contains(QStringLiteral("125.000")));
        QVERIFY(text.contains(QStringLiteral("SAMTALS")));
    }

    // Showing again shows the new fragment, not the old one as well.
    void showAgainReplaces()
    {
        TFHTMLViewer v;
        v.HTML = QStringLiteral("<p>fyrra</p>");
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        // Hiding and showing again goes through the same load step; the exact equality below fails
        // if the first paragraph is kept or appended.
        v.hide();
        v.HTML = QStringLiteral("<p>seinna</p>");
        v.show();
        QCOMPARE(v.wbBrowser->toPlainText(), QStringLiteral("seinna"));
    }

    // A click on a link in the fragment goes nowhere.
    void linksAreNotFollowed()
    {
        TFHTMLViewer v;
        v.HTML = QStringLiteral("<p>Texti <a href=\"http://127.0.0.1:9/annad\">smelltu</a> hér</p>");
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        // Both spies are attached after exposure, so they count only the click below.
        QSignalSpy clicked(v.wbBrowser, &QTextBrowser::anchorClicked);
        QSignalSpy sourceChanged(v.wbBrowser, &QTextBrowser::sourceChanged);

        // Find the link's place on screen and click it.
        QTextCursor c = v.wbBrowser->document()->find(QStringLiteral("smelltu"));
        QVERIFY(!c.isNull());
        // The cursor is moved two characters into the word, so the centre of its rectangle falls
        // inside the anchor and not on the boundary with the plain text before it.
        c.setPosition(c.selectionStart() + 2);
        const QPoint at = v.wbBrowser->cursorRect(c).center();
        QTest::mouseClick(v.wbBrowser->viewport(), Qt::LeftButton, {}, at);

        // One anchorClicked with the link's URL shows the click landed on the link; an unchanged
        // source and unchanged text show the browser stayed where it was.
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(clicked.first().first().toUrl(), QUrl(QStringLiteral("http://127.0.0.1:9/annad")));
        QCOMPARE(sourceChanged.count(), 0);
        QVERIFY(v.wbBrowser->source().isEmpty());
        QCOMPARE(v.wbBrowser->toPlainText(), QStringLiteral("Texti smelltu hér"));
    }

    void lokaCloses()
    {
        TFHTMLViewer v;
        v.HTML = QStringLiteral("<p>x</p>");
        // A zero-time single shot runs only once exec() has started its own event loop, so the
        // click happens while the dialog is modal; run before exec(), it would have no loop to
        // end.
        QTimer::singleShot(0, &v, [&v] {
            QPushButton *b = closeButton(v);
            QVERIFY(b);
            QTest::mouseClick(b, Qt::LeftButton);
        });
        // The close button must accept the dialog; a reject or a plain close would make exec()
        // return a different code.
        QCOMPARE(v.exec(), int(QDialog::Accepted));
        QVERIFY(!v.isVisible());
    }

    void browserResizesWithTheDialog()
    {
        TFHTMLViewer v;
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        const QSize before = v.wbBrowser->size();
        // The margins are loose (150 of the 200 added pixels wide, 100 of the 150 high) to allow
        // for layout spacing; QTRY_VERIFY waits because the layout reflows only after the resize
        // event is handled.
        v.resize(v.width() + 200, v.height() + 150);
        QTRY_VERIFY(v.wbBrowser->width() >= before.width() + 150);
        QVERIFY(v.wbBrowser->height() >= before.height() + 100);
    }
};

ZZ_TEST_MAIN(TestHTMLViewer)
#include "tst_htmlviewer.moc"
