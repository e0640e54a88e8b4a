// The Record view in a small main window: the side panel scrolls instead of cutting its last
// controls, the lists take turns under tabs so each shows its columns whole, and the chart
// keeps a readable size beside or below them.
#include <cctype>
#include <string>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTableView>

#include "record_view/data_view_fixture.h"
#include "record_view/pane_layout.h"
#include "widgets/my_list_ctrl.h"

namespace tessaro::test {
namespace {

struct SmallSize {
    const char* what;
    QSize size;
    int arrangement;
};

// The view's size in a 640 x 480 main window (menus, tool bar, tabs and status bar take about
// a hundred pixels), and a view that small by itself.
const SmallSize kSmallSizes[] = {
    {"in a 640x480 window, Vertical", {636, 372}, kArrangementVertical},
    {"in a 640x480 window, Horizontal", {636, 372}, kArrangementHorizontal},
    {"640x480, Vertical", {640, 480}, kArrangementVertical},
    {"640x480, Horizontal", {640, 480}, kArrangementHorizontal},
};

class DataViewSmallTest : public DataViewTest, public ::testing::WithParamInterface<SmallSize> {
protected:
    void SetUp() override {
        DataViewTest::SetUp();
        Load(TwentySoundSamples());
        QRadioButton* radio = GetParam().arrangement == kArrangementVertical
                                  ? Form().verticalRadio
                                  : Form().horizontalRadio;
        radio->click();
        view->resize(GetParam().size);
        QCoreApplication::processEvents();
    }

    // Every control a user works with on the side panel, as far as it shows.
    [[nodiscard]] QList<QWidget*> SideControls() const {
        QList<QWidget*> controls;
        for (QWidget* w : Form().sidePage->findChildren<QWidget*>()) {
            if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) ||
                qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w)) {
                // The line edits inside the date pickers are part of them.
                if (qobject_cast<QAbstractSpinBox*>(w->parentWidget()) == nullptr &&
                    w->isVisibleTo(Form().sidePage))
                    controls << w;
            }
        }
        return controls;
    }

    // Where `w` shows in the side panel's viewport.
    [[nodiscard]] QRect InViewport(const QWidget* w) const {
        return QRect(w->mapTo(Form().sidePanel->viewport(), QPoint(0, 0)), w->size());
    }
};

TEST_P(DataViewSmallTest, EverySideControlCanBeScrolledIntoView) {
    QScrollArea& panel = *Form().sidePanel;
    const QRect viewport = panel.viewport()->rect();
    // The panel stands beside the panes, over the view's full height, and never cuts the page's
    // width: only the height scrolls.
    EXPECT_EQ(panel.geometry().top(), 0);
    EXPECT_EQ(panel.geometry().height(), view->height());
    EXPECT_GE(viewport.width(), Form().sidePage->width());
    EXPECT_EQ(panel.verticalScrollBar()->maximum(),
              std::max(0, Form().sidePage->height() - viewport.height()));
    const QRect groups = Form().browseGroup->geometry();
    EXPECT_TRUE(Form().sidePage->rect().contains(groups));

    const QList<QWidget*> controls = SideControls();
    ASSERT_GE(controls.size(), 15);  // the browse choices, the arrangement, zooms, curve boxes
    for (QWidget* control : controls) {
        SCOPED_TRACE(control->accessibleName().toStdString());
        EXPECT_FALSE(control->accessibleName().isEmpty());
        EXPECT_TRUE(
            groups.contains(QRect(control->mapTo(Form().sidePage, QPoint(0, 0)), control->size())));
        panel.ensureWidgetVisible(control, 0, 0);
        EXPECT_TRUE(viewport.contains(InViewport(control)));
    }
}

TEST_P(DataViewSmallTest, TabScrollsTheFocusedControlIntoView) {
    QScrollArea& panel = *Form().sidePanel;
    panel.verticalScrollBar()->setValue(0);
    Form().yZoomCombo->setFocus();
    QCoreApplication::processEvents();
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(Form().yZoomCombo, &tab);
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(Form().nodeTagCheck));
    EXPECT_TRUE(panel.viewport()->rect().contains(InViewport(Form().nodeTagCheck)));
}

TEST_P(DataViewSmallTest, PanesShareTheRestAndTheChartKeepsItsLeastSize) {
    const QRect side = Form().sidePanel->geometry();
    const QRect chart = Form().chart->geometry();
    // The chart lies whole inside the view, at least as high or wide as its least size.
    EXPECT_TRUE(view->rect().contains(chart));
    EXPECT_TRUE(Form().chart->isVisible());
    // Either arrangement: the lists take turns above it, so it keeps both least sizes.
    EXPECT_GE(chart.height(), kLeastChartHeight);
    EXPECT_GE(chart.width(), kLeastChartWidth);
    // The chart draws at the size it was given.
    EXPECT_EQ(Chart().BackBuffer().size(), chart.size());

    // The tab bar and the list it shows stand inside the view too, none over another, the
    // chart or the side panel.
    ASSERT_TRUE(Form().listTabs->isVisible());
    QList<QRect> panes = {Form().listTabs->geometry(), chart};
    for (QWidget* list :
         {static_cast<QWidget*>(Form().recordList), static_cast<QWidget*>(Form().paramList),
          static_cast<QWidget*>(Form().statisticsList)}) {
        if (list->isVisible())
            panes << list->geometry();
    }
    ASSERT_EQ(panes.size(), 3);
    for (int i = 0; i < panes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(view->rect().contains(panes[i]));
        EXPECT_GE(panes[i].height(), i == 0 ? 10 : 60);
        EXPECT_FALSE(panes[i].intersects(side));
        for (int j = i + 1; j < panes.size(); ++j)
            EXPECT_FALSE(panes[i].intersects(panes[j])) << j;
    }
}

// Each tab shows its list alone, with every column whole: nothing to scroll sideways, and the
// last column as wide as its texts. The samples come first.
TEST_P(DataViewSmallTest, EachTabShowsItsListWhole) {
    const std::vector<QTableView*> lists = {Form().recordList, Form().paramList,
                                            Form().statisticsList};
    ASSERT_EQ(Form().listTabs->count(), 3);
    EXPECT_EQ(Form().listTabs->currentIndex(), 0);
    for (int tab = 0; tab < 3; ++tab) {
        Form().listTabs->setCurrentIndex(tab);
        QCoreApplication::processEvents();
        for (int k = 0; k < 3; ++k) {
            QTableView* list = lists[static_cast<std::size_t>(k)];
            EXPECT_EQ(list->isVisible(), k == tab) << "tab " << tab << ", list " << k;
        }
        QTableView* shown = lists[static_cast<std::size_t>(tab)];
        EXPECT_EQ(shown->horizontalScrollBar()->maximum(), 0) << "list " << tab;
        const int last = shown->model()->columnCount() - 1;
        EXPECT_GE(shown->columnWidth(last),
                  static_cast<const QAbstractItemView&>(*shown).sizeHintForColumn(last))
            << "list " << tab;
    }
    Form().listTabs->setCurrentIndex(0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, DataViewSmallTest, ::testing::ValuesIn(kSmallSizes),
                         [](const auto& info) {
                             std::string name;
                             for (const char* c = info.param.what; *c != '\0'; ++c) {
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             }
                             return name;
                         });

// At the default size nothing scrolls and the panes begin where the form's table puts them.
TEST_F(DataViewTest, DefaultSizeNeedsNoScrolling) {
    Load(TwentySoundSamples());
    Form().verticalRadio->click();
    view->resize(1000, 600);
    QCoreApplication::processEvents();
    EXPECT_FALSE(Form().sidePanel->verticalScrollBar()->isVisible());
    EXPECT_EQ(Form().sidePanel->width(), Form().placeholder.left());
    EXPECT_EQ(Form().recordList->x(), Form().placeholder.left());
    EXPECT_EQ(Form().recordList->geometry().bottom(), Form().placeholder.bottom());
}

}  // namespace
}  // namespace tessaro::test
