/*
 * Installs a recording handler on construction and puts the previous one back on destruction, so
 * recorders nest.
 */
#include "MessageBoxRecorder.h"

namespace platform {

CMessageBoxRecorder::CMessageBoxRecorder()
    : m_previous(SetMessageBoxHandler([this](const SMessageBox& box) { m_boxes.push_back(box); })) {
}

CMessageBoxRecorder::~CMessageBoxRecorder() {
    SetMessageBoxHandler(std::move(m_previous));
}

} // namespace platform
