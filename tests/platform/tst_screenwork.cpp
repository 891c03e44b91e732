// A docked screen whose work lets the window process events, its tab closed
// meanwhile: the screen stays until the work has ended (never freed under
// it), the work stops at its next pause, its controls come back, a window it
// opened beside the main window is hidden at once, and the application shows
// nothing for the stop.

#include "DialogRecorder.h"
#include "TestMain.h"

#include "platform/ScreenWork.h"
#include "platform/TabHost.h"

#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>

namespace {

// A screen whose button starts its work: by default `steps` steps, pausing
// after each; `atStep(i)` runs inside the work before pause i.
class WorkScreen : public QWidget {
public:
    explicit WorkScreen(int steps)
        : m_steps(steps)
    {
        auto *layout = new QVBoxLayout(this);
        start = new QPushButton(QStringLiteral("Sækja"), this);
        other = new QPushButton(QStringLiteral("Annað"), this);
        layout->addWidget(start);
        layout->addWidget(other);
        QObject::connect(start, &QPushButton::clicked, this, [this] { work ? work() : run(); });
    }

    void run()
    {
        ScreenWork pause(this, {start, other});
        startEnabledDuringWork = start->isEnabled();
        for (int i = 0; i < m_steps; ++i) {
            if (atStep)
                atStep(i);
            pause.yield();
            ++stepsDone;
        }
        finished = true;
    }

    QPushButton *start = nullptr;
    QPushButton *other = nullptr;
    std::function<void()> work; // instead of run()
    std::function<void(int)> atStep;
    int stepsDone = 0;
    bool finished = false;
    bool startEnabledDuringWork = true;

private:
    int m_steps;
};

} // namespace

class TestScreenWork : public QObject {
    Q_OBJECT

    static void clickClose(TabHost &tabs, QWidget *screen)
    {
        const int index = tabs.indexOf(screen);
        QVERIFY(index >= 0);
        QWidget *button = tabs.tabBar()->tabButton(index, QTabBar::RightSide);
        if (!button)
            button = tabs.tabBar()->tabButton(index, QTabBar::LeftSide);
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }

private slots:
    void idleScreenIsFreedAtOnce()
    {
        TabHost tabs;
        tabs.show();
        QPointer<QWidget> screen = new WorkScreen(3);
        tabs.dock(screen);
        clickClose(tabs, screen);
        QVERIFY(screen.isNull());
        QCOMPARE(tabs.count(), 0);
    }

    // Closed by a click inside the work (between its steps) or by an event
    // that arrives while it pauses.
    void closedWhileItWorks_data()
    {
        QTest::addColumn<bool>("fromAPause");
        QTest::addColumn<int>("closeAt");
        QTest::newRow("clicked inside the work, first step") << false << 0;
        QTest::newRow("clicked inside the work, third step") << false << 2;
        QTest::newRow("arriving at the first pause") << true << 0;
        QTest::newRow("arriving at the third pause") << true << 2;
    }
    void closedWhileItWorks()
    {
        QFETCH(bool, fromAPause);
        QFETCH(int, closeAt);
        DialogRecorder dialogs;
        TabHost tabs;
        tabs.show();
        auto *s = new WorkScreen(6);
        QPointer<WorkScreen> screen = s;
        tabs.dock(s);
        // A window the screen opened beside the main window goes with the
        // tab at once, though the screen stays until its work ends.
        QPointer<QWidget> ownWindow = new QWidget(s, Qt::Window);
        ownWindow->show();
        bool aliveAfterClose = false;
        bool ownWindowShownAfterClose = true;
        auto close = [&] {
            clickClose(tabs, screen);
            aliveAfterClose = !screen.isNull();
            ownWindowShownAfterClose = ownWindow && ownWindow->isVisible();
        };
        s->atStep = [&](int step) {
            // Pauses let events through at most every YieldIntervalMs: wait,
            // so that each pause of this test really processes them.
            QTest::qSleep(ScreenWork::YieldIntervalMs + 5);
            if (step == closeAt) {
                if (fromAPause)
                    QTimer::singleShot(0, &tabs, close);
                else
                    close();
            }
            if (step > closeAt)
                QFAIL("the work went on after its tab was closed");
        };
        QTest::mouseClick(s->start, Qt::LeftButton);

        QVERIFY(!s->startEnabledDuringWork);
        QCOMPARE(tabs.count(), 0);
        QVERIFY2(!screen.isNull(), "freed while its work was still on the stack");
        QCOMPARE(screen->stepsDone, closeAt);
        QVERIFY(!screen->finished);
        QVERIFY(!screen->isVisible());
        QVERIFY(!ScreenWork::running(screen));
        QVERIFY(screen->start->isEnabled());
        QVERIFY(aliveAfterClose);
        QVERIFY(!ownWindowShownAfterClose);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(screen.isNull());
        QVERIFY(ownWindow.isNull());
        QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.texts().join(" / ")));
    }

    void workToTheEndKeepsTheScreen()
    {
        TabHost tabs;
        tabs.show();
        auto *s = new WorkScreen(4);
        QPointer<WorkScreen> screen = s;
        tabs.dock(s);
        s->other->setEnabled(false); // off before the work: stays off
        QTest::mouseClick(s->start, Qt::LeftButton);
        QVERIFY(s->finished);
        QCOMPARE(s->stepsDone, 4);
        QVERIFY(s->start->isEnabled());
        QVERIFY(!s->other->isEnabled());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!screen.isNull());
        QCOMPARE(tabs.count(), 1);
        clickClose(tabs, s);
        QVERIFY(screen.isNull());
    }

    // Work inside work (a reload inside a load): the screen goes when the
    // outer one ends, and both stop.
    void nestedWorkFreesAfterTheOuter()
    {
        DialogRecorder dialogs;
        TabHost tabs;
        tabs.show();
        auto *s = new WorkScreen(1);
        QPointer<WorkScreen> screen = s;
        tabs.dock(s);
        bool innerStopped = false;
        bool aliveAfterInner = false;
        bool outerClosed = false;
        s->work = [&] {
            ScreenWork outer(s);
            try {
                ScreenWork inner(s);
                clickClose(tabs, s);
                inner.yield();
            } catch (const ScreenWork::Closed &) {
                innerStopped = true;
            }
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            aliveAfterInner = !screen.isNull();
            outerClosed = outer.closed();
        };
        QTest::mouseClick(s->start, Qt::LeftButton);
        QVERIFY(innerStopped);
        QVERIFY(aliveAfterInner);
        QVERIFY(outerClosed);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(screen.isNull());
        QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.texts().join(" / ")));
    }

    // A screen freed some other way (its window goes) ends the work too.
    void screenFreedOtherwise()
    {
        auto window = std::make_unique<QWidget>();
        auto *s = new QWidget(window.get());
        ScreenWork work(s);
        QVERIFY(!work.closed());
        window.reset();
        QVERIFY(work.closed());
        QVERIFY_THROWS_EXCEPTION(ScreenWork::Closed, work.check());
    }
};

ZZ_TEST_MAIN(TestScreenWork)
#include "tst_screenwork.moc"
