// Building the navigation menu from a menu of many named entries: 4,000 and
// 40,000 entries in ten groups, each built several times in one run. The time
// must grow in step with the entries (a search of every earlier name per
// entry once made 40,000 entries take seconds with the window frozen): the
// goal is 40,000 entries within 20 times the time of 4,000 (linear: 10), and
// under a second. The exit code is 1 when a goal is missed.

#include "BenchServer.h"
#include "TestShell.h"

#include "platform/Dialogs.h"
#include "platform/NavBar.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int Runs = 5;

QString menu(int entries)
{
    QString json = QStringLiteral("[");
    for (int g = 0; g < 10; ++g) {
        json += QStringLiteral("%1{\"caption\":\"G%2\",\"actions\":[").arg(g ? "," : "").arg(g);
        for (int i = 0; i < entries / 10; ++i)
            json += QStringLiteral("%1{\"caption\":\"E\",\"uniqueName\":\"nb%2_%3\",\"action\":\"GetItemList\"}")
                        .arg(i ? "," : "")
                        .arg(g)
                        .arg(i);
        json += QStringLiteral("]}");
    }
    return json + QStringLiteral("]");
}

std::vector<double> times(TForm2 &form, int entries)
{
    const QString json = menu(entries);
    std::vector<double> ms;
    for (int r = 0; r < Runs; ++r) {
        form.JSONMenu = json;
        QElapsedTimer t;
        t.start();
        form.CreateMenu();
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms;
}

void report(const char *what, const std::vector<double> &ms)
{
    std::printf("%-20s min %8.1f ms  median %8.1f ms  max %8.1f ms\n", what, ms.front(), ms[ms.size() / 2], ms.back());
}

} // namespace

int main(int argc, char *argv[])
{
    BenchApplication app(argc, argv);

    BenchServer server;
    if (!server.start())
        return 2;
    auto shell = TestShell::start(QStringLiteral("Valmynd ehf."));
    TForm2 &form = *shell->form;
    times(form, 2000); // warm up

    const auto small = times(form, 4000);
    const auto large = times(form, 40000);
    report("4,000 entries", small);
    report("40,000 entries", large);
    const double ratio = large[large.size() / 2] / std::max(small[small.size() / 2], 0.1);
    std::printf("ratio of the medians (40,000 / 4,000): %.1f (linear: 10, goal: under 20)\n", ratio);
    const bool ok = ratio < 20 && large[large.size() / 2] < 1000;
    std::printf("%s\n", ok ? "goals met" : "GOAL MISSED");
    return ok ? 0 : 1;
}
