/*
 * Builds the frameless splash window from its form description, fixes it at 580 by 323 pixels and
 * centres it on the primary screen.
 */
#include "shell/USplashScreen.h"

#include "platform/FormLoader.h"

#include <QGuiApplication>
#include <QScreen>

TFSplashScreen::TFSplashScreen(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    FormLoader::load(this, QStringLiteral("USplashScreen"));
    setFixedSize(580, 323);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}
