/*
 * Exposes a QMdiArea to accessibility clients with its tab row as the first child and its
 * subwindows after it. Install registers a factory that creates this interface for such areas. The
 * child count, the lookup by index and the reverse lookup must agree on one numbering: a tab row
 * and two subwindows have indexes 0, 1 and 2, while without a tab row the subwindows start at 0.
 * Tab row and subwindows are looked up afresh on each call, so nothing cached can go stale.
 */
#include "app/view_area_accessible.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>

namespace tessaro {

namespace {

QAccessibleInterface* MakeViewArea(const QString& className, QObject* object) {
    if (className == QLatin1String("QMdiArea")) {
        if (auto* area = qobject_cast<QMdiArea*>(object))
            return new ViewAreaAccessible(area);
    }
    // Null tells Qt to go on looking, so other widgets keep their usual interfaces.
    return nullptr;
}

}  // namespace

ViewAreaAccessible::ViewAreaAccessible(QMdiArea* area)
    : QAccessibleWidget(area, QAccessible::LayeredPane) {}

void ViewAreaAccessible::Install() {
    static const bool installed = [] {
        QAccessible::installFactory(MakeViewArea);
        return true;
    }();
    (void)installed;
}

QMdiArea* ViewAreaAccessible::Area() const {
    // The cast holds because the constructor accepts only a QMdiArea.
    return static_cast<QMdiArea*>(widget());
}

QTabBar* ViewAreaAccessible::Tabs() const {
    // The area makes its tab row in tabbed view mode only.
    return Area()->findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly);
}

int ViewAreaAccessible::childCount() const {
    return (Tabs() != nullptr ? 1 : 0) + static_cast<int>(Area()->subWindowList().size());
}

QAccessibleInterface* ViewAreaAccessible::child(int index) const {
    if (QTabBar* tabs = Tabs()) {
        if (index == 0)
            return QAccessible::queryAccessibleInterface(tabs);
        // Index 2 becomes 1, the second subwindow; a negative index stays negative and fails the
        // range check below.
        --index;
    }
    const QList<QMdiSubWindow*> frames = Area()->subWindowList();
    if (index < 0 || index >= frames.size())
        return nullptr;
    return QAccessible::queryAccessibleInterface(frames.at(index));
}

int ViewAreaAccessible::indexOfChild(const QAccessibleInterface* child) const {
    if (child == nullptr || child->object() == nullptr)
        return -1;
    int first = 0;
    if (QTabBar* tabs = Tabs()) {
        if (child->object() == tabs)
            return 0;
        first = 1;
    }
    // An object that is not a subwindow casts to null, is not found, and yields -1.
    const qsizetype at =
        Area()->subWindowList().indexOf(qobject_cast<QMdiSubWindow*>(child->object()));
    return at < 0 ? -1 : first + static_cast<int>(at);
}

}  // namespace tessaro
