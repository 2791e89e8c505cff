#pragma once
// Stands in for a screen reader in window tests: turns accessibility on (the offscreen platform
// has no bridge that would) and records the events the widgets send, with what each says.

#include <QAccessible>
#include <QObject>
#include <QString>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <vector>

struct SAccessibleEvent {
    QAccessible::Event type;
    QString object;         // the object name of the widget
    QString words;          // inserted text, the new description, or the new name
    QAccessible::Id id = 0; // the interface the event came from, to be read again later
};

class CAccessibilityRecorder {
public:
    CAccessibilityRecorder() {
        s_current = this;
        Platform()->setActive(true);
        m_previous = QAccessible::installUpdateHandler(&Record);
    }
    ~CAccessibilityRecorder() {
        QAccessible::installUpdateHandler(m_previous);
        Platform()->setActive(false);
        s_current = nullptr;
    }
    CAccessibilityRecorder(const CAccessibilityRecorder&) = delete;
    CAccessibilityRecorder& operator=(const CAccessibilityRecorder&) = delete;

    const std::vector<SAccessibleEvent>& Events() const { return m_events; }
    void Clear() { m_events.clear(); }
    // The events of one type from the widget with this object name, as their words.
    QStringList Words(QAccessible::Event type, const QString& object) const {
        QStringList words;
        for (const SAccessibleEvent& e : m_events)
            if (e.type == type && e.object == object)
                words << e.words;
        return words;
    }
    // What a screen reader speaks of the status without the focus moving.
    // (each announcement is a notification of its own under the status line).
    QStringList Announcements() const { return Words(QAccessible::ObjectShow, "announcement"); }

    // What a screen reader speaks of an object that shows: its description, or else its name.
    static QString Shown(QAccessibleInterface* face) {
        const QString description = face->text(QAccessible::Description);
        return description.isEmpty() ? face->text(QAccessible::Name) : description;
    }

private:
    static QPlatformAccessibility* Platform() {
        return QGuiApplicationPrivate::platformIntegration()->accessibility();
    }
    static void Record(QAccessibleEvent* event) {
        if (s_current == nullptr || event->object() == nullptr)
            return;
        SAccessibleEvent e{event->type(), event->object()->objectName(), {}};
        QAccessibleInterface* face = event->accessibleInterface();
        if (event->type() == QAccessible::TextUpdated)
            e.words = static_cast<QAccessibleTextUpdateEvent*>(event)->textInserted();
        else if (face != nullptr && event->type() == QAccessible::DescriptionChanged)
            e.words = face->text(QAccessible::Description);
        else if (face != nullptr && event->type() == QAccessible::ObjectShow)
            e.words = Shown(face);
        if (face != nullptr)
            e.id = QAccessible::uniqueId(face);
        else if (face != nullptr && event->type() == QAccessible::NameChanged)
            e.words = face->text(QAccessible::Name);
        s_current->m_events.push_back(e);
    }

    static inline CAccessibilityRecorder* s_current = nullptr;
    QAccessible::UpdateHandler m_previous = nullptr;
    std::vector<SAccessibleEvent> m_events;
};
