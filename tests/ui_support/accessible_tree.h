#pragma once

// Finding and driving controls the way a screen reader or UI automation does: by role and
// accessible name (or the caption that labels them), through the accessibility interfaces.
#include <functional>

#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace tessaro::test {

inline void Walk(QAccessibleInterface* node,
                 const std::function<void(QAccessibleInterface*)>& visit) {
    if (node == nullptr)
        return;
    visit(node);
    for (int i = 0; i < node->childCount(); ++i)
        Walk(node->child(i), visit);
}

// The visible control of `role` that a screen reader calls `name`.
inline QAccessibleInterface* Find(QWidget* window, QAccessible::Role role, const QString& name) {
    QAccessibleInterface* found = nullptr;
    Walk(QAccessible::queryAccessibleInterface(window), [&](QAccessibleInterface* n) {
        if (found == nullptr && n->role() == role && n->text(QAccessible::Name) == name &&
            !n->state().invisible)
            found = n;
    });
    return found;
}

// The visible control of `role` labelled `caption` (a drop-down on Linux is named by its
// current text and labelled by its caption through the label relation).
inline QAccessibleInterface* FindLabelled(QWidget* window, QAccessible::Role role,
                                          const QString& caption) {
    QAccessibleInterface* found = nullptr;
    Walk(QAccessible::queryAccessibleInterface(window), [&](QAccessibleInterface* n) {
        if (found != nullptr || n->role() != role || n->state().invisible)
            return;
        for (const auto& label : n->relations(QAccessible::Label)) {
            if (label.first->text(QAccessible::Name) == caption)
                found = n;
        }
    });
    return found;
}

// Turns the event loop until `done` holds, for at most a second (a pressed button clicks a
// moment later, as it shows itself pressed first).
inline bool Eventually(const std::function<bool()>& done) {
    for (int i = 0; i < 100 && !done(); ++i)
        QTest::qWait(10);
    return done();
}

// Types over a field through its editable-text interface, as UI automation does.
inline void SetThroughAccessibility(QAccessibleInterface* field, const QString& text) {
    ASSERT_NE(field, nullptr);
    QAccessibleEditableTextInterface* editable = field->editableTextInterface();
    ASSERT_NE(editable, nullptr);
    editable->replaceText(0, field->textInterface()->characterCount(), text);
}

inline void Press(QAccessibleInterface* button) {
    ASSERT_NE(button, nullptr);
    button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

// Runs `act` on the next modal dialog of type T once it is shown: its exec() holds up the
// caller, so the test answers it from the event loop.
template <class T>
void OnModal(std::function<void(T&)> act) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act = std::move(act)] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            act(*dialog);
        }
    });
    timer->start();
}

}  // namespace tessaro::test
