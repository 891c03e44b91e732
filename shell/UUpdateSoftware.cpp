/*
 * Runs the update-manager dialog on top of a TWebUpdate. The installation file supplies the update
 * server's base address and the log folder, and the information file's address is built from them
 * before each check and each update. Showing the dialog resets the labels, asks the server once
 * and shows the Update button only when a newer version exists. Pressing the button reads the
 * address again and lets TWebUpdate download and install, with progress coming back through
 * FileProgress. Errors from either path are written into the status label and shown in a dialog.
 */
#include "shell/UUpdateSoftware.h"

#include "platform/FormLoader.h"
#include "platform/InstallConfig.h"
#include "platform/Program.h"
#include "platform/WebUpdate.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

TFUpdateSoftware::TFUpdateSoftware(QWidget *parent)
    : QDialog(parent)
    , WebUpdate1(new TWebUpdate(this))
{
    FormLoader::load(this, QStringLiteral("UUpdateSoftware"));
    lblCurrentVersion = FormLoader::child<QLabel>(this, "lblCurrentVersion");
    lblNewVersion = FormLoader::child<QLabel>(this, "lblNewVersion");
    lblStatus = FormLoader::child<QLabel>(this, "lblStatus");
    cxProgressBar1 = FormLoader::child<QProgressBar>(this, "cxProgressBar1");
    cxButton1 = FormLoader::child<QPushButton>(this, "cxButton1");
    connect(WebUpdate1, &TWebUpdate::FileProgress, this, &TFUpdateSoftware::WebUpdate1FileProgress);
    // A missing or broken installation file is tolerated here: the URL stays empty, so
    // updateServerConfigured reports false.
    try {
        const InstallConfig config = InstallConfig::read();
        m_updateUrl = config.updateUrl;
        WebUpdate1->LogFolder = config.updateLogFolder;
    } catch (const InstallConfigError &) {
        // Reported when a check is asked for.
    }
}

bool TFUpdateSoftware::updateServerConfigured() const
{
    return !m_updateUrl.isEmpty();
}

void TFUpdateSoftware::setInformationFileAddress()
{
    // Read again on each call, so changes to the installation file take effect without reopening
    // the dialog.
    const InstallConfig config = InstallConfig::read();
    m_updateUrl = config.updateUrl;
    WebUpdate1->LogFolder = config.updateLogFolder;
    if (m_updateUrl.isEmpty())
        throw UpdateError(QStringLiteral("Enginn uppfærsluþjónn er skráður fyrir þessa uppsetningu, svo ekki er "
                                         "hægt að leita að uppfærslu. Biddu þjónustuaðila KestarPOS að skrá hann "
                                         "([Update] URL í installation.ini)."));
    // Example: a base ending in "upd" gets "/" added before the information file name. A base that
    // already ends in "/" is not doubled.
    QString base = m_updateUrl;
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    WebUpdate1->URL = base + QStringLiteral("zuziduzovozi.inf");
}

bool TFUpdateSoftware::UpdateIsAvailable()
{
    setInformationFileAddress();
    return WebUpdate1->NewVersionAvailable();
}

void TFUpdateSoftware::CheckIfNewVersionIsAvailable()
{
    if (UpdateIsAvailable()) {
        // The new version text comes from TWebUpdate after NewVersionAvailable has asked the
        // server.
        lblNewVersion->setText(QStringLiteral("New update available : ") + WebUpdate1->NewVersion());
        lblNewVersion->show();
        lblCurrentVersion->setText(QStringLiteral("Current version : ") + WebUpdate1->CurrentVersion);
        cxButton1->show();
    } else {
        lblNewVersion->setText(QStringLiteral("Your software is up to date."));
        lblNewVersion->show();
        cxButton1->hide();
    }
}

void TFUpdateSoftware::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Every show starts from the hidden state, and a single check decides what reappears.
    cxButton1->hide();
    cxProgressBar1->hide();
    lblStatus->hide();
    lblNewVersion->hide();
    lblCurrentVersion->setText(QStringLiteral("Current version : ") + WebUpdate1->CurrentVersion);
    try {
        CheckIfNewVersionIsAvailable();
    } catch (const std::exception &e) {
        // Said on the form as well as in the dialog, so the user sees why.
        lblStatus->setText(QString::fromUtf8(e.what()));
        lblStatus->show();
        Application::showException(e);
    }
}

void TFUpdateSoftware::cxButton1Click()
{
    // The bar starts at zero for each download, even after an earlier one.
    cxProgressBar1->setValue(0);
    cxProgressBar1->show();
    lblStatus->setText(QStringLiteral("Downloading update...."));
    lblStatus->show();
    try {
        // The address is built again, so the download uses the current installation settings.
        setInformationFileAddress();
        WebUpdate1->DoUpdate();
    } catch (const std::exception &e) {
        lblStatus->setText(QString::fromUtf8(e.what()));
        Application::showException(e);
    }
}

void TFUpdateSoftware::WebUpdate1FileProgress(const QString &fileName, qint64 size, qint64 position)
{
    // Progress in kilobytes, so files over 2 GB still fit the bar's int range.
    cxProgressBar1->setMaximum(int(qMax<qint64>(size / 1024, 1)));
    // The position is capped at the size, so the value never passes the maximum. Example: size
    // 3000000 and position 1500000 give maximum 2929 and value 1464; a file under 1024 bytes gets
    // maximum 1.
    cxProgressBar1->setValue(int(qMin(position, size) / 1024));
    // Repaints the bar while the download runs on this thread. User input is excluded, so a click
    // cannot start a second action mid-download.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
