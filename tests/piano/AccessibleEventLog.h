#pragma once
// Turns accessibility on as a screen reader would, and takes every event Qt then passes to
// the screen reader, for the log's own lifetime. Qt sends no event at all while no screen
// reader is active, and the offscreen platform has none: the log switches the platform's
// accessibility on itself (Qt's private interface, as Qt's own tests do). Qt's hook is a
// plain function, hence the static list.

#include <QAccessible>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>

#include <gtest/gtest.h>

#include <vector>

// An event as the screen reader would have received it.
struct SAccessibleEvent {
    QAccessible::Event type;
    const QObject* object;
    int child;
    QAccessible::State changed; // of a state change
    bool pressed;               // the pressed state of the object or child when it went out
};

class CAccessibleEventLog {
public:
    CAccessibleEventLog() {
        Events().clear();
        m_previous = QAccessible::installUpdateHandler(&Record);
        m_platform = QGuiApplicationPrivate::platformIntegration()->accessibility();
        if (m_platform != nullptr)
            m_platform->setActive(true);
        EXPECT_TRUE(QAccessible::isActive());
    }
    ~CAccessibleEventLog() {
        if (m_platform != nullptr)
            m_platform->setActive(false);
        QAccessible::installUpdateHandler(m_previous);
    }
    CAccessibleEventLog(const CAccessibleEventLog&) = delete;
    CAccessibleEventLog& operator=(const CAccessibleEventLog&) = delete;

    static std::vector<SAccessibleEvent>& Events() {
        static std::vector<SAccessibleEvent> events;
        return events;
    }
    // The children of object named by the events of one type, in order.
    static std::vector<int> ChildEvents(QAccessible::Event type, const QObject* object) {
        std::vector<int> children;
        for (const SAccessibleEvent& e : Events()) {
            if (e.type == type && e.object == object && e.child >= 0)
                children.push_back(e.child);
        }
        return children;
    }

private:
    static void Record(QAccessibleEvent* event) {
        const QAccessible::Event type = event->type();
        if (type != QAccessible::Focus && type != QAccessible::StateChanged &&
            type != QAccessible::NameChanged && type != QAccessible::DescriptionChanged)
            return;
        SAccessibleEvent e{type, event->object(), event->child(), {}, false};
        if (type == QAccessible::StateChanged)
            e.changed = static_cast<QAccessibleStateChangeEvent*>(event)->changedStates();
        if (QAccessibleInterface* iface = event->accessibleInterface())
            e.pressed = iface->state().pressed;
        Events().push_back(e);
    }

    QAccessible::UpdateHandler m_previous = nullptr;
    QPlatformAccessibility* m_platform = nullptr;
};
