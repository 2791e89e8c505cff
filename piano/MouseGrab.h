#pragma once
// Holds the mouse grab of a widget for its own lifetime, so a grab is never left behind.

class QWidget;

namespace piano {

class CMouseGrab {
public:
    explicit CMouseGrab(QWidget& widget);
    ~CMouseGrab();
    CMouseGrab(const CMouseGrab&) = delete;
    CMouseGrab& operator=(const CMouseGrab&) = delete;

private:
    QWidget& m_widget;
};

} // namespace piano
