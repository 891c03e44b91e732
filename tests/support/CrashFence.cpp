/*
 * Runs the current test row again in a child process of the same test program, so that a crash or
 * a hang fails only that row. The child is told apart by an environment variable, and in it
 * ranInChild() returns false so the row runs. In the parent, the child gets "function:tag" as its
 * only argument, and its merged output is read back. The row fails when the child did not start,
 * hung past two minutes, crashed, exited non-zero, or never printed a PASS line for that row.
 */
#include "CrashFence.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

namespace CrashFence {

namespace {
const char *const kChildVariable = "ZZ_CRASH_FENCE_CHILD";
// Two minutes, so a row that hangs in the child still fails, and the rest of the run goes on.
constexpr int kChildTimeoutMs = 120000;

// The end of what the child printed: enough to see the failure or the signal.
QString tail(const QByteArray &output)
{
    const QString text = QString::fromUtf8(output).trimmed();
    // Only the last 4000 characters are kept, with a leading ellipsis, because a failure or a
    // signal shows at the end of the output.
    return text.size() > 4000 ? QStringLiteral("…") + text.right(4000) : text;
}
// The child's line for the row: "PASS   : TestClass::function(tag)".
bool passed(const QByteArray &output, const QString &row)
{
    const int colon = int(row.indexOf(QLatin1Char(':')));
    // The row "anyKey:empty" gives the ending "::anyKey(empty)", which matches the child's line
    // "PASS   : TestX::anyKey(empty)". Everything after the first colon is the tag.
    const QString ending = QStringLiteral("::%1(%2)").arg(row.left(colon), row.mid(colon + 1));
    for (const QByteArray &line : output.split('\n')) {
        const QString l = QString::fromUtf8(line).trimmed();
        if (l.startsWith(QLatin1String("PASS   : ")) && l.endsWith(ending))
            return true;
    }
    return false;
}
} // namespace

bool ranInChild()
{
    // In the child the variable is set, so the row runs there and does not start another child.
    if (qEnvironmentVariableIsSet(kChildVariable))
        return false;
    const QString row = QStringLiteral("%1:%2").arg(QString::fromLatin1(QTest::currentTestFunction()),
                                                    QString::fromUtf8(QTest::currentDataTag()));
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChildVariable), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    // With the two channels merged, the PASS lines and any crash text arrive in order in one
    // stream.
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {row});
    if (!child.waitForStarted()) {
        QTest::qFail(qPrintable(QStringLiteral("The child for %1 did not start: %2").arg(row, child.errorString())),
                     __FILE__, __LINE__);
        return true;
    }
    if (!child.waitForFinished(kChildTimeoutMs)) {
        // The hung child is killed and waited for, so it is gone before its output is read and the
        // QProcess is destroyed.
        child.kill();
        child.waitForFinished();
        QTest::qFail(qPrintable(QStringLiteral("%1 hung in the child:\n%2").arg(row, tail(child.readAll()))),
                     __FILE__, __LINE__);
        return true;
    }
    const QByteArray output = child.readAll();
    if (child.exitStatus() == QProcess::CrashExit) {
        QTest::qFail(qPrintable(QStringLiteral("%1 crashed the program:\n%2").arg(row, tail(output))), __FILE__,
                     __LINE__);
    } else if (child.exitCode() != 0) {
        QTest::qFail(qPrintable(QStringLiteral("%1 failed in the child (exit code %2):\n%3")
                                    .arg(row)
                                    .arg(child.exitCode())
                                    .arg(tail(output))),
                     __FILE__, __LINE__);
    } else if (!passed(output, row)) {
        // A row the child did not find, or skipped, passes nothing.
        QTest::qFail(qPrintable(QStringLiteral("%1 did not run in the child:\n%2").arg(row, tail(output))), __FILE__,
                     __LINE__);
    }
    // True on every path in the parent, so the caller returns and does not also run the row here.
    return true;
}

} // namespace CrashFence
