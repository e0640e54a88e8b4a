// The status bar's panes as a screen reader hears them.
#include <QAccessible>
#include <QLabel>
#include <QStatusBar>

#include <gtest/gtest.h>

#include "app/status_panes.h"

namespace tessaro {
namespace {

QLabel* PaneDescribedAs(QStatusBar& bar, const QString& role) {
    for (QLabel* label : bar.findChildren<QLabel*>()) {
        if (label->accessibleDescription() == role)
            return label;
    }
    return nullptr;
}

QString HeardName(QWidget* widget) {
    return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
}

// A pane that shows a value is heard as that value; what it is for is its description.
TEST(StatusPanes, ValuePanesAreNamedByTheirText) {
    QStatusBar bar;
    StatusPanes panes(bar);
    QLabel* message = PaneDescribedAs(bar, QStringLiteral("Message"));
    QLabel* link = PaneDescribedAs(bar, QStringLiteral("Link state"));
    ASSERT_NE(message, nullptr);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(HeardName(message), "Ready");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(message)->text(QAccessible::Description),
              "Message");
    for (const QString text : {QStringLiteral("Meter:Connected<Connected>"),
                               QStringLiteral("Meter:Connected<Disconnected>")}) {
        panes.SetLinkText(text);
        EXPECT_EQ(HeardName(link), text);
        EXPECT_EQ(QAccessible::queryAccessibleInterface(link)->role(), QAccessible::StaticText);
    }

    if (panes.HasLockPanes()) {
        for (const QString role : {QStringLiteral("Caps Lock"), QStringLiteral("Num Lock"),
                                   QStringLiteral("Scroll Lock")}) {
            QLabel* pane = PaneDescribedAs(bar, role);
            ASSERT_NE(pane, nullptr) << role.toStdString();
            EXPECT_EQ(HeardName(pane), pane->text()) << role.toStdString();
        }
    }
    // Every pane is heard by its text, or by its name where it shows a picture.
    for (QLabel* label : bar.findChildren<QLabel*>()) {
        if (label->accessibleDescription().isEmpty())
            EXPECT_FALSE(label->accessibleName().isEmpty());
    }
}

}  // namespace
}  // namespace tessaro
