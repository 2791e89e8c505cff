#include "MessageArea.h"

#include <QRegularExpression>

namespace {
constexpr int kPointSize = 8;
}

CMessageArea::CMessageArea(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::RichText);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    setMargin(3);
    setTextInteractionFlags(Qt::NoTextInteraction);
    QFont small = font();
    small.setPointSize(kPointSize);
    setFont(small);
}

void CMessageArea::SetHtml(const QString& html) {
    m_html = html;
    // Qt reads a point size in <font size="8pt"> as a tiny relative size; the area's own font
    // is that size already, so the attribute is dropped from what is shown.
    static const QRegularExpression pointSize(R"(\s+size\s*=\s*"?\d+pt"?)",
                                              QRegularExpression::CaseInsensitiveOption);
    QString shown = html;
    shown.remove(pointSize);
    setText(shown);
}
