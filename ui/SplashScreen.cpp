/*
 * Plays the start-up splash from a timeline of steps. SplashTimeline gives the steps, and
 * SplashStateAt maps the time elapsed on the clock to a stage, an opacity and the time left in
 * that stage. SplashScreen::Advance applies that state and starts a timer for its next call, until
 * Gone makes Finish close the window. The window's shape comes from ShapeFromPicture, and a filter
 * on the owner ends the splash as soon as the owner is shown. WindowSystemFades decides whether
 * the fading steps are used at all.
 */
#include "ui/SplashScreen.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimerEvent>
#include <algorithm>
#include <chrono>

#ifdef QUENLARK_HAVE_XCB
#include <xcb/xcb.h>
#include <cstdlib>
#endif

#include "device/PumpMessages.h"

namespace {

constexpr int kFadeInMs = 500;
constexpr int kDisplayMs = 1800;
constexpr int kFadeOutMs = 200;
// Opacity steps during a fade: about one per frame.
constexpr int kFadeFrameMs = 16;

// Milliseconds since the steady clock's epoch; only the difference between two readings is used.
long long SteadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

#ifdef QUENLARK_HAVE_XCB
// A compositing manager owns the selection _NET_WM_CM_S<screen>; without one X11 ignores opacity.
bool X11CompositorRunning() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return false;
    // Only screen 0's compositing selection is asked about.
    const char name[] = "_NET_WM_CM_S0";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, sizeof name - 1, name), nullptr);
    if (!atom) return false;
    const xcb_atom_t selection = atom->atom;
    // xcb allocates each reply, and it is released with free once the needed value has been copied
    // out.
    std::free(atom);
    if (selection == XCB_ATOM_NONE) return false;
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
    if (!owner) return false;
    const bool running = owner->owner != XCB_NONE;
    std::free(owner);
    return running;
}
#endif

}  // namespace

QRegion ShapeFromPicture(const QImage& picture, QRgb cutOut) {
    // In RGB32 every row can be read as QRgb values; masking both sides with RGB_MASK then ignores
    // the alpha byte.
    const QImage rows = picture.convertToFormat(QImage::Format_RGB32);
    const QRgb cut = cutOut & RGB_MASK;
    std::vector<QRect> runs;
    for (int y = 0; y < rows.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rows.constScanLine(y));
        int x = 0;
        // Each pass skips a run of cut-out pixels and then takes the run of kept pixels after it.
        // For example, a row M M A A M A (M being the cut-out colour) gives the rects (2,y,2,1)
        // and (5,y,1,1).
        while (x < rows.width()) {
            while (x < rows.width() && (line[x] & RGB_MASK) == cut) ++x;
            const int start = x;
            while (x < rows.width() && (line[x] & RGB_MASK) != cut) ++x;
            // A row that ends in cut-out pixels leaves an empty final run, which is dropped here.
            if (x > start) runs.emplace_back(start, y, x - start, 1);
        }
    }
    // The runs are already in the order a region keeps: by row, then by column, never touching.
    QRegion shape;
    shape.setRects(runs.data(), int(runs.size()));
    return shape;
}

std::vector<SplashStep> SplashTimeline(bool fades) {
    // Without fading there is one step at full opacity, so the window appears and vanishes at
    // once.
    if (!fades) return {{SplashStage::Shown, kDisplayMs, 1.0, 1.0}};
    return {{SplashStage::FadeIn, kFadeInMs, 0.0, 1.0},
            {SplashStage::Shown, kDisplayMs, 1.0, 1.0},
            {SplashStage::FadeOut, kFadeOutMs, 1.0, 0.0}};
}

// Each step starts where the one before it ended. With the fading timeline, 250 ms gives FadeIn at
// opacity 0.5 with 250 ms left, and 600 ms passes FadeIn to give Shown at 1.0 with 1700 ms left. A
// negative elapsed time counts as 0, and from 2500 ms on the result is Gone.
SplashState SplashStateAt(const std::vector<SplashStep>& timeline, long long elapsedMs) {
    long long stepStart = 0;
    for (const SplashStep& step : timeline) {
        const long long into = std::max(0LL, elapsedMs - stepStart);
        if (into < step.lengthMs) {
            const double part = double(into) / step.lengthMs;
            return {step.stage, step.opacityFrom + (step.opacityTo - step.opacityFrom) * part,
                    int(step.lengthMs - into)};
        }
        stepStart += step.lengthMs;
    }
    return {SplashStage::Gone, 0.0, 0};
}

bool WindowSystemFades() {
    const QString platform = QGuiApplication::platformName();
    // Windows and macOS are taken to blend opacity without any further check.
    if (platform == QLatin1String("windows") || platform == QLatin1String("cocoa")) return true;
#ifdef QUENLARK_HAVE_XCB
    if (platform == QLatin1String("xcb")) return X11CompositorRunning();
#endif
    return false;
}

SplashScreen::SplashScreen(QWidget* owner, const QPixmap& picture, bool fades, Clock clock)
    : QWidget(owner, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                         Qt::WindowDoesNotAcceptFocus),
      picture_(picture),
      timeline_(SplashTimeline(fades)),
      clock_(clock ? std::move(clock) : Clock(SteadyMs)),
      stage_(timeline_.front().stage) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    // close() in Finish deletes the window, so the caller needs to keep no pointer to it.
    setAttribute(Qt::WA_DeleteOnClose);
    // The picture covers every pixel that is shown; nothing is erased beneath it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setCursor(Qt::ArrowCursor);
    setFixedSize(picture_.size());
    // The shape is also the window's input shape: clicks on the cut-out reach the window below.
    setMask(ShapeFromPicture(picture_.toImage()));
    // Filtering the owner is what lets eventFilter see the owner's Show event.
    if (owner) owner->installEventFilter(this);
}

void SplashScreen::Start() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // The owner's screen takes precedence over the primary screen; with neither, the window is not
    // moved.
    if (parentWidget() && parentWidget()->screen()) screen = parentWidget()->screen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
    startMs_ = clock_();
    // Setting the starting opacity before show() keeps a fading splash from flashing at full
    // opacity on its first frame.
    if (timeline_.front().opacityFrom < 1.0) setWindowOpacity(timeline_.front().opacityFrom);
    show();
    // The first Advance applies the first step's opacity and starts the first timer.
    Advance();
}

void SplashScreen::Advance() {
    // After Gone, a late call does nothing.
    if (stage_ == SplashStage::Gone) return;
    const SplashState state = SplashStateAt(timeline_, clock_() - startMs_);
    stage_ = state.stage;
    // Each call replaces the timer with a new one for its own interval, so at most one timer runs
    // at a time.
    if (timerId_) killTimer(timerId_);
    timerId_ = 0;
    if (stage_ == SplashStage::Gone) {
        Finish();
        return;
    }
    const bool fading = stage_ == SplashStage::FadeIn || stage_ == SplashStage::FadeOut;
    if (fading) setWindowOpacity(state.opacity);
    else if (windowOpacity() < 1.0) setWindowOpacity(1.0);
    // During a fade the timer fires about once a frame, or sooner if the stage ends first. While
    // Shown it fires once, at the stage's end: with 1800 ms left, a single 1800 ms timer.
    timerId_ = startTimer(fading ? std::min(kFadeFrameMs, state.msToStageEnd) : state.msToStageEnd,
                          Qt::PreciseTimer);
}

void SplashScreen::Finish() {
    stage_ = SplashStage::Gone;
    if (timerId_) killTimer(timerId_);
    timerId_ = 0;
    // Removing the filter keeps a later Show of the owner from calling Finish again on a window
    // that is closing.
    if (parentWidget()) parentWidget()->removeEventFilter(this);
    close();
}

void SplashScreen::timerEvent(QTimerEvent* event) {
    // Timers other than the timeline's go on to the base class.
    if (event->timerId() == timerId_) Advance();
    else QWidget::timerEvent(event);
}

void SplashScreen::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawPixmap(0, 0, picture_);
}

bool SplashScreen::eventFilter(QObject* watched, QEvent* event) {
    // The splash belongs to start-up: once the main window is up it has no place on the screen.
    if (watched == parentWidget() && event->type() == QEvent::Show) Finish();
    return QWidget::eventFilter(watched, event);
}

void ShowSplashScreen(QWidget* owner, const Waits& waits) {
    const bool fades = WindowSystemFades();
    // The new splash deletes itself on close, so the returned pointer is not kept.
    auto* splash = new SplashScreen(owner, QPixmap(QStringLiteral(":/splash.png")), fades);
    splash->Start();
    // The caller waits only for the fade-in (500 ms), not for the display time; without fading
    // there is no wait.
    if (fades) waits.For(SplashTimeline(true).front().lengthMs);
}
