#pragma once
// The quiz's message area: shows the session's HTML fragments (font face and colour, italics,
// line breaks, paragraphs) at 8 pt.

#include <QLabel>

class CMessageArea : public QLabel {
    Q_OBJECT
public:
    explicit CMessageArea(QWidget* parent = nullptr);

    void SetHtml(const QString& html);
    const QString& Html() const { return m_html; }

private:
    QString m_html;
};
