#pragma once
// The window shown while the program starts.

#include <QWidget>

class TFSplashScreen : public QWidget {
    Q_OBJECT
public:
    explicit TFSplashScreen(QWidget *parent = nullptr);
};
