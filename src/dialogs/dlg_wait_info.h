#pragma once

#include <array>
#include <cstdint>

#include <QString>
#include <QWidget>

class QPainter;

namespace tessaro {

// The modeless download progress window: one or two centred lines over a gradient and a progress
// bar along the bottom. (Being built; the main frame uses this interface.)
class CDlgWaitInfo : public QWidget {
    Q_OBJECT

public:
    explicit CDlgWaitInfo(QWidget* parent = nullptr);
    ~CDlgWaitInfo() override;

    // Centres the window over `window` (the screen when null), keeping its size.
    void CenterOver(QWidget* window);
    // Starts a transfer of `range` units: parent disabled, wait cursor, close timer running.
    void Begin(std::int32_t range);
    // Paints the texts and the bar at once, without the event loop; null paints onto the window.
    void DrawContent(QPainter* surface = nullptr);

    std::int32_t closing = 0;
    std::int32_t position = 0;
    std::int32_t range = 0;
    std::int32_t lineCount = 0;
    std::array<QString, 2> lines;
};

}  // namespace tessaro
