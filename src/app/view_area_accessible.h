#pragma once

#include <QAccessibleWidget>

class QMdiArea;
class QTabBar;

namespace tessaro {

// What screen readers and UI automation see of the views' area: the row of view tabs (a page
// tab list with one page tab per view), then the views' frames. Qt's own interface for the
// area lists only the frames, which leaves the tab row out of the tree.
class ViewAreaAccessible : public QAccessibleWidget {
public:
    explicit ViewAreaAccessible(QMdiArea* area);

    // Makes every QMdiArea made from now on answer with this interface.
    static void Install();

    [[nodiscard]] int childCount() const override;
    [[nodiscard]] QAccessibleInterface* child(int index) const override;
    [[nodiscard]] int indexOfChild(const QAccessibleInterface* child) const override;

private:
    [[nodiscard]] QMdiArea* Area() const;
    [[nodiscard]] QTabBar* Tabs() const;
};

}  // namespace tessaro
