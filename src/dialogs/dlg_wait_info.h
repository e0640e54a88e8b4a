#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include <QImage>
#include <QString>
#include <QTimer>
#include <QWidget>

class QPainter;
class QProgressBar;

namespace tessaro {

class FormUnits;
class GdiFont;

// The modeless download progress window: one or two centred lines over a gradient and a progress
// bar along the bottom. The main frame creates it once, hidden, and reuses it for every download.
// The download loop runs without the event loop, so each step paints the window at once through
// DrawContent; the close timer only gets to run after the loop.
class CDlgWaitInfo : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMaxLineChars = 127;  // each line holds 128 characters with its end
    static constexpr int kOpenPeriodMs = 1000;
    static constexpr int kClosePeriodMs = 300;

    explicit CDlgWaitInfo(QWidget* parent = nullptr);
    ~CDlgWaitInfo() override;

    // Centres the window over `window` (the screen when null), keeping its size.
    void CenterOver(QWidget* window);
    // Starts a transfer of `range` units: parent disabled, wait cursor, close timer running.
    void Begin(std::int32_t range);
    // Paints the texts and the bar at once, without the event loop; null paints onto the window.
    void DrawContent(QPainter* surface = nullptr);

    // One packet of the download: line 2, the position and the bar, painted at once.
    void Step(const QString& line2, std::int32_t newPosition);

    // The timer's tick: re-takes the capture while open, arms the short close tick once the
    // position has reached the range, and hides the window on the tick after `closing` is set.
    void OnTimer();

    // Places the client area and the bar from the form's dialog units (the form font's by
    // default); the window is one pixel of border larger on every side.
    void LayOut(const FormUnits& units);

    // What the window shows: the client area as last drawn by DrawContent.
    [[nodiscard]] const QImage& BackBuffer() const { return buffer_; }
    [[nodiscard]] QProgressBar* ProgressBar() const { return progress_; }
    [[nodiscard]] const QTimer& Timer() const { return timer_; }
    // True while clicks on the program's other windows are held back for this one.
    [[nodiscard]] bool HasCapture() const { return captured_; }

    std::int32_t closing = 0;
    std::int32_t position = 0;
    std::int32_t range = 0;
    std::int32_t lineCount = 0;
    std::array<QString, 2> lines;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Render();
    void SyncProgressBar();
    void TakeCapture();
    void ReleaseCapture();
    void SetWaitCursor();
    void RestoreCursor();
    [[nodiscard]] QRect ClientRect() const;

    // The text font ("宋体" 16 x 8); the widget's own font() is the form font of its units.
    std::unique_ptr<GdiFont> font_;
    QProgressBar* progress_ = nullptr;
    QTimer timer_;
    QImage buffer_;
    bool captured_ = false;
    bool cursorSet_ = false;
};

}  // namespace tessaro
