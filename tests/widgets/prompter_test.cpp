// The question that does not hold up its caller: it returns at once, takes clicks while the
// window it asks about is disabled (a download runs), and goes with that window.

#include <gtest/gtest.h>

#include <optional>

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include "widgets/prompter.h"

namespace tessaro {
namespace {

QMessageBox* OpenBox() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(window); box != nullptr && box->isVisible())
            return box;
    }
    return nullptr;
}

TEST(QtPrompterAskLater, ReturnsAtOnceAndTakesClicksOverADisabledWindow) {
    for (const QMessageBox::StandardButton clicked : {QMessageBox::Ok, QMessageBox::Cancel}) {
        QWidget owner;
        owner.resize(400, 300);
        owner.show();
        owner.setEnabled(false);
        QtPrompter prompter(&owner);
        std::optional<bool> answer;
        prompter.AskLater(QStringLiteral("Are you sure to exit?"), QStringLiteral("Title"),
                          [&](bool ok) { answer = ok; });
        EXPECT_FALSE(answer.has_value());  // nothing waited for the user
        QMessageBox* box = OpenBox();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), "Are you sure to exit?");
        EXPECT_EQ(box->windowTitle(), "Title");
        EXPECT_EQ(box->icon(), QMessageBox::Question);
        EXPECT_TRUE(box->isEnabled());
        EXPECT_FALSE(box->isModal());
        const QPointer<QMessageBox> guard(box);
        QTest::mouseClick(box->button(clicked), Qt::LeftButton);
        QCoreApplication::processEvents();
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(*answer, clicked == QMessageBox::Ok);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(guard.isNull());  // answered boxes do not pile up
    }
}

TEST(QtPrompterAskLater, AnUnansweredBoxGoesWithItsWindow) {
    bool answered = false;
    QPointer<QMessageBox> box;
    {
        QWidget owner;
        owner.show();
        QtPrompter prompter(&owner);
        prompter.AskLater(QStringLiteral("Q"), QStringLiteral("T"), [&](bool) { answered = true; });
        box = OpenBox();
        ASSERT_FALSE(box.isNull());
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(box.isNull());
    EXPECT_FALSE(answered);
}

}  // namespace
}  // namespace tessaro
