#pragma once
// A link in the quiz area: shows a text whose link part is marked <a>...</a>, and reports a
// left or right click on it, once per gesture (a double-click is one activation). The text
// " " (one blank) hides the link. Assistive technology meets it as a link (CAccessibleLink).

#include <QKeySequence>
#include <QLabel>

class CLinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit CLinkLabel(QWidget* parent = nullptr);

    // text as the quiz gives it: "<a>Submit</a>", plain "Play the Answer", or " ".
    void SetLinkText(const QString& text);
    const QString& LinkText() const { return m_linkText; }
    bool HasLink() const;
    // Runs the link's command, as a click does, while it is a link; otherwise tells refused,
    // so the keys that asked can be answered.
    void Activate();
    // The keys that activate the link too, told to assistive technology.
    void SetKeyBinding(const QKeySequence& keys) { m_keyBinding = keys; }
    const QKeySequence& KeyBinding() const { return m_keyBinding; }

signals:
    void activated();
    void refused();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    // The second press of a double-click: the first press already activated the link.
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QString m_linkText;
    QKeySequence m_keyBinding;
};
