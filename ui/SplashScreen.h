#pragma once
#include <QImage>
#include <QPixmap>
#include <QRegion>
#include <QWidget>
#include <functional>
#include <vector>

#include "device/PumpMessages.h"

// Pixels of exactly this colour are cut out of the splash window's shape.
inline constexpr QRgb kSplashCutOutColour = qRgb(255, 0, 255);

// The window shape of a picture: for each row, every maximal run of pixels that differ from the
// cut-out colour is a rectangle one pixel high; the shape is their union. Alpha is not looked at.
QRegion ShapeFromPicture(const QImage& picture, QRgb cutOut = kSplashCutOutColour);

// The splash's life, one stage after the other from the moment it is shown.
enum class SplashStage { FadeIn, Shown, FadeOut, Gone };

struct SplashStep {
    SplashStage stage;
    int lengthMs;
    double opacityFrom;  // window opacity at the start and at the end of the step
    double opacityTo;
};

// With fading: 500 ms in, 1800 ms shown, 200 ms out. Without: shown at once for the same 1800 ms
// and hidden at once.
std::vector<SplashStep> SplashTimeline(bool fades);

struct SplashState {
    SplashStage stage;
    double opacity;
    int msToStageEnd;  // 0 once gone
};
SplashState SplashStateAt(const std::vector<SplashStep>& timeline, long long elapsedMs);

// True where the window system blends a window's opacity: X11 with a compositing manager running
// (otherwise the opacity hint has no visible effect), Windows and macOS. Not Wayland, which has no
// per-window opacity, nor the offscreen and minimal platforms.
bool WindowSystemFades();

// The start-up splash: a borderless, top-most tool window owned by the main window, shaped by its
// picture, shown without taking the focus and centred on the screen's work area. It plays its
// timeline by itself and deletes itself when gone, or at once when its owner is shown.
class SplashScreen : public QWidget {
    Q_OBJECT
public:
    // Milliseconds on a steady clock; tests pass their own.
    using Clock = std::function<long long()>;

    SplashScreen(QWidget* owner, const QPixmap& picture, bool fades, Clock clock = {});

    // Shows the window at its place and starts the timeline.
    void Start();
    // Brings the window to the state of the clock's present time; the timer calls it.
    void Advance();
    SplashStage Stage() const { return stage_; }
    const std::vector<SplashStep>& Timeline() const { return timeline_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Finish();

    QPixmap picture_;
    std::vector<SplashStep> timeline_;
    Clock clock_;
    long long startMs_ = 0;
    SplashStage stage_ = SplashStage::FadeIn;
    int timerId_ = 0;

    void timerEvent(QTimerEvent* event) override;
};

// Creates and starts the splash over `owner` with the program's picture. While it fades in the
// caller waits (on `waits`), as the fade belongs to start-up before the main window's own wait.
void ShowSplashScreen(QWidget* owner, const Waits& waits);
