#pragma once
class QWidget;

// The start-up splash: shown over the main window during the start-up wait, removes itself.
void ShowSplashScreen(QWidget* parent);
