#include "piano/MouseGrab.h"

#include <QWidget>

namespace piano {

CMouseGrab::CMouseGrab(QWidget& widget) : m_widget(widget) {
    m_widget.grabMouse();
}

CMouseGrab::~CMouseGrab() {
    // Another widget may have taken the grab since; leave its grab alone.
    if (QWidget::mouseGrabber() == &m_widget)
        m_widget.releaseMouse();
}

} // namespace piano
