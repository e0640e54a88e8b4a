#pragma once

#include <vector>

#include <QImage>
#include <QPoint>

#include "record_view/pane_layout.h"

class QWidget;

namespace tessaro {

class GdiFont;
class RecordViewModel;
struct DataViewForm;
struct SummaryRow;

// The Record view's panes and what stands beside them: where the side panel, the lists and the
// chart go at the view's size and the model's choice of panes and arrangement, the statistics
// list, and the legend drawn on the side panel's page.
class DataViewPanes {
public:
    DataViewPanes(QWidget& view, DataViewForm& form, const RecordViewModel& model,
                  const GdiFont& font);

    // Moves the side panel and the panes to their places and fits the legend frame to its rows.
    void Relayout();
    // What the lists need to show their columns whole; the panes are laid out with it.
    [[nodiscard]] ListWidths ListNeeds() const;

    // The statistics list: its columns, and its rows. Its need follows its texts, so the lists
    // beside each other share the room anew; statistics of no sample (`ofSamples` false) have
    // no values and keep the need of the last ones that had, so the panes stay where they were.
    // `excluding`: a third column, "Excluding marks", for the figures of the samples kept.
    void SetupStatisticsList(bool excluding = false);
    void ShowStatistics(const std::vector<SummaryRow>& statistics, bool ofSamples,
                        const std::vector<SummaryRow>* kept = nullptr);

    // Draws the legend into its buffer and has it repainted.
    void PaintLegend();
    // Draws the legend on the side panel's page, while the page is painted.
    void PaintLegendOnPanel();
    // The legend set shown (0 sound, 1 light), the legend as last drawn (empty until a
    // recording is loaded) and where it goes on the side panel's page.
    [[nodiscard]] int LegendSet() const { return legendSet_; }
    [[nodiscard]] const QImage& LegendBuffer() const { return legendBuffer_; }
    [[nodiscard]] QPoint LegendOrigin() const { return legendOrigin_; }

private:
    [[nodiscard]] SidePanel CurrentSidePanel() const;
    [[nodiscard]] PaneLayout CurrentPaneLayout() const;
    void RenderLegendBuffer();
    // The lists where the layout puts them, under their tabs when it has them.
    void PlaceLists(const PaneLayout& layout);

    QWidget& view_;
    DataViewForm& form_;
    const RecordViewModel& model_;
    const GdiFont& font_;
    int legendSet_ = 0;
    bool statisticsOfSamples_ = true;
    int heldStatisticsNeed_ = 0;
    QImage legendBuffer_;
    QPoint legendOrigin_;
};

}  // namespace tessaro
