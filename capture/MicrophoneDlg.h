#pragma once
// "Microphone": the learner picks the capture device the quiz listens to, or "Off" (first, and
// the choice when none is stored). A stored device that is no longer listed shows as Off with
// a line saying so. The dialog opens nothing itself.

#include <QDialog>
#include <QString>

#include <string>
#include <vector>

class QComboBox;
class QLabel;

namespace capture {

class CMicrophoneDlg : public QDialog {
    Q_OBJECT
public:
    // names: the devices present now; current: the stored choice (empty: Off).
    CMicrophoneDlg(QWidget* parent, const std::vector<std::string>& names, const QString& current);

    // The device chosen; empty for Off.
    QString Chosen() const;

private:
    QComboBox* m_list = nullptr;
    QLabel* m_note = nullptr;
};

} // namespace capture
